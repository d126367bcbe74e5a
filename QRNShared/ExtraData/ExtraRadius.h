/*
 * Wraps a single float in the shared value template and selects its kFloat comparison.
 */
#pragma once
// ExtraRadius (extra type 89): the radius.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraRadius : public ExtraValueData<kExtraRadius, float, ExtraCompare::kFloat> {
 public:
  explicit ExtraRadius(float value) : ExtraValueData(value) {}
};
