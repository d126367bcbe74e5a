#pragma once
// QRNAmbushPackageData: the data of type 9 Ambush packages: a data location (PLD2) after
// the empty PKAM marker. UI thread.

#include "QRNShared/AI/QRNPackageData.h"

class QRNAmbushPackageData : public QRNPackageData {
 public:
  QRNAmbushPackageData();
  ~QRNAmbushPackageData() override;

  void CopyData(const QRNPackageData* source, QRNForm* owner) override;
  bool IsDifferent(const QRNPackageData* other) const override;
  void Save() const override;
  PackageLocation* GetLocation() const override { return m_location.get(); }
  void SetLocation(const PackageLocation* location) override { CopyLocation(m_location, location); }

 private:
  std::unique_ptr<PackageLocation> m_location;
};
