#pragma once
// ExtraLocation (extra type 137): the location form.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraLocation : public ExtraValueData<kExtraLocation, QRNForm*, ExtraCompare::kWord> {
 public:
  explicit ExtraLocation(QRNForm* value) : ExtraValueData(value) {}
};
