#pragma once
// ExtraDistantData (extra type 19): two 32-bit values (0, 0) and a float
// (0.97 when new). Two extras never count as different.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"

#include <cstdint>

class ExtraDistantData : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraDistantData;
  static constexpr float kDefaultThird = 0.97f;
  ExtraDistantData() : QXExtraData(kExtraDistantData) {}
  uint32_t m_first = 0;
  uint32_t m_second = 0;
  float m_third = kDefaultThird;
};
