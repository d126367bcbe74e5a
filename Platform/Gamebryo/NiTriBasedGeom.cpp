/*
 * Defines the RTTI record that ties NiTriBasedGeom to NiGeometry.
 */
#include "Platform/Gamebryo/NiTriBasedGeom.h"

const NiRTTI NiTriBasedGeom::ms_RTTI("NiTriBasedGeom", &NiGeometry::ms_RTTI);
