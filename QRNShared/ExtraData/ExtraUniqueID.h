#pragma once
// ExtraUniqueID (extra type 159): a 16-bit unique ID and a 32-bit value (0
// and 0 when new). Two extras never count as different.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"

#include <cstdint>

class ExtraUniqueID : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraUniqueID;
  ExtraUniqueID() : QXExtraData(kExtraUniqueID) {}
  uint16_t m_id = 0;
  uint32_t m_value = 0;
};
