#pragma once
// ExtraAttachRefChildren (extra type 175): the handles of the references
// attached to this one.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraHandleList.h"

class ExtraAttachRefChildren : public ExtraHandleList<kExtraAttachRefChildren> {};
