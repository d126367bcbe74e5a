/*
 * Keeps one reference handle as extra data; ExtraValueData supplies the storage and is told to
 * compare by kWord.
 */
#pragma once
// ExtraForcedLandingMarker (extra type 164): the landing marker's handle.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraForcedLandingMarker : public ExtraValueData<kExtraForcedLandingMarker, ExtraRefHandle, ExtraCompare::kWord> {
 public:
  explicit ExtraForcedLandingMarker(ExtraRefHandle value) : ExtraValueData(value) {}
};
