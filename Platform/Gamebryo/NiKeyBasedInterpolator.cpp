/*
 * Defines the runtime type record that places key-based interpolators under NiInterpolator.
 */
#include "Platform/Gamebryo/NiKeyBasedInterpolator.h"

const NiRTTI NiKeyBasedInterpolator::ms_RTTI("NiKeyBasedInterpolator", &NiInterpolator::ms_RTTI);
