#pragma once
// ExtraStartingWorldOrCell (extra type 72): the worldspace or cell.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraStartingWorldOrCell : public ExtraValueData<kExtraStartingWorldOrCell, QRNForm*, ExtraCompare::kNever> {
 public:
  explicit ExtraStartingWorldOrCell(QRNForm* value = nullptr) : ExtraValueData(value) {}
};
