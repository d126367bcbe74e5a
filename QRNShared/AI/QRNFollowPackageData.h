#pragma once
// QRNFollowPackageData: the data of Follow packages: the follow distance
// (PKFD, a float) and a data location (PLD2). UI thread.

#include "QRNShared/AI/QRNPackageData.h"

class QRNFollowPackageData : public QRNPackageData {
 public:
  QRNFollowPackageData();
  // From PKFD's bytes; a short record keeps the default.
  QRNFollowPackageData(const uint8_t* data, uint32_t size, bool swapped);
  ~QRNFollowPackageData() override;

  void CopyData(const QRNPackageData* source, QRNForm* owner) override;
  bool IsDifferent(const QRNPackageData* other) const override;
  void Save() const override;
  PackageLocation* GetLocation() const override { return m_location.get(); }
  void SetLocation(const PackageLocation* location) override { CopyLocation(m_location, location); }

  void LoadDialog(HWND page) override;
  void GetDialog(HWND page) override;
  float GetDistance() const { return m_distance; }
  void SetDistance(float distance) { m_distance = distance; }

 private:
  std::unique_ptr<PackageLocation> m_location;
  float m_distance = 0.0f;
};
