#pragma once
// ExtraWornLeft (extra type 23): no payload; its presence says that the item is worn in the left hand.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraWornLeft : public ExtraMarkerData<kExtraWornLeft> {};
