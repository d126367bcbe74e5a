#pragma once
// ExtraEncounterZone (extra type 112): the encounter zone form.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraEncounterZone : public ExtraValueData<kExtraEncounterZone, QRNForm*, ExtraCompare::kWord> {
 public:
  explicit ExtraEncounterZone(QRNForm* value = nullptr) : ExtraValueData(value) {}
};
