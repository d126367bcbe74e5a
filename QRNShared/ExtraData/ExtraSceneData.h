#pragma once
// ExtraSceneData (extra type 146): the scene form.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraSceneData : public ExtraValueData<kExtraSceneData, QRNForm*, ExtraCompare::kWord> {
 public:
  explicit ExtraSceneData(QRNForm* value) : ExtraValueData(value) {}
};
