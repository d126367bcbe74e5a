/*
 * Holds what the concrete collision shapes share: the velocity response, the settings and the link
 * to the next collider. Streaming, comparison and cloning each handle one collider and then pass
 * to the next, so a call on the first one works down the chain. The spawn modifier and collider
 * object are not owned and do not extend that walk.
 */
#include "Platform/Gamebryo/NiPSysCollider.h"

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiPSysModifier.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiPSysCollider::ms_RTTI("NiPSysCollider", &NiObject::ms_RTTI);

NiPoint3 NiPSysCollider::Reflect(const NiPoint3& velocity, const NiPoint3& normal) const {
  // For velocity (3, 0, -4), normal (0, 0, 1) and bounce 0.5, the dot product is -4, the mirrored
  // velocity (3, 0, 4) and the result (1.5, 0, 2). The bounce scales the sideways part too. A
  // normal that is not of unit length would distort the result.
  return (velocity - normal * (2.0f * velocity.Dot(normal))) * m_fBounce;
}

void NiPSysCollider::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  stream.Read(m_fBounce);
  stream.Read(m_bSpawnOnCollide);
  stream.Read(m_bDieOnCollide);
  stream.ReadWeakLinkID();  // spawn modifier
  stream.ReadWeakLinkID();  // collider object
  stream.ReadLinkID();      // next collider
}

void NiPSysCollider::LinkObject(NiStream& stream) {
  NiObject::LinkObject(stream);
  // The three ids are taken in the order LoadBinary read them; swapping two lines would give
  // members the wrong objects.
  m_pkSpawnModifier = stream.GetObjectFromLinkIDAs<NiPSysModifier>();
  m_pkColliderObj = stream.GetObjectFromLinkIDAs<NiAVObject>();
  m_spNext = stream.GetObjectFromLinkIDAs<NiPSysCollider>();
}

bool NiPSysCollider::RegisterStreamables(NiStream& stream) {
  if (!NiObject::RegisterStreamables(stream)) return false;
  // Only the next collider is registered. The two weakly linked objects must be registered by
  // something else to be part of the save.
  if (m_spNext) m_spNext->RegisterStreamables(stream);
  return true;
}

void NiPSysCollider::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  stream.Write(m_fBounce);
  stream.Write(m_bSpawnOnCollide);
  stream.Write(m_bDieOnCollide);
  stream.SaveLinkID(m_pkSpawnModifier);
  stream.SaveLinkID(m_pkColliderObj);
  stream.SaveLinkID(m_spNext);
}

bool NiPSysCollider::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* collider = static_cast<NiPSysCollider*>(other);
  if (m_fBounce != collider->m_fBounce || m_bSpawnOnCollide != collider->m_bSpawnOnCollide ||
      m_bDieOnCollide != collider->m_bDieOnCollide ||
      (m_pkColliderObj == nullptr) != (collider->m_pkColliderObj == nullptr)) {
    return false;
  }
  // At the end of either chain the answer is true only if both end together, so chains of
  // different length are unequal.
  if (!m_spNext || !collider->m_spNext) return !m_spNext && !collider->m_spNext;
  return m_spNext->IsEqual(collider->m_spNext);
}

void NiPSysCollider::CopyMembers(NiPSysCollider* clone, NiCloningProcess& process) {
  NiObject::CopyMembers(clone, process);
  clone->m_fBounce = m_fBounce;
  clone->m_bSpawnOnCollide = m_bSpawnOnCollide;
  clone->m_bDieOnCollide = m_bDieOnCollide;
  // Both weak links point at the source's objects for now; ProcessClone redirects them once the
  // copies exist.
  clone->m_pkColliderObj = m_pkColliderObj;
  clone->m_pkSpawnModifier = m_pkSpawnModifier;
  if (m_spNext) clone->m_spNext = static_cast<NiPSysCollider*>(m_spNext->CreateClone(process));
}

void NiPSysCollider::ProcessClone(NiCloningProcess& process) {
  NiObject::ProcessClone(process);
  if (auto* clone = static_cast<NiPSysCollider*>(process.FindClone(this))) {
    if (m_pkSpawnModifier) {
      auto* modifierClone = static_cast<NiPSysModifier*>(process.FindClone(m_pkSpawnModifier));
      if (modifierClone) clone->m_pkSpawnModifier = modifierClone;
    }
    if (m_pkColliderObj) {
      auto* objectClone = static_cast<NiAVObject*>(process.FindClone(m_pkColliderObj));
      if (objectClone) clone->m_pkColliderObj = objectClone;
    }
  }
  // Outside the block above, so the walk goes on even when this collider has no clone.
  if (m_spNext) m_spNext->ProcessClone(process);
}
