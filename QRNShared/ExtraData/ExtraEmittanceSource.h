#pragma once
// ExtraEmittanceSource (extra type 99): the emittance source (a light or a region).

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraEmittanceSource : public ExtraValueData<kExtraEmittanceSource, QRNForm*, ExtraCompare::kWord> {
 public:
  explicit ExtraEmittanceSource(QRNForm* value = nullptr) : ExtraValueData(value) {}
};
