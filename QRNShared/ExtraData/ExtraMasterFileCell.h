/*
 * Keeps a plain cell pointer in the shared value template; two such extras never count as
 * different.
 */
#pragma once
// ExtraMasterFileCell (extra type 51): the cell.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class QRNObjectCELL;

class ExtraMasterFileCell : public ExtraValueData<kExtraMasterFileCell, QRNObjectCELL*, ExtraCompare::kNever> {
 public:
  explicit ExtraMasterFileCell(QRNObjectCELL* value) : ExtraValueData(value) {}
};
