/*
 * Tests each particle against a chain of colliders and lets the first one that reports a hit
 * decide the outcome. The manager holds just the head of the chain; streaming, comparison and
 * cloning start there and rely on each collider to pass them on.
 */
#include "Platform/Gamebryo/NiPSysColliderManager.h"

#include "Platform/Gamebryo/NiParticlesData.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiPSysColliderManager::ms_RTTI("NiPSysColliderManager", &NiPSysModifier::ms_RTTI);

NiObject* NiPSysColliderManager::CreateObject() { return new NiPSysColliderManager; }

void NiPSysColliderManager::AddCollider(NiPSysCollider* collider) {
  if (!collider) return;
  NiPSysColliderPtr keep(collider);
  // Replaces any link the collider had before. Since new colliders go to the front, adding A and
  // then B makes Update ask B first, which matters because the first hit wins.
  collider->SetNext(m_spColliders);
  m_spColliders = collider;
}

bool NiPSysColliderManager::Update(float, NiParticlesData* data) {
  if (!data || !m_spColliders) return true;
  // Backwards, so that removing a particle moves an already handled one into its slot.
  for (uint16_t i = data->GetNumParticles(); i-- > 0;) {
    // A reference, so Resolve changes the stored velocity in place, while the position is a copy
    // that it cannot alter.
    NiParticleInfo& info = data->GetParticleInfo()[i];
    const NiPoint3 position = data->GetPositions()[i];
    for (NiPSysCollider* collider = m_spColliders; collider; collider = collider->GetNext()) {
      if (!collider->Resolve(position, info.m_kVelocity)) continue;
      // The break below must follow: once the slot is freed, index i may hold a different
      // particle, and testing further colliders would use the old position with the new occupant's
      // velocity.
      if (collider->m_bDieOnCollide) data->FreeParticleSlot(i);
      break;
    }
  }
  return true;
}

void NiPSysColliderManager::LoadBinary(NiStream& stream) {
  NiPSysModifier::LoadBinary(stream);
  stream.ReadLinkID();
}

void NiPSysColliderManager::LinkObject(NiStream& stream) {
  NiPSysModifier::LinkObject(stream);
  m_spColliders = stream.GetObjectFromLinkIDAs<NiPSysCollider>();
}

bool NiPSysColliderManager::RegisterStreamables(NiStream& stream) {
  if (!NiPSysModifier::RegisterStreamables(stream)) return false;
  if (m_spColliders) m_spColliders->RegisterStreamables(stream);
  return true;
}

void NiPSysColliderManager::SaveBinary(NiStream& stream) {
  NiPSysModifier::SaveBinary(stream);
  stream.SaveLinkID(m_spColliders);
}

bool NiPSysColliderManager::IsEqual(NiObject* other) {
  if (!NiPSysModifier::IsEqual(other)) return false;
  auto* manager = static_cast<NiPSysColliderManager*>(other);
  if (!m_spColliders || !manager->m_spColliders) return !m_spColliders && !manager->m_spColliders;
  return m_spColliders->IsEqual(manager->m_spColliders);
}

NiObject* NiPSysColliderManager::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiPSysColliderManager;
  CopyMembers(clone, process);
  // Only the head is copied here; NiPSysCollider::CopyMembers copies each following collider.
  if (m_spColliders) clone->m_spColliders = static_cast<NiPSysCollider*>(m_spColliders->CreateClone(process));
  return clone;
}

void NiPSysColliderManager::ProcessClone(NiCloningProcess& process) {
  NiPSysModifier::ProcessClone(process);
  if (m_spColliders) m_spColliders->ProcessClone(process);
}
