#pragma once
// ExtraCellAcousticSpace (extra type 125): the cell's acoustic space form.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraCellAcousticSpace : public ExtraValueData<kExtraCellAcousticSpace, QRNForm*, ExtraCompare::kWord> {
 public:
  explicit ExtraCellAcousticSpace(QRNForm* value) : ExtraValueData(value) {}
};
