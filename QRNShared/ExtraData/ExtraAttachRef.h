#pragma once
// ExtraAttachRef (extra type 174): the handle of the reference this one is attached to.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraAttachRef : public ExtraValueData<kExtraAttachRef, ExtraRefHandle, ExtraCompare::kWord> {
 public:
  explicit ExtraAttachRef(ExtraRefHandle value) : ExtraValueData(value) {}
};
