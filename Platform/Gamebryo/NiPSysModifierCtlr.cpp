/*
 * Ties an interpolator controller to one modifier of its target particle system. The modifier's
 * name is what gets saved, compared and copied; the pointer is a cached result of looking that
 * name up in the target. FindModifier refreshes the cache whenever the name or target is set and
 * once more after linking, so a change to the system's modifier list goes unnoticed until one of
 * these runs again.
 */
#include "Platform/Gamebryo/NiPSysModifierCtlr.h"

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiFloatInterpolator.h"
#include "Platform/Gamebryo/NiParticleSystem.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiPSysModifierCtlr::ms_RTTI("NiPSysModifierCtlr", &NiSingleInterpController::ms_RTTI);

NiParticleSystem* NiPSysModifierCtlr::GetSystem() const { return NiDynamicCast<NiParticleSystem>(GetTarget()); }

void NiPSysModifierCtlr::FindModifier() {
  NiParticleSystem* system = GetSystem();
  // Without a system or a name the cache is cleared, so an old modifier is not kept after the
  // target changes to something else.
  m_pkModifier = system && m_kModifierName.Exists() ? system->GetModifierByName(m_kModifierName) : nullptr;
}

void NiPSysModifierCtlr::SetModifierName(const NiFixedString& name) {
  m_kModifierName = name;
  FindModifier();
}

void NiPSysModifierCtlr::SetTarget(NiObjectNET* target) {
  // The base has to store the target first, since FindModifier reads it back through GetTarget.
  NiSingleInterpController::SetTarget(target);
  FindModifier();
}

bool NiPSysModifierCtlr::TargetIsRequiredType() const { return NiIsKindOf(&NiParticleSystem::ms_RTTI, GetTarget()); }

bool NiPSysModifierCtlr::InterpolatorIsCorrectType(NiInterpolator* interpolator, uint16_t index) const {
  // There is a single interpolator, so any index but 0 is refused, as is null.
  return index == 0 && interpolator && interpolator->IsFloatValueSupported();
}

NiInterpolator* NiPSysModifierCtlr::CreatePoseInterpolator(uint16_t) { return new NiFloatInterpolator(0.0f); }

void NiPSysModifierCtlr::LoadBinary(NiStream& stream) {
  NiSingleInterpController::LoadBinary(stream);
  stream.LoadFixedString(m_kModifierName);
}

void NiPSysModifierCtlr::PostLinkObject(NiStream& stream) {
  NiSingleInterpController::PostLinkObject(stream);
  // The lookup waits for this pass because NiParticleSystem fills its modifier list in LinkObject,
  // which may run after this controller's own.
  FindModifier();
}

bool NiPSysModifierCtlr::RegisterStreamables(NiStream& stream) {
  if (!NiSingleInterpController::RegisterStreamables(stream)) return false;
  stream.RegisterFixedString(m_kModifierName);
  return true;
}

void NiPSysModifierCtlr::SaveBinary(NiStream& stream) {
  NiSingleInterpController::SaveBinary(stream);
  stream.SaveFixedString(m_kModifierName);
}

bool NiPSysModifierCtlr::IsEqual(NiObject* other) {
  if (!NiSingleInterpController::IsEqual(other)) return false;
  // The cast is valid only once the base comparison has turned away other types. The cached
  // pointer is left out, as it differs between equal scenes.
  return m_kModifierName == static_cast<NiPSysModifierCtlr*>(other)->m_kModifierName;
}

void NiPSysModifierCtlr::GetViewerStrings(NiViewerStringsArray* strings) {
  NiSingleInterpController::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(NiFormatViewerString("--- %s ---", ms_RTTI.GetName()));
  strings->push_back(
      NiFormatViewerString("%s = %s", "Modifier Name", m_kModifierName.Exists() ? m_kModifierName.c_str() : "NULL"));
}

void NiPSysModifierCtlr::CopyMembers(NiPSysModifierCtlr* clone, NiCloningProcess& process) {
  NiSingleInterpController::CopyMembers(clone, process);
  clone->m_kModifierName = m_kModifierName;
  // Provisional: the clone shares this modifier until ProcessClone finds the cloned one.
  clone->m_pkModifier = m_pkModifier;
}

void NiPSysModifierCtlr::ProcessClone(NiCloningProcess& process) {
  NiSingleInterpController::ProcessClone(process);
  auto* clone = static_cast<NiPSysModifierCtlr*>(process.FindClone(this));
  if (!clone || !GetTarget() || !clone->GetTarget() || !m_pkModifier) return;
  auto* modifierClone = static_cast<NiPSysModifier*>(process.FindClone(m_pkModifier));
  clone->m_pkModifier = modifierClone ? modifierClone : m_pkModifier;
}
