/*
 * Holds what particle modifiers have in common: a name, a place in the run order, an active flag
 * and an unowned pointer to the system they work on. Loading takes two passes: LoadBinary reads
 * the system's link id and LinkObject turns it into a pointer. Cloning also takes two: CopyMembers
 * copies the pointer as it is, then ProcessClone moves it to the cloned system.
 */
#include "Platform/Gamebryo/NiPSysModifier.h"

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiParticleSystem.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiPSysModifier::ms_RTTI("NiPSysModifier", &NiObject::ms_RTTI);

void NiPSysModifier::InitializeNewParticle(NiParticlesData*, uint16_t) {}

void NiPSysModifier::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  stream.LoadFixedString(m_kName);
  stream.Read(m_uiOrder);
  // Only the id is taken here, in its place between order and active flag, because the system may
  // not be loaded yet.
  stream.ReadWeakLinkID();
  stream.Read(m_bActive);
}

void NiPSysModifier::LinkObject(NiStream& stream) {
  // The base goes first so that link ids are used up in the order LoadBinary read them.
  NiObject::LinkObject(stream);
  m_pkTarget = stream.GetObjectFromLinkIDAs<NiParticleSystem>();
}

bool NiPSysModifier::RegisterStreamables(NiStream& stream) {
  if (!NiObject::RegisterStreamables(stream)) return false;
  stream.RegisterFixedString(m_kName);
  return true;
}

void NiPSysModifier::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  stream.SaveFixedString(m_kName);
  stream.Write(m_uiOrder);
  stream.SaveLinkID(m_pkTarget);
  stream.Write(m_bActive);
}

bool NiPSysModifier::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* modifier = static_cast<NiPSysModifier*>(other);
  // Targets are compared only by presence: equal modifiers in two scenes have different systems,
  // and comparing those would lead back here through NiParticleSystem::IsEqual.
  return m_kName == modifier->m_kName && m_uiOrder == modifier->m_uiOrder &&
         m_bActive == modifier->m_bActive && (m_pkTarget == nullptr) == (modifier->m_pkTarget == nullptr);
}

void NiPSysModifier::GetViewerStrings(NiViewerStringsArray* strings) {
  NiObject::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(NiFormatViewerString("--- %s ---", ms_RTTI.GetName()));
  strings->push_back(NiFormatViewerString("%s = %s", "Name", m_kName.Exists() ? m_kName.c_str() : "NULL"));
  strings->push_back(NiGetViewerString("Order", static_cast<unsigned int>(m_uiOrder)));
  strings->push_back(NiGetViewerString("Active", m_bActive));
}

void NiPSysModifier::CopyMembers(NiPSysModifier* clone, NiCloningProcess& process) {
  NiObject::CopyMembers(clone, process);
  clone->m_kName = m_kName;
  clone->m_uiOrder = m_uiOrder;
  clone->m_pkTarget = m_pkTarget;
  clone->m_bActive = m_bActive;
}

void NiPSysModifier::ProcessClone(NiCloningProcess& process) {
  NiObject::ProcessClone(process);
  auto* clone = static_cast<NiPSysModifier*>(process.FindClone(this));
  if (!clone) return;
  auto* systemClone = static_cast<NiParticleSystem*>(m_pkTarget ? process.FindClone(m_pkTarget) : nullptr);
  // If the system was not cloned along with the modifier, the clone keeps working on the original
  // system.
  clone->SetSystemPointer(systemClone ? systemClone : m_pkTarget);
}
