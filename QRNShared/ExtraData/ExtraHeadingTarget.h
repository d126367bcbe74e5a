#pragma once
// ExtraHeadingTarget (extra type 69): the handle of the reference this one
// heads for. Two extras never count as different.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraHeadingTarget : public ExtraValueData<kExtraHeadingTarget, ExtraRefHandle, ExtraCompare::kNever> {
 public:
  explicit ExtraHeadingTarget(ExtraRefHandle value) : ExtraValueData(value) {}
};
