#pragma once
// QRNEatPackageData: the data of type 3 Eat packages: a data location (PLD2) after
// the empty PKED marker. UI thread.

#include "QRNShared/AI/QRNPackageData.h"

class QRNEatPackageData : public QRNPackageData {
 public:
  QRNEatPackageData();
  ~QRNEatPackageData() override;

  void CopyData(const QRNPackageData* source, QRNForm* owner) override;
  bool IsDifferent(const QRNPackageData* other) const override;
  void Save() const override;
  PackageLocation* GetLocation() const override { return m_location.get(); }
  void SetLocation(const PackageLocation* location) override { CopyLocation(m_location, location); }

 private:
  std::unique_ptr<PackageLocation> m_location;
};
