/*
 * Supplies the type record, factory and clone for ambient lights; cloning relies entirely on the
 * inherited CopyMembers.
 */
#include "Platform/Gamebryo/NiAmbientLight.h"

const NiRTTI NiAmbientLight::ms_RTTI("NiAmbientLight", &NiLight::ms_RTTI);

NiObject* NiAmbientLight::CreateObject() { return new NiAmbientLight; }

NiObject* NiAmbientLight::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiAmbientLight;
  CopyMembers(clone, process);
  return clone;
}
