#pragma once
// ExtraHeadTrackingWeight (extra type 148): the head tracking weight.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraHeadTrackingWeight : public ExtraValueData<kExtraHeadTrackingWeight, float, ExtraCompare::kFloat> {
 public:
  explicit ExtraHeadTrackingWeight(float value) : ExtraValueData(value) {}
};
