#pragma once
// ExtraEditorFlags (extra type 167): the editor flag bits.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraEditorFlags : public ExtraValueData<kExtraEditorFlags, uint32_t, ExtraCompare::kNever> {
 public:
  explicit ExtraEditorFlags(uint32_t value) : ExtraValueData(value) {}
};
