/*
 * Streams the link back to the scene object and, by default, leaves the world transform to that
 * object's own update.
 */
#include "Platform/Gamebryo/NiCollisionObject.h"

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiCollisionObject::ms_RTTI("NiCollisionObject", &NiObject::ms_RTTI);

void NiCollisionObject::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  stream.ReadWeakLinkID();
}

void NiCollisionObject::LinkObject(NiStream& stream) {
  NiObject::LinkObject(stream);
  // Uses up the ID read in LoadBinary; the result is dropped because the scene object sets the
  // back pointer.
  stream.GetObjectFromLinkID();
}

void NiCollisionObject::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  stream.SaveLinkID(m_pkSceneObject);
}

void NiCollisionObject::UpdateFromScene(uint32_t /*updateFlags*/) {
  if (m_pkSceneObject != nullptr) m_pkSceneObject->UpdateWorldData();
}
