#pragma once
// ExtraOutfitItem (extra type 142): the form ID of the outfit the item came from.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraOutfitItem : public ExtraValueData<kExtraOutfitItem, uint32_t, ExtraCompare::kNever> {
 public:
  explicit ExtraOutfitItem(uint32_t value) : ExtraValueData(value) {}
};
