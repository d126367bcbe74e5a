/*
 * Keeps a single float under the type kExtraCharge and leaves its comparison to ExtraValueData.
 */
#pragma once
// ExtraCharge (extra type 40): the charge.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraCharge : public ExtraValueData<kExtraCharge, float, ExtraCompare::kFloat> {
 public:
  explicit ExtraCharge(float value) : ExtraValueData(value) {}
};
