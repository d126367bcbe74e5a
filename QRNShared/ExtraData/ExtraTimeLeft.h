#pragma once
// ExtraTimeLeft (extra type 39): the time left.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraTimeLeft : public ExtraValueData<kExtraTimeLeft, float, ExtraCompare::kFloat> {
 public:
  explicit ExtraTimeLeft(float value) : ExtraValueData(value) {}
};
