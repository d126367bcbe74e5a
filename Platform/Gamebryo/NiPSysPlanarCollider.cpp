/*
 * Bounces particles off a one-sided plane placed by the collider object, or off the plane z = 0
 * facing +Z when there is none.
 */
#include "Platform/Gamebryo/NiPSysPlanarCollider.h"

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiPSysPlanarCollider::ms_RTTI("NiPSysPlanarCollider", &NiPSysCollider::ms_RTTI);

NiObject* NiPSysPlanarCollider::CreateObject() { return new NiPSysPlanarCollider; }

bool NiPSysPlanarCollider::Resolve(const NiPoint3& position, NiPoint3& velocity) {
  NiPoint3 origin = m_pkColliderObj ? m_pkColliderObj->GetWorldTranslate() : NiPoint3::ZERO;
  NiPoint3 normal = m_pkColliderObj ? m_pkColliderObj->GetWorldRotate() * NiPoint3::UNIT_Z : NiPoint3::UNIT_Z;
  normal.Unitize();
  // Both tests are needed: a particle at z = -1 with velocity z = +2 is already on its way out,
  // and reflecting it would send it back behind the plane.
  if ((position - origin).Dot(normal) >= 0.0f || velocity.Dot(normal) >= 0.0f) return false;
  velocity = Reflect(velocity, normal);
  return true;
}

NiObject* NiPSysPlanarCollider::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPSysPlanarCollider;
  CopyMembers(clone, process);
  return clone;
}
