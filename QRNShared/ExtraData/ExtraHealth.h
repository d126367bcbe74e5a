#pragma once
// ExtraHealth (extra type 37): the item health.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraHealth : public ExtraValueData<kExtraHealth, float, ExtraCompare::kFloat> {
 public:
  explicit ExtraHealth(float value) : ExtraValueData(value) {}
};
