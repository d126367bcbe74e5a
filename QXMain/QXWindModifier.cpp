/*
 * Adds wind to particle velocities from one file-wide vector that SetWind replaces and Update
 * reads. A modifier keeps only its own strength, so one SetWind call affects all wind modifiers
 * from their next Update.
 */
#include "QXMain/QXWindModifier.h"

#include <cmath>

#include "Platform/Gamebryo/NiParticlesData.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI QXWindModifier::ms_RTTI("QXWindModifier", &NiPSysModifier::ms_RTTI);

namespace {
NiPoint3 g_wind;
}  // namespace

NiObject* QXWindModifier::CreateObject() { return new QXWindModifier; }

QXWindModifier::QXWindModifier() { m_uiOrder = 4000; }

void QXWindModifier::SetWind(float speed, float angle) {
  // Speed 0.5 at angle 0 gives (0, 50, 0); a quarter turn (pi/2) gives about (-50, 0, 0).
  g_wind = NiPoint3(-std::sin(angle), std::cos(angle), 0.0f) * (100.0f * speed);
}

const NiPoint3& QXWindModifier::GetWind() { return g_wind; }

void SetSceneWindVector(float strength, float angle) { QXWindModifier::SetWind(strength, angle); }

bool QXWindModifier::Update(float time, NiParticlesData* data) {
  if (!data) return true;
  NiParticleInfo* info = data->GetParticleInfo();
  NiPoint3 push = g_wind * m_fStrength;
  for (uint16_t i = 0; i < data->GetNumParticles(); ++i) {
    // The time stamp is read here but not advanced, so this must run before the particle is
    // stamped with the new time, or the step would be 0. With wind (0, 50, 0), strength 2 and a
    // step of 0.1, the velocity gains (0, 10, 0).
    float step = time - info[i].m_fLastUpdate;
    if (step < 0.0f) step = 0.0f;
    info[i].m_kVelocity += push * step;
  }
  return true;
}

void QXWindModifier::LoadBinary(NiStream& stream) {
  NiPSysModifier::LoadBinary(stream);
  stream.Read(m_fStrength);
}

void QXWindModifier::SaveBinary(NiStream& stream) {
  NiPSysModifier::SaveBinary(stream);
  stream.Write(m_fStrength);
}

bool QXWindModifier::IsEqual(NiObject* other) {
  return NiPSysModifier::IsEqual(other) && m_fStrength == static_cast<QXWindModifier*>(other)->m_fStrength;
}

void QXWindModifier::GetViewerStrings(NiViewerStringsArray* strings) {
  NiPSysModifier::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(NiFormatViewerString("--- %s ---", ms_RTTI.GetName()));
  strings->push_back(NiGetViewerString("Strength", m_fStrength));
}

NiObject* QXWindModifier::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXWindModifier;
  CopyMembers(clone, process);
  clone->m_fStrength = m_fStrength;
  return clone;
}
