/*
 * Creates particles and gives each its starting state. EmitParticles claims a slot in the particle
 * data, asks the derived class for position and velocity, fills in age, life span, size and colour
 * from the members, then passes the slot to the system's modifiers. Randomness comes through one
 * function pointer shared by all emitters, so with a pinned source the order of the draws decides
 * which value each property gets.
 */
#include "Platform/Gamebryo/NiPSysEmitter.h"

#include <cmath>
#include <cstdlib>

#include "Platform/Gamebryo/NiParticleSystem.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiPSysEmitter::ms_RTTI("NiPSysEmitter", &NiPSysModifier::ms_RTTI);

namespace {
int DefaultRandom() { return std::rand(); }
// Never null: SetRandomFunction puts DefaultRandom back when handed null, so the callers below
// need no check.
NiPSysEmitter::RandomFunction g_random = &DefaultRandom;
}  // namespace

void NiPSysEmitter::SetRandomFunction(RandomFunction function) { g_random = function ? function : &DefaultRandom; }
int NiPSysEmitter::GetRandomMax() { return RAND_MAX; }
int NiPSysEmitter::RandomInteger() { return g_random(); }
// Both ends can occur: a draw of 0 gives 0 and a draw of RAND_MAX gives exactly 1, so a caller
// that scales the result to an index must clamp it. A replacement source has to stay within 0 to
// RAND_MAX for the range to hold.
float NiPSysEmitter::UnitRandom() {
  return static_cast<float>(static_cast<double>(g_random()) / static_cast<double>(RAND_MAX));
}

bool NiPSysEmitter::Update(float, NiParticlesData*) { return true; }

// Angles are in radians. Three numbers are drawn in the order declination, planar angle, speed,
// even when the variations are 0. A declination of 0 points along +Z whatever the planar angle; a
// speed of 10 with a variation of 4 gives 8 to 12.
NiPoint3 NiPSysEmitter::ComputeInitialVelocity() {
  float declination = m_fDeclination + m_fDeclinationVar * (UnitRandom() - 0.5f);
  float planar = m_fPlanarAngle + m_fPlanarAngleVar * (UnitRandom() - 0.5f);
  float speed = m_fSpeed + m_fSpeedVar * (UnitRandom() - 0.5f);
  NiPoint3 direction(std::sin(declination) * std::cos(planar), std::sin(declination) * std::sin(planar),
                     std::cos(declination));
  return direction * speed;
}

uint16_t NiPSysEmitter::EmitParticles(float time, uint16_t count, const float* ages) {
  NiParticleSystem* system = GetSystemPointer();
  NiParticlesData* data = system ? system->GetParticleData() : nullptr;
  if (!data) return 0;
  uint16_t added = 0;
  for (uint16_t n = 0; n < count; ++n) {
    uint16_t index = data->AddParticle();
    // The data is full, so the remaining births are dropped and the caller sees the smaller count.
    if (index == NiParticlesData::kInvalidParticle) break;
    ++added;
    NiPoint3 position;
    NiPoint3 velocity;
    ComputeInitialPositionAndVelocity(position, velocity);
    data->GetPositions()[index] = position;
    NiParticleInfo& info = data->GetParticleInfo()[index];
    info.m_kVelocity = velocity;
    // Ages are indexed by birth order n, not by the slot the data handed out.
    info.m_fAge = ages ? ages[n] : 0.0f;
    info.m_fLifeSpan = m_fLifeSpan + m_fLifeSpanVar * (UnitRandom() - 0.5f);
    // Modifiers measure their step from this stamp, so an update at the same time sees a step of 0
    // for this particle.
    info.m_fLastUpdate = time;
    // Sizes and colours are optional arrays. Without sizes the radius draw is skipped too, which
    // shifts the later draws of a pinned source.
    if (float* sizes = data->GetSizes()) {
      sizes[index] = (m_fRadius + m_fRadiusVar * (UnitRandom() - 0.5f)) * system->GetLODSizeScale();
    }
    if (NiColorA* colors = data->GetParticleColors()) colors[index] = m_kInitialColor;
    // Runs last because a modifier may read or override the values set above.
    for (uint32_t i = 0; i < system->GetModifierCount(); ++i) {
      if (NiPSysModifier* modifier = system->GetModifierAt(i)) modifier->InitializeNewParticle(data, index);
    }
  }
  return added;
}

