#pragma once
// ExtraCellMusicType (extra type 7): the cell's music type form.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraCellMusicType : public ExtraValueData<kExtraCellMusicType, QRNForm*, ExtraCompare::kWord> {
 public:
  explicit ExtraCellMusicType(QRNForm* value) : ExtraValueData(value) {}
};
