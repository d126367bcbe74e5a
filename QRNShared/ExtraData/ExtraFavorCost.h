#pragma once
// ExtraFavorCost (extra type 151): the favour cost.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraFavorCost : public ExtraValueData<kExtraFavorCost, float, ExtraCompare::kFloat> {
 public:
  explicit ExtraFavorCost(float value) : ExtraValueData(value) {}
};
