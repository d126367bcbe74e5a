#include "Platform/Gamebryo/NiCollisionObject.h"

const NiRTTI NiCollisionObject::ms_RTTI("NiCollisionObject", &NiObject::ms_RTTI);
