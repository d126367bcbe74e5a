#pragma once
// ExtraPersistentCell (extra type 11): the persistent cell of a reference.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class QRNObjectCELL;

class ExtraPersistentCell : public ExtraValueData<kExtraPersistentCell, QRNObjectCELL*, ExtraCompare::kNever> {
 public:
  explicit ExtraPersistentCell(QRNObjectCELL* value) : ExtraValueData(value) {}
};
