/*
 * Holds one float compared with ==, so scales of 1.0 and 1.01 count as different.
 */
#pragma once
// ExtraScale (extra type 47): the scale.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraScale : public ExtraValueData<kExtraScale, float, ExtraCompare::kFloat> {
 public:
  explicit ExtraScale(float value) : ExtraValueData(value) {}
};
