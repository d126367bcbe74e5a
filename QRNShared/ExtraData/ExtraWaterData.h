#pragma once
// ExtraWaterData (extra type 172): the water current of a water reference or
// of a cell's own water (owned), and the handle of its current marker. Two
// extras differ when only one has a current, or when their currents differ in
// the number of used 16-byte units or in any unit's bytes.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"
#include "QRNShared/ExtraData/QXExtraData.h"
#include "QXMain/QXCurrent.h"

#include <memory>

class ExtraWaterData : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraWaterData;
  ExtraWaterData() : QXExtraData(kExtraWaterData) {}

  bool IsNotEqual(const QXExtraData* other) const override;

  QXCurrent* GetCurrent() const { return m_current.get(); }
  // Takes current over; the old one is destroyed. Null leaves none.
  void SetCurrent(std::unique_ptr<QXCurrent> current) { m_current = std::move(current); }

  ExtraRefHandle m_handle;

 private:
  std::unique_ptr<QXCurrent> m_current;
};
