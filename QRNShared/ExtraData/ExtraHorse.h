#pragma once
// ExtraHorse (extra type 123): the horse's handle.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraHorse : public ExtraValueData<kExtraHorse, ExtraRefHandle, ExtraCompare::kWord> {
 public:
  explicit ExtraHorse(ExtraRefHandle value) : ExtraValueData(value) {}
};
