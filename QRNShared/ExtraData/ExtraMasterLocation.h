/*
 * Keeps a plain form pointer in the shared value template; two extras never count as different.
 */
#pragma once
// ExtraMasterLocation (extra type 138): the location form.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraMasterLocation : public ExtraValueData<kExtraMasterLocation, QRNForm*, ExtraCompare::kNever> {
 public:
  explicit ExtraMasterLocation(QRNForm* value) : ExtraValueData(value) {}
};
