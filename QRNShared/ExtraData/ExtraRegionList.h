#pragma once
// ExtraRegionList (extra type 4): the cell's region list; not deleted with the extra (the setter deletes a replaced one).

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class QRNRegionList;

class ExtraRegionList : public ExtraValueData<kExtraRegionList, QRNRegionList*, ExtraCompare::kNever> {
 public:
  explicit ExtraRegionList(QRNRegionList* value) : ExtraValueData(value) {}
};
