#pragma once
// ExtraSeed (extra type 48): the 8-bit seed.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraSeed : public ExtraValueData<kExtraSeed, uint8_t, ExtraCompare::kBits8> {
 public:
  explicit ExtraSeed(uint8_t value) : ExtraValueData(value) {}
};
