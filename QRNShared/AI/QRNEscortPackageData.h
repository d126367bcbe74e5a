#pragma once
// QRNEscortPackageData: the data of Escort packages: the escort distance
// (PKE2, 32-bit, 200 for a new package) and a data location (PLD2). UI thread.

#include "QRNShared/AI/QRNPackageData.h"

class QRNEscortPackageData : public QRNPackageData {
 public:
  static constexpr int32_t kDefaultDistance = 200;

  QRNEscortPackageData();
  // From PKE2's bytes; a short record keeps the default.
  QRNEscortPackageData(const uint8_t* data, uint32_t size, bool swapped);
  ~QRNEscortPackageData() override;

  void CopyData(const QRNPackageData* source, QRNForm* owner) override;
  bool IsDifferent(const QRNPackageData* other) const override;
  void Save() const override;
  PackageLocation* GetLocation() const override { return m_location.get(); }
  void SetLocation(const PackageLocation* location) override { CopyLocation(m_location, location); }

  void LoadDialog(HWND page) override;
  void GetDialog(HWND page) override;
  int32_t GetDistance() const { return m_distance; }
  void SetDistance(int32_t distance) { m_distance = distance; }

 private:
  std::unique_ptr<PackageLocation> m_location;
  int32_t m_distance = kDefaultDistance;
};
