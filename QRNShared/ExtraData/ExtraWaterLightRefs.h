#pragma once
// ExtraWaterLightRefs (extra type 128): the water references this reference
// lights or reflects in. Two extras differ when their counts differ or an
// item of the other is missing here (order does not matter).

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraReferenceList.h"

class ExtraWaterLightRefs : public ExtraReferenceList<kExtraWaterLightRefs> {};