// The read order is the block layout and must match SaveBinary; a field added to only one of them
// shifts everything read after it.
void NiPSysEmitter::LoadBinary(NiStream& stream) {
  NiPSysModifier::LoadBinary(stream);
  stream.Read(m_fSpeed);
  stream.Read(m_fSpeedVar);
  stream.Read(m_fDeclination);
  stream.Read(m_fDeclinationVar);
  stream.Read(m_fPlanarAngle);
  stream.Read(m_fPlanarAngleVar);
  stream.Read(m_kInitialColor);
  stream.Read(m_fRadius);
  stream.Read(m_fRadiusVar);
  stream.Read(m_fLifeSpan);
  stream.Read(m_fLifeSpanVar);
}

void NiPSysEmitter::SaveBinary(NiStream& stream) {
  NiPSysModifier::SaveBinary(stream);
  stream.Write(m_fSpeed);
  stream.Write(m_fSpeedVar);
  stream.Write(m_fDeclination);
  stream.Write(m_fDeclinationVar);
  stream.Write(m_fPlanarAngle);
  stream.Write(m_fPlanarAngleVar);
  stream.Write(m_kInitialColor);
  stream.Write(m_fRadius);
  stream.Write(m_fRadiusVar);
  stream.Write(m_fLifeSpan);
  stream.Write(m_fLifeSpanVar);
}

// The base comparison has to run before the cast. Floats are compared exactly, with no tolerance.
bool NiPSysEmitter::IsEqual(NiObject* other) {
  if (!NiPSysModifier::IsEqual(other)) return false;
  auto* e = static_cast<NiPSysEmitter*>(other);
  return m_fSpeed == e->m_fSpeed && m_fSpeedVar == e->m_fSpeedVar && m_fDeclination == e->m_fDeclination &&
         m_fDeclinationVar == e->m_fDeclinationVar && m_fPlanarAngle == e->m_fPlanarAngle &&
         m_fPlanarAngleVar == e->m_fPlanarAngleVar && m_kInitialColor.r == e->m_kInitialColor.r &&
         m_kInitialColor.g == e->m_kInitialColor.g && m_kInitialColor.b == e->m_kInitialColor.b &&
         m_kInitialColor.a == e->m_kInitialColor.a && m_fRadius == e->m_fRadius &&
         m_fRadiusVar == e->m_fRadiusVar && m_fLifeSpan == e->m_fLifeSpan && m_fLifeSpanVar == e->m_fLifeSpanVar;
}

void NiPSysEmitter::GetViewerStrings(NiViewerStringsArray* strings) {
  NiPSysModifier::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(NiFormatViewerString("--- %s ---", ms_RTTI.GetName()));
  strings->push_back(NiGetViewerString("Speed", m_fSpeed));
  strings->push_back(NiGetViewerString("Life Span", m_fLifeSpan));
}

// Derived classes call this from CreateClone and then copy their own fields. A new emitter field
// belongs here as well as in load, save and IsEqual.
void NiPSysEmitter::CopyMembers(NiPSysEmitter* clone, NiCloningProcess& process) {
  NiPSysModifier::CopyMembers(clone, process);
  clone->m_fSpeed = m_fSpeed;
  clone->m_fSpeedVar = m_fSpeedVar;
  clone->m_fDeclination = m_fDeclination;
  clone->m_fDeclinationVar = m_fDeclinationVar;
  clone->m_fPlanarAngle = m_fPlanarAngle;
  clone->m_fPlanarAngleVar = m_fPlanarAngleVar;
  clone->m_kInitialColor = m_kInitialColor;
  clone->m_fRadius = m_fRadius;
  clone->m_fRadiusVar = m_fRadiusVar;
  clone->m_fLifeSpan = m_fLifeSpan;
  clone->m_fLifeSpanVar = m_fLifeSpanVar;
}
