#pragma once
// ExtraMultiBoundRef (extra type 96): the reference of the multibound.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraMultiBoundRef : public ExtraValueData<kExtraMultiBoundRef, QRNObjectREFR*, ExtraCompare::kWord> {
 public:
  explicit ExtraMultiBoundRef(QRNObjectREFR* value = nullptr) : ExtraValueData(value) {}
};
