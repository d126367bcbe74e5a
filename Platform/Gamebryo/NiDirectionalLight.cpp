/*
 * Supplies the directional light's type record, its factory and a clone filled in by the inherited
 * CopyMembers.
 */
#include "Platform/Gamebryo/NiDirectionalLight.h"

const NiRTTI NiDirectionalLight::ms_RTTI("NiDirectionalLight", &NiLight::ms_RTTI);

NiObject* NiDirectionalLight::CreateObject() { return new NiDirectionalLight; }

NiObject* NiDirectionalLight::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiDirectionalLight;
  CopyMembers(clone, process);
  return clone;
}
