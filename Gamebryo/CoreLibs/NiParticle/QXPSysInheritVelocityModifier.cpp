/*
 * Measures how fast a target node moves and adds a random share of that velocity to new particles.
 * Update stores the velocity, and InitializeNewParticle reads it when a particle is born. FLT_MAX
 * as the last time means that no position has been recorded yet, so it takes two updates at
 * different times before there is a velocity to inherit. The target is a plain pointer, streamed
 * as a link ID and set on a clone in ProcessClone.
 */
#include "Gamebryo/CoreLibs/NiParticle/QXPSysInheritVelocityModifier.h"

#include <algorithm>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiParticlesData.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiViewerStrings.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXRandomNumberGenerator.h"

const NiRTTI QXPSysInheritVelocityModifier::ms_RTTI("QXPSysInheritVelocityModifier", &NiPSysModifier::ms_RTTI);

namespace {
constexpr int kMemoryContextParticles = 63;
}  // namespace

NiObject* QXPSysInheritVelocityModifier::CreateObject() {
  MemoryContextTracker tracker(kMemoryContextParticles, false, __FILE__, __LINE__);
  return new QXPSysInheritVelocityModifier;
}

QXPSysInheritVelocityModifier::QXPSysInheritVelocityModifier() {
  m_kName = "";
  m_uiOrder = 1000;
}

bool QXPSysInheritVelocityModifier::Update(float time, NiParticlesData*) {
  // A repeated time would divide by zero below, so it is skipped and the last velocity stays in
  // force.
  if (!m_pkTargetNode || time == m_fLastTime) return true;
  const NiPoint3& position = m_pkTargetNode->GetWorldTranslate();
  // Distance over elapsed time: a move of 3 along x between times 1.0 and 1.5 gives 3 * 2 = 6
  // along x.
  if (m_fLastTime != FLT_MAX) m_kVelocity = (position - m_kLastPosition) * (1.0f / (time - m_fLastTime));
  m_kLastPosition = position;
  m_fLastTime = time;
  return true;
}

void QXPSysInheritVelocityModifier::InitializeNewParticle(NiParticlesData* data, uint16_t index) {
  // The limit is the capacity, not the live count, so a particle that is not yet counted is
  // accepted.
  if (!data || index >= data->GetMaxNumParticles()) return;
  // With a chance of 25, a roll of 10 passes and a roll of 60 leaves the particle as emitted.
  if (!(GetRandomFloatInRange(0.0f, 100.0f) < m_fChance)) return;
  NiParticleInfo* info = data->GetParticleInfo();
  if (!info) return;
  const float spread = m_fVelocityMultiplier * m_fVelocityVariation;
  // Multiplier 2 and variation 0.25 give a spread of 0.5 and a range of 1.5 to 2.5. With variation
  // 1.5 the spread is 3, and the low end of -1 is raised to 0 so the particle is not sent against
  // the target's motion.
  const float low = std::clamp(m_fVelocityMultiplier - spread, 0.0f, FLT_MAX);
  const float scale = GetRandomFloatInRange(low, m_fVelocityMultiplier + spread);
  // Added to the emitted velocity, not put in its place.
  info[index].m_kVelocity += m_kVelocity * scale;
}

// The last position can stay: with FLT_MAX as the time, the next Update overwrites it before using
// it.
void QXPSysInheritVelocityModifier::Reset() {
  m_fLastTime = FLT_MAX;
  m_kVelocity = NiPoint3::ZERO;
}

void QXPSysInheritVelocityModifier::LoadBinary(NiStream& stream) {
  NiPSysModifier::LoadBinary(stream);
  stream.ReadWeakLinkID();
  stream.Read(m_fChance);
  stream.Read(m_fVelocityMultiplier);
  stream.Read(m_fVelocityVariation);
}

void QXPSysInheritVelocityModifier::LinkObject(NiStream& stream) {
  NiPSysModifier::LinkObject(stream);
  m_pkTargetNode = stream.GetObjectFromLinkIDAs<NiAVObject>();
}

bool QXPSysInheritVelocityModifier::RegisterStreamables(NiStream& stream) {
  if (!NiPSysModifier::RegisterStreamables(stream)) return false;
  if (m_pkTargetNode) m_pkTargetNode->RegisterStreamables(stream);
  return true;
}

void QXPSysInheritVelocityModifier::SaveBinary(NiStream& stream) {
  NiPSysModifier::SaveBinary(stream);
  stream.SaveLinkID(m_pkTargetNode);
  stream.Write(m_fChance);
  stream.Write(m_fVelocityMultiplier);
  stream.Write(m_fVelocityVariation);
}

bool QXPSysInheritVelocityModifier::IsEqual(NiObject* other) {
  if (!NiPSysModifier::IsEqual(other)) return false;
  auto* inherit = static_cast<QXPSysInheritVelocityModifier*>(other);
  // The measured state is compared along with the settings; the target is not.
  return m_kLastPosition == inherit->m_kLastPosition && m_kVelocity == inherit->m_kVelocity &&
         m_fLastTime == inherit->m_fLastTime && m_fChance == inherit->m_fChance &&
         m_fVelocityMultiplier == inherit->m_fVelocityMultiplier &&
         m_fVelocityVariation == inherit->m_fVelocityVariation;
}

void QXPSysInheritVelocityModifier::GetViewerStrings(NiViewerStringsArray* strings) {
  NiPSysModifier::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(NiFormatViewerString("--- %s ---", ms_RTTI.GetName()));
}

NiObject* QXPSysInheritVelocityModifier::CreateClone(NiCloningProcess& process) {
  QXPSysInheritVelocityModifier* clone = nullptr;
  {
    MemoryContextTracker tracker(kMemoryContextParticles, false, __FILE__, __LINE__);
    clone = new QXPSysInheritVelocityModifier;
  }
  // The measured state is not copied, so the clone's first update just records a position.
  CopyMembers(clone, process);
  clone->m_fChance = m_fChance;
  clone->m_fVelocityMultiplier = m_fVelocityMultiplier;
  clone->m_fVelocityVariation = m_fVelocityVariation;
  return clone;
}

void QXPSysInheritVelocityModifier::ProcessClone(NiCloningProcess& process) {
  NiPSysModifier::ProcessClone(process);
  auto* clone = static_cast<QXPSysInheritVelocityModifier*>(process.FindClone(this));
  if (!clone || !m_pkTargetNode) return;
  // If the target was not cloned in this process, the clone is given no target here, and without
  // one its Update does nothing.
  if (auto* nodeClone = static_cast<NiAVObject*>(process.FindClone(m_pkTargetNode))) clone->m_pkTargetNode = nodeClone;
}
