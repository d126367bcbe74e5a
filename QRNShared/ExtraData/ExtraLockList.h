#pragma once
// ExtraLockList (extra type 163): the lock list (a form list).

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraLockList : public ExtraValueData<kExtraLockList, QRNForm*, ExtraCompare::kWord> {
 public:
  explicit ExtraLockList(QRNForm* value) : ExtraValueData(value) {}
};
