#pragma once
// ExtraObject141 (extra type 141): an object a reference carries for the
// game, not owned by the extra. The editor only reads it.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraObject141 : public ExtraValueData<kExtraObject141, void*, ExtraCompare::kWord> {
 public:
  using ExtraValueData::ExtraValueData;
};
