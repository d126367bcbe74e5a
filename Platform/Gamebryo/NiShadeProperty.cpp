/*
 * Supplies the type record and a SetupGeometry that accepts any geometry, null included, without
 * touching it.
 */
#include "Platform/Gamebryo/NiShadeProperty.h"

const NiRTTI NiShadeProperty::ms_RTTI("NiShadeProperty", &NiProperty::ms_RTTI);

bool NiShadeProperty::SetupGeometry(NiGeometry*) { return true; }
