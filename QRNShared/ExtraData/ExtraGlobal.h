#pragma once
// ExtraGlobal (extra type 34): the global that decides ownership.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraGlobal : public ExtraValueData<kExtraGlobal, QRNForm*, ExtraCompare::kWord> {
 public:
  explicit ExtraGlobal(QRNForm* value) : ExtraValueData(value) {}
};
