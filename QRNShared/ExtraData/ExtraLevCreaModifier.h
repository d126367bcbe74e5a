#pragma once
// ExtraLevCreaModifier (extra type 30): the levelled creature modifier.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraLevCreaModifier : public ExtraValueData<kExtraLevCreaModifier, int32_t, ExtraCompare::kWord> {
 public:
  explicit ExtraLevCreaModifier(int32_t value = 4) : ExtraValueData(value) {}
};
