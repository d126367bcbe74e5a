#pragma once
// ExtraCellSkyRegion (extra type 8): the region whose sky the cell uses.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraCellSkyRegion : public ExtraValueData<kExtraCellSkyRegion, QRNForm*, ExtraCompare::kWord> {
 public:
  explicit ExtraCellSkyRegion(QRNForm* value) : ExtraValueData(value) {}
};
