#pragma once
// ExtraBodyPartFlags (extra type 92): a 16-bit flag word of an actor's body
// parts. Nothing in the editor creates it; its readers answer false without it.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

#include <cstdint>

class ExtraBodyPartFlags : public ExtraValueData<kExtraBodyPartFlags, uint16_t, ExtraCompare::kBits16> {
 public:
  explicit ExtraBodyPartFlags(uint16_t flags = 0) : ExtraValueData(flags) {}
};
