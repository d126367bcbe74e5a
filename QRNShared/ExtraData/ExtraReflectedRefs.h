#pragma once
// ExtraReflectedRefs (extra type 97): on a water reference, the handles of
// the references the water reflects, in the order they were added. Each of
// those references lists the water in its ExtraReflectorRefs.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraHandleArray.h"

class ExtraReflectedRefs : public ExtraHandleArray<kExtraReflectedRefs> {};
