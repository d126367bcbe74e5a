#pragma once
// ExtraShouldWear (extra type 150): no payload; its presence says that the item should be worn.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraShouldWear : public ExtraMarkerData<kExtraShouldWear> {};
