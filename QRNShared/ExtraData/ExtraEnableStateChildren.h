#pragma once
// ExtraEnableStateChildren (extra type 55): the handles of the references
// whose enable state follows this one.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraHandleList.h"

class ExtraEnableStateChildren : public ExtraHandleList<kExtraEnableStateChildren> {};
