#pragma once
// ExtraLocationRefType (extra type 139): the location reference type form.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraLocationRefType : public ExtraValueData<kExtraLocationRefType, QRNForm*, ExtraCompare::kWord> {
 public:
  explicit ExtraLocationRefType(QRNForm* value = nullptr) : ExtraValueData(value) {}
};
