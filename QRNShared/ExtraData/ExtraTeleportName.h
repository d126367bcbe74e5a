#pragma once
// ExtraTeleportName (extra type 170): the message naming the teleport door.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraTeleportName : public ExtraValueData<kExtraTeleportName, QRNForm*, ExtraCompare::kWord> {
 public:
  explicit ExtraTeleportName(QRNForm* value) : ExtraValueData(value) {}
};
