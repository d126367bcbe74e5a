/*
 * Creates empty strip shapes and clones existing ones, leaving the copying of members to the
 * inherited CopyMembers.
 */
#include "Platform/Gamebryo/NiTriStrips.h"

const NiRTTI NiTriStrips::ms_RTTI("NiTriStrips", &NiTriBasedGeom::ms_RTTI);

NiObject* NiTriStrips::CreateObject() { return new NiTriStrips; }

NiObject* NiTriStrips::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiTriStrips;
  CopyMembers(clone, process);
  return clone;
}
