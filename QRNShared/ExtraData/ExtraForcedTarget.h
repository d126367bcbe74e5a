#pragma once
// ExtraForcedTarget (extra type 157): the forced target's handle.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraForcedTarget : public ExtraValueData<kExtraForcedTarget, ExtraRefHandle, ExtraCompare::kWord> {
 public:
  explicit ExtraForcedTarget(ExtraRefHandle value) : ExtraValueData(value) {}
};
