/*
 * Runs a list of modifiers over one set of particle data, and saves, links, compares and clones
 * that list. The scene update enters through UpdateDownwardPass, and UpdateSystem then hands the
 * data to the active modifiers in list order. The list has to stay in ascending order for this,
 * which AddModifier keeps up by inserting in place. Cloning takes two steps: CopyMembers makes the
 * copies and ProcessClone repoints their links.
 */
#include "Platform/Gamebryo/NiParticleSystem.h"

#include <algorithm>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiParticleSystem::ms_RTTI("NiParticleSystem", &NiGeometry::ms_RTTI);

NiObject* NiParticleSystem::CreateObject() { return new NiParticleSystem; }

NiParticlesData* NiParticleSystem::GetParticleData() const { return NiDynamicCast<NiParticlesData>(GetModelData()); }

void NiParticleSystem::AddModifier(NiPSysModifier* modifier) {
  if (!modifier) return;
  // The search finds the first modifier with a greater order, and needs the list to be ascending
  // already. Adding order 3 to 1, 3, 3, 5 puts it just before the 5, behind its equals.
  auto place = std::upper_bound(m_kModifiers.begin(), m_kModifiers.end(), modifier->GetOrder(),
                                [](uint32_t order, const NiPSysModifierPtr& item) { return order < item->GetOrder(); });
  m_kModifiers.insert(place, NiPSysModifierPtr(modifier));
  modifier->SetSystemPointer(this);
}

void NiParticleSystem::RemoveModifier(NiPSysModifier* modifier) {
  auto found = std::find(m_kModifiers.begin(), m_kModifiers.end(), modifier);
  if (found == m_kModifiers.end()) return;
  (*found)->SetSystemPointer(nullptr);
  // Erasing drops the list's reference, which may be the last one, so the system pointer is
  // cleared before this.
  m_kModifiers.erase(found);
}

NiPSysModifier* NiParticleSystem::GetModifierByName(const NiFixedString& name) const {
  for (const NiPSysModifierPtr& modifier : m_kModifiers) {
    if (modifier && modifier->GetName() == name) return modifier;
  }
  return nullptr;
}

void NiParticleSystem::UpdateSystem(float time) {
  NiParticlesData* data = GetParticleData();
  if (!data) return;
  for (const NiPSysModifierPtr& modifier : m_kModifiers) {
    // A false result skips the remaining modifiers only; the time stamps below are still written.
    // Inactive modifiers are passed over and cannot stop the update.
    if (modifier && modifier->GetActive() && !modifier->Update(time, data)) break;
  }
  // Fetched after the modifiers have run, because adding the first particle to loaded data
  // rebuilds the arrays.
  NiParticleInfo* info = data->GetParticleInfo();
  for (uint16_t i = 0; i < data->GetNumParticles(); ++i) info[i].m_fLastUpdate = time;
}

void NiParticleSystem::ResetParticleSystem() {
  for (const NiPSysModifierPtr& modifier : m_kModifiers) {
    if (modifier) modifier->Reset();
  }
  if (NiParticlesData* data = GetParticleData()) data->RemoveAllParticles();
}

void NiParticleSystem::UpdateDownwardPass(float time, bool updateControllers, uint32_t flags) {
  if (updateControllers) UpdateControllers(time);
  UpdateWorldDataFromScene(flags);
  UpdateSystem(time);
  // Comes last because the modifiers may have moved, added or removed particles.
  UpdateWorldBound();
}

void NiParticleSystem::LoadBinary(NiStream& stream) {
  NiGeometry::LoadBinary(stream);
  stream.Read(m_bWorldSpace);
  stream.ReadMultipleLinkIDs();
}

void NiParticleSystem::LinkObject(NiStream& stream) {
  NiGeometry::LinkObject(stream);
  uint32_t count = stream.GetNumberOfLinkIDs();
  m_kModifiers.clear();
  for (uint32_t i = 0; i < count; ++i) {
    NiPSysModifier* modifier = stream.GetObjectFromLinkIDAs<NiPSysModifier>();
    // Links that give no modifier are dropped. The rest keep their saved order without a sort, so
    // AddModifier's search depends on the file being in ascending order.
    if (modifier) m_kModifiers.emplace_back(modifier);
  }
}

