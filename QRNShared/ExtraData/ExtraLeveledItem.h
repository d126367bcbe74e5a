#pragma once
// ExtraLeveledItem (extra type 46): a flag (1 when new) and a 32-bit value.
// Two extras never count as different.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"

#include <cstdint>

class ExtraLeveledItem : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraLeveledItem;
  explicit ExtraLeveledItem(int32_t value) : QXExtraData(kExtraLeveledItem), m_value(value) {}
  uint8_t m_flag = 1;
  int32_t m_value;
};
