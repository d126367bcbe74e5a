#pragma once
// ExtraEditorTestRadius (extra type 166): the editor's test radius.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraEditorTestRadius : public ExtraValueData<kExtraEditorTestRadius, float, ExtraCompare::kNever> {
 public:
  explicit ExtraEditorTestRadius(float value) : ExtraValueData(value) {}
};
