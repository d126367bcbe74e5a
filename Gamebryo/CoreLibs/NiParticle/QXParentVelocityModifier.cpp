/*
 * Passes the motion of a particle system's parent node on to its particles. Update derives a
 * damped velocity from the parent's change in world position and adds only the difference from the
 * previous estimate to live particles, while InitializeNewParticle gives a new one the whole
 * estimate. Both use m_kParentVelocity, and m_fTimeStep carries the length of the last step from
 * Update to the next births.
 */
#include "Gamebryo/CoreLibs/NiParticle/QXParentVelocityModifier.h"

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiParticleSystem.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/Memory/MemoryContextTracker.h"

const NiRTTI QXParentVelocityModifier::ms_RTTI("QXParentVelocityModifier", &NiPSysModifier::ms_RTTI);

namespace {
constexpr int kMemoryContextParticles = 63;
}  // namespace

NiObject* QXParentVelocityModifier::CreateObject() {
  MemoryContextTracker tracker(kMemoryContextParticles, false, __FILE__, __LINE__);
  return new QXParentVelocityModifier;
}

QXParentVelocityModifier::QXParentVelocityModifier() { m_uiOrder = 3000; }

// Clears only the velocity. The last position and time stay, so the next estimate is still
// measured from them.
void QXParentVelocityModifier::Reset() { m_kParentVelocity = NiPoint3::ZERO; }

bool QXParentVelocityModifier::Update(float time, NiParticlesData* data) {
  // Nothing lives.
  if (!data || data->GetNumParticles() == 0) return true;
  // Without a parent there is no velocity to inherit.
  NiParticleSystem* system = GetSystemPointer();
  NiNode* parent = system ? system->GetParent() : nullptr;
  if (!parent) {
    Reset();
    return true;
  }
  // The first update (or one after the parent stood at the origin) starts the estimate.
  if (m_kLastParentPosition == NiPoint3::ZERO) {
    // Taking the current time and position makes the step below zero, so no velocity is added in
    // this update.
    m_kParentVelocity = NiPoint3::ZERO;
    m_fLastUpdateTime = time;
    m_kLastParentPosition = parent->GetWorldTranslate();
  }
  // The step and the parent's position now.
  float step = time - m_fLastUpdateTime;
  NiPoint3 position = parent->GetWorldTranslate();
  // Add the change of the damped velocity to every live particle.
  if (step != 0.0f) {
    // The damping is folded into the division: a move of 3 units in 0.1 s with damping 0.5 gives
    // 15 units per second.
    NiPoint3 velocity = (position - m_kLastParentPosition) * (m_fDamping / step);
    if (velocity != m_kParentVelocity) {
      // Particles already carry the previous estimate. If that was 10 and the new one is 15, they
      // gain 5; adding all 15 would count the parent's motion twice.
      NiPoint3 change = velocity - m_kParentVelocity;
      NiParticleInfo* info = data->GetParticleInfo();
      for (uint16_t i = 0; i < data->GetNumParticles(); ++i) info[i].m_kVelocity += change;
    }
    m_kParentVelocity = velocity;
  }
  // Remember this frame.
  m_fTimeStep = step;
  m_fLastUpdateTime = time;
  m_kLastParentPosition = position;
  return true;
}

void QXParentVelocityModifier::InitializeNewParticle(NiParticlesData* data, uint16_t index) {
  if (!data || index >= data->GetNumParticles()) return;
  // The full estimate goes in here, so the later differences fit this particle as they fit the
  // older ones.
  data->GetParticleInfo()[index].m_kVelocity += m_kParentVelocity;
  // With a velocity of 15 and a step of 0.1 s the particle starts 1.5 units further back. After a
  // zero step it is not moved.
  data->GetPositions()[index] = data->GetPositions()[index] - m_kParentVelocity * m_fTimeStep;
}

void QXParentVelocityModifier::LoadBinary(NiStream& stream) {
  NiPSysModifier::LoadBinary(stream);
  stream.Read(m_fDamping);
}

void QXParentVelocityModifier::SaveBinary(NiStream& stream) {
  NiPSysModifier::SaveBinary(stream);
  stream.Write(m_fDamping);
}

bool QXParentVelocityModifier::IsEqual(NiObject* other) {
  return NiPSysModifier::IsEqual(other) && m_fDamping == static_cast<QXParentVelocityModifier*>(other)->m_fDamping;
}

void QXParentVelocityModifier::GetViewerStrings(NiViewerStringsArray* strings) {
  NiPSysModifier::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(NiFormatViewerString("--- %s ---", ms_RTTI.GetName()));
  strings->push_back(NiGetViewerString("Damping", m_fDamping));
}

NiObject* QXParentVelocityModifier::CreateClone(NiCloningProcess& process) {
  QXParentVelocityModifier* clone = nullptr;
  {
    MemoryContextTracker tracker(kMemoryContextParticles, false, __FILE__, __LINE__);
    clone = new QXParentVelocityModifier;
  }
  CopyMembers(clone, process);
  // The damping is the only setting copied here; the motion estimate is not carried over by this
  // method.
  clone->m_fDamping = m_fDamping;
  return clone;
}
