/*
 * Gives each new particle its starting position and velocity from a volume attached to a scene
 * object. A derived class picks a point in the volume's own space, and
 * ComputeInitialPositionAndVelocity then scales it and carries it into the world. The emitter
 * object is not owned: it is saved as a link, resolved in LinkObject and moved to its clone in
 * ProcessClone.
 */
#include "Platform/Gamebryo/NiPSysVolumeEmitter.h"

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiPSysVolumeEmitter::ms_RTTI("NiPSysVolumeEmitter", &NiPSysEmitter::ms_RTTI);

void NiPSysVolumeEmitter::ComputeVolumeInitialPositionAndVelocity(NiPoint3& position, NiPoint3&) {
  position = NiPoint3::ZERO;
}

void NiPSysVolumeEmitter::ComputeInitialPositionAndVelocity(NiPoint3& position, NiPoint3& velocity) {
  // The velocity comes first because the volume step receives it and may change it.
  velocity = ComputeInitialVelocity();
  ComputeVolumeInitialPositionAndVelocity(position, velocity);
  // Scaling happens before the object's translation, so it sizes the volume without moving it:
  // point (1,0,0), scale 2 and an unrotated object at (10,0,0) give (12,0,0).
  position = position * m_fEmitterScale;
  if (m_pkEmitterObj) {
    const NiTransform& world = m_pkEmitterObj->GetWorldTransform();
    position = world.m_Translate + world.m_Rotate * position;
    // A velocity is a direction with a speed, so it is rotated but not translated.
    velocity = world.m_Rotate * velocity;
  }
}

void NiPSysVolumeEmitter::LoadBinary(NiStream& stream) {
  NiPSysEmitter::LoadBinary(stream);
  stream.ReadWeakLinkID();
}

void NiPSysVolumeEmitter::LinkObject(NiStream& stream) {
  NiPSysEmitter::LinkObject(stream);
  m_pkEmitterObj = stream.GetObjectFromLinkIDAs<NiAVObject>();
}

void NiPSysVolumeEmitter::SaveBinary(NiStream& stream) {
  NiPSysEmitter::SaveBinary(stream);
  stream.SaveLinkID(m_pkEmitterObj);
}

bool NiPSysVolumeEmitter::IsEqual(NiObject* other) {
  if (!NiPSysEmitter::IsEqual(other)) return false;
  auto* emitter = static_cast<NiPSysVolumeEmitter*>(other);
  return (m_pkEmitterObj == nullptr) == (emitter->m_pkEmitterObj == nullptr);
}

void NiPSysVolumeEmitter::CopyMembers(NiPSysVolumeEmitter* clone, NiCloningProcess& process) {
  NiPSysEmitter::CopyMembers(clone, process);
  clone->m_pkEmitterObj = m_pkEmitterObj;
  clone->m_fEmitterScale = m_fEmitterScale;
}

void NiPSysVolumeEmitter::ProcessClone(NiCloningProcess& process) {
  NiPSysEmitter::ProcessClone(process);
  auto* clone = static_cast<NiPSysVolumeEmitter*>(process.FindClone(this));
  if (!clone || !m_pkEmitterObj) return;
  auto* objectClone = static_cast<NiAVObject*>(process.FindClone(m_pkEmitterObj));
  if (objectClone) clone->m_pkEmitterObj = objectClone;
}
