#pragma once
// ExtraBaseOverride (extra type 45): the form a reference stands for in
// place of its base object, as the condition tests on identity see it.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraBaseOverride : public ExtraValueData<kExtraBaseOverride, QRNForm*, ExtraCompare::kWord> {
 public:
  explicit ExtraBaseOverride(QRNForm* value = nullptr) : ExtraValueData(value) {}
};
