#pragma once
// ExtraOwnership (extra type 33): the owner (an NPC or a faction).

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraOwnership : public ExtraValueData<kExtraOwnership, QRNForm*, ExtraCompare::kWord> {
 public:
  explicit ExtraOwnership(QRNForm* value) : ExtraValueData(value) {}
};
