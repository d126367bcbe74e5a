#pragma once
// ExtraOpenCloseActivateRef (extra type 104): the handle of the reference
// activated together with this one when it opens or closes. Two extras never
// count as different.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraOpenCloseActivateRef
    : public ExtraValueData<kExtraOpenCloseActivateRef, ExtraRefHandle, ExtraCompare::kNever> {
 public:
  explicit ExtraOpenCloseActivateRef(ExtraRefHandle value) : ExtraValueData(value) {}
};
