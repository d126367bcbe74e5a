#pragma once
// ExtraOriginalReference (extra type 32): the reference this one stems from.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraOriginalReference : public ExtraValueData<kExtraOriginalReference, QRNObjectREFR*, ExtraCompare::kWord> {
 public:
  explicit ExtraOriginalReference(QRNObjectREFR* value) : ExtraValueData(value) {}
};
