/*
 * Creates empty shapes and clones existing ones, leaving the copying of members to the inherited
 * CopyMembers.
 */
#include "Platform/Gamebryo/NiTriShape.h"

const NiRTTI NiTriShape::ms_RTTI("NiTriShape", &NiTriBasedGeom::ms_RTTI);

NiObject* NiTriShape::CreateObject() { return new NiTriShape; }

NiObject* NiTriShape::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiTriShape;
  CopyMembers(clone, process);
  return clone;
}
