#pragma once
// ExtraCount (extra type 36): the item count (16-bit).

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraCount : public ExtraValueData<kExtraCount, int16_t, ExtraCompare::kBits16> {
 public:
  explicit ExtraCount(int16_t value) : ExtraValueData(value) {}
};
