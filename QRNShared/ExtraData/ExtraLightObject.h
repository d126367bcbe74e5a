#pragma once
// ExtraLightObject (extra type 63): the scene light that a light reference's
// flicker and pulse move, not owned by the extra. The editor only reads it.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class NiLight;

class ExtraLightObject : public ExtraValueData<kExtraLightObject, NiLight*, ExtraCompare::kWord> {
 public:
  using ExtraValueData::ExtraValueData;
};
