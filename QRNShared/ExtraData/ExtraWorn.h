#pragma once
// ExtraWorn (extra type 22): no payload; its presence says that the item is worn.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraWorn : public ExtraMarkerData<kExtraWorn> {};