bool NiParticleSystem::RegisterStreamables(NiStream& stream) {
  if (!NiGeometry::RegisterStreamables(stream)) return false;
  for (const NiPSysModifierPtr& modifier : m_kModifiers) {
    // The result is ignored, so one modifier returning false does not keep the others from
    // registering.
    if (modifier) modifier->RegisterStreamables(stream);
  }
  return true;
}

void NiParticleSystem::SaveBinary(NiStream& stream) {
  NiGeometry::SaveBinary(stream);
  stream.Write(m_bWorldSpace);
  stream.Write(static_cast<uint32_t>(m_kModifiers.size()));
  for (const NiPSysModifierPtr& modifier : m_kModifiers) stream.SaveLinkID(modifier);
}

bool NiParticleSystem::IsEqual(NiObject* other) {
  if (!NiGeometry::IsEqual(other)) return false;
  auto* system = static_cast<NiParticleSystem*>(other);
  if (m_bWorldSpace != system->m_bWorldSpace || m_kModifiers.size() != system->m_kModifiers.size()) return false;
  for (size_t i = 0; i < m_kModifiers.size(); ++i) {
    // Modifiers are compared pair by pair in list order, and a null entry equals only another
    // null.
    if (!m_kModifiers[i] || !system->m_kModifiers[i]) {
      if (m_kModifiers[i] != system->m_kModifiers[i]) return false;
      continue;
    }
    if (!m_kModifiers[i]->IsEqual(system->m_kModifiers[i])) return false;
  }
  return true;
}

void NiParticleSystem::GetViewerStrings(NiViewerStringsArray* strings) {
  NiGeometry::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(NiFormatViewerString("--- %s ---", ms_RTTI.GetName()));
  strings->push_back(NiGetViewerString("World Space", m_bWorldSpace));
  strings->push_back(NiGetViewerString("Modifiers", static_cast<unsigned int>(m_kModifiers.size())));
  strings->push_back(NiFormatViewerString("%s = %g", "LODEmitScale", m_fLODEmitScale));
  strings->push_back(NiFormatViewerString("%s = %g", "LODSizeScale", m_fLODSizeScale));
}

NiObject* NiParticleSystem::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiParticleSystem;
  CopyMembers(clone, process);
  return clone;
}

void NiParticleSystem::CopyMembers(NiParticleSystem* clone, NiCloningProcess& process) {
  NiGeometry::CopyMembers(clone, process);
  clone->m_fLODEmitScale = m_fLODEmitScale;
  clone->m_fPreviousLODEmitScale = m_fPreviousLODEmitScale;
  clone->m_fLODSizeScale = m_fLODSizeScale;
  // Particles belong to one system: the clone gets its own data.
  if (NiParticlesData* data = GetParticleData()) {
    NiObject* dataClone = process.FindClone(data);
    // Cloned here only if the process has no clone of the data yet, so one cloning does not make
    // two copies.
    if (!dataClone) dataClone = data->CreateClone(process);
    if (auto* particles = NiDynamicCast<NiParticlesData>(dataClone)) clone->SetModelData(particles);
  }
  clone->m_bWorldSpace = m_bWorldSpace;
  for (const NiPSysModifierPtr& modifier : m_kModifiers) {
    if (!modifier) continue;
    auto* modifierClone = static_cast<NiPSysModifier*>(modifier->CreateClone(process));
    // Appending keeps the source's order. The new modifier may still point at the source system
    // until ProcessClone runs.
    if (modifierClone) clone->m_kModifiers.emplace_back(modifierClone);
  }
}

void NiParticleSystem::ProcessClone(NiCloningProcess& process) {
  NiGeometry::ProcessClone(process);
  for (const NiPSysModifierPtr& modifier : m_kModifiers) {
    if (modifier) modifier->ProcessClone(process);
  }
  if (NiGeometryData* data = GetModelData()) data->ProcessClone(process);
}
