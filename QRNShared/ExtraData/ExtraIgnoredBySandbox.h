#pragma once
// ExtraIgnoredBySandbox (extra type 124): no payload; its presence says that the reference is ignored by sandbox packages.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"

class ExtraIgnoredBySandbox : public ExtraMarkerData<kExtraIgnoredBySandbox> {};
