#include "Platform/Gamebryo/NiDirectionalLight.h"

const NiRTTI NiDirectionalLight::ms_RTTI("NiDirectionalLight", &NiAVObject::ms_RTTI);
