#pragma once
// QRNPatrolPackageData: the data of Patrol packages (PKPT, 2 bytes): whether
// the patrol repeats, and a second byte nothing reads, kept and written back
// as read. No data location. UI thread.

#include "QRNShared/AI/QRNPackageData.h"

class QRNPatrolPackageData : public QRNPackageData {
 public:
  QRNPatrolPackageData();
  // From PKPT's bytes; a short record keeps the defaults it does not reach.
  QRNPatrolPackageData(const uint8_t* data, uint32_t size);
  ~QRNPatrolPackageData() override;

  void CopyData(const QRNPackageData* source, QRNForm* owner) override;
  bool IsDifferent(const QRNPackageData* other) const override;
  void Save() const override;

  void LoadDialog(HWND page) override;
  void GetDialog(HWND page) override;
  uint8_t GetRepeatable() const { return m_repeatable; }
  void SetRepeatable(uint8_t repeatable) { m_repeatable = repeatable; }
  uint8_t GetSecondByte() const { return m_secondByte; }

 private:
  uint8_t m_repeatable = 1;
  uint8_t m_secondByte = 0;
};
