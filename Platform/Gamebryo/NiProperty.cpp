/*
 * Defines the runtime type record that names NiObjectNET as the parent.
 */
#include "Platform/Gamebryo/NiProperty.h"

const NiRTTI NiProperty::ms_RTTI("NiProperty", &NiObjectNET::ms_RTTI);
