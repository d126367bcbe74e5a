#pragma once
// The default object manager's use table: 298 rows addressed by their index,
// the use number callers pass to VLTDefaultObjectManager::GetDefaultObject.

#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"

extern const DefaultObjectData kDefaultObjectTable[VLTDefaultObjectManager::kDefaultObjectCount];
