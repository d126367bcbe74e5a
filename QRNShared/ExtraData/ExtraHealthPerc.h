/*
 * Keeps one float as extra data; ExtraValueData holds it and compares it in kFloat mode.
 */
#pragma once
// ExtraHealthPerc (extra type 118): the health fraction.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraHealthPerc : public ExtraValueData<kExtraHealthPerc, float, ExtraCompare::kFloat> {
 public:
  explicit ExtraHealthPerc(float value) : ExtraValueData(value) {}
};
