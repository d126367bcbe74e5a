/*
 * Holds one reference handle, default-constructed when none is given; two extras differ when their
 * handle values do.
 */
#pragma once
// ExtraSpawnContainer (extra type 67): the container reference's handle.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraSpawnContainer : public ExtraValueData<kExtraSpawnContainer, ExtraRefHandle, ExtraCompare::kWord> {
 public:
  explicit ExtraSpawnContainer(ExtraRefHandle value = ExtraRefHandle()) : ExtraValueData(value) {}
};
