/*
 * Bounces particles outward from a sphere centred on the collider object, or on the origin when
 * there is none, and carries the radius through loading, saving, comparing and cloning.
 */
#include "Platform/Gamebryo/NiPSysSphericalCollider.h"

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiPSysSphericalCollider::ms_RTTI("NiPSysSphericalCollider", &NiPSysCollider::ms_RTTI);

NiObject* NiPSysSphericalCollider::CreateObject() { return new NiPSysSphericalCollider; }

bool NiPSysSphericalCollider::Resolve(const NiPoint3& position, NiPoint3& velocity) {
  NiPoint3 centre = m_pkColliderObj ? m_pkColliderObj->GetWorldTranslate() : NiPoint3::ZERO;
  NiPoint3 outward = position - centre;
  float distance = outward.Length();
  // At the exact centre there is no outward direction, and the division below would be by zero. A
  // radius of zero or less collides with nothing.
  if (distance >= m_fRadius || distance <= 0.0f) return false;
  outward = outward / distance;
  if (velocity.Dot(outward) >= 0.0f) return false;
  velocity = Reflect(velocity, outward);
  return true;
}

void NiPSysSphericalCollider::LoadBinary(NiStream& stream) {
  NiPSysCollider::LoadBinary(stream);
  stream.Read(m_fRadius);
}

void NiPSysSphericalCollider::SaveBinary(NiStream& stream) {
  NiPSysCollider::SaveBinary(stream);
  stream.Write(m_fRadius);
}

bool NiPSysSphericalCollider::IsEqual(NiObject* other) {
  return NiPSysCollider::IsEqual(other) && m_fRadius == static_cast<NiPSysSphericalCollider*>(other)->m_fRadius;
}

NiObject* NiPSysSphericalCollider::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPSysSphericalCollider;
  CopyMembers(clone, process);
  // The inherited CopyMembers does not know the radius; without this line the clone would keep the
  // default of 1.
  clone->m_fRadius = m_fRadius;
  return clone;
}
