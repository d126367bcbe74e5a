/*
 * Wraps a single float; two extras never count as different, even when their refraction values are
 * unequal.
 */
#pragma once
// ExtraRefractionProperty (extra type 71): the refraction value.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraRefractionProperty : public ExtraValueData<kExtraRefractionProperty, float, ExtraCompare::kNever> {
 public:
  explicit ExtraRefractionProperty(float value) : ExtraValueData(value) {}
};
