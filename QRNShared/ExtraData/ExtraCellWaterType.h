#pragma once
// ExtraCellWaterType (extra type 3): the cell's water form.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraCellWaterType : public ExtraValueData<kExtraCellWaterType, QRNForm*, ExtraCompare::kWord> {
 public:
  explicit ExtraCellWaterType(QRNForm* value = nullptr) : ExtraValueData(value) {}
};
