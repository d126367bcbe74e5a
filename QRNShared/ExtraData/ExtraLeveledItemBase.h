#pragma once
// ExtraLeveledItemBase (extra type 144): the leveled item list.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraLeveledItemBase : public ExtraValueData<kExtraLeveledItemBase, QRNForm*, ExtraCompare::kWord> {
 public:
  explicit ExtraLeveledItemBase(QRNForm* value = nullptr) : ExtraValueData(value) {}
};
