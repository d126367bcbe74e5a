#pragma once
// The editor's windows keep their per-window state in the extra-data lists
// of the form model (QXExtraData, BaseExtraList), under the same global lock
// as the lists of references and cells.

#include "QRNShared/ExtraData/BaseExtraList.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
