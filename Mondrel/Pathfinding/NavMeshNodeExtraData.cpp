/*
 * Defines the run-time type record that lets NiDynamicCast recognise this extra data.
 */
#include "Mondrel/Pathfinding/NavMeshNodeExtraData.h"

const NiRTTI NavMeshNodeExtraData::ms_RTTI("NavMeshNodeExtraData", &NiExtraData::ms_RTTI);
