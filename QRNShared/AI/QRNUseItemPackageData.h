#pragma once
// QRNUseItemPackageData: the data of type 8 Use Item At packages: a data location (PLD2) after
// the empty PUID marker. UI thread.

#include "QRNShared/AI/QRNPackageData.h"

class QRNUseItemPackageData : public QRNPackageData {
 public:
  QRNUseItemPackageData();
  ~QRNUseItemPackageData() override;

  void CopyData(const QRNPackageData* source, QRNForm* owner) override;
  bool IsDifferent(const QRNPackageData* other) const override;
  void Save() const override;
  PackageLocation* GetLocation() const override { return m_location.get(); }
  void SetLocation(const PackageLocation* location) override { CopyLocation(m_location, location); }

 private:
  std::unique_ptr<PackageLocation> m_location;
};
