#pragma once
// ExtraRank (extra type 35): the faction rank (signed).

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraRank : public ExtraValueData<kExtraRank, int32_t, ExtraCompare::kWord> {
 public:
  explicit ExtraRank(int32_t value) : ExtraValueData(value) {}
};
