#pragma once
// ExtraCannotWear (extra type 61): no payload; its presence says that the item cannot be worn.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraCannotWear : public ExtraMarkerData<kExtraCannotWear> {};
