#pragma once
// ExtraCellImageSpace (extra type 86): the cell's image space form.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraCellImageSpace : public ExtraValueData<kExtraCellImageSpace, QRNForm*, ExtraCompare::kWord> {
 public:
  explicit ExtraCellImageSpace(QRNForm* value) : ExtraValueData(value) {}
};
