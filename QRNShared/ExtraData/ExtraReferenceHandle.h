/*
 * Keeps a handle, not a pointer to the reference, in the shared value template with its kWord
 * comparison.
 */
#pragma once
// ExtraReferenceHandle (extra type 28): a reference handle.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraReferenceHandle : public ExtraValueData<kExtraReferenceHandle, ExtraRefHandle, ExtraCompare::kWord> {
 public:
  explicit ExtraReferenceHandle(ExtraRefHandle value) : ExtraValueData(value) {}
};
