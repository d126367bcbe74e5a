/*
 * Plays a set of named sequences, handing each one the time, and saves, links and clones them with
 * their object palette. The vector holds the counted references and sets the order, while the map
 * holds plain pointers for lookup by name. The two must change together, which AddSequence sees
 * to. Loading takes two steps: LoadBinary reads the links, and LinkObject then turns them into
 * sequences.
 */
#include "Platform/Gamebryo/NiControllerManager.h"

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiControllerManager::ms_RTTI("NiControllerManager", &NiTimeController::ms_RTTI);

NiObject* NiControllerManager::CreateObject() { return new NiControllerManager; }

bool NiControllerManager::AddSequence(NiControllerSequence* sequence) {
  if (!sequence || !sequence->GetName().Exists()) return false;
  // The map hashes and compares the address of the name, not its characters. This works because
  // names are interned, so equal names share one address. A sequence renamed after this point
  // would still be found under its old name only.
  if (m_kSequenceMap.count(sequence->GetName().c_str())) return false;
  m_kSequences.emplace_back(sequence);
  m_kSequenceMap[sequence->GetName().c_str()] = sequence;
  sequence->SetOwner(this);
  return true;
}

NiControllerSequence* NiControllerManager::GetSequenceByName(const NiFixedString& name) const {
  if (!name.Exists()) return nullptr;
  auto found = m_kSequenceMap.find(name.c_str());
  return found == m_kSequenceMap.end() ? nullptr : found->second;
}

bool NiControllerManager::ActivateSequence(const NiFixedString& name, int8_t priority, float weight) {
  NiControllerSequence* sequence = GetSequenceByName(name);
  // An unknown or empty name gives a null sequence, which ends here as false.
  return sequence && sequence->Activate(priority, weight);
}

bool NiControllerManager::DeactivateSequence(const NiFixedString& name) {
  NiControllerSequence* sequence = GetSequenceByName(name);
  if (!sequence || !sequence->IsActive()) return false;
  sequence->Deactivate();
  return true;
}

NiDefaultAVObjectPalette* NiControllerManager::GetObjectPalette() {
  if (!m_spObjectPalette) {
    // Without a target, or with one that is not a scene object, no palette is made and null is
    // returned; the next call tries again.
    NiAVObject* target = GetTarget() ? GetTarget()->IsAVObject() : nullptr;
    if (target) m_spObjectPalette = new NiDefaultAVObjectPalette(target);
  }
  return m_spObjectPalette;
}

void NiControllerManager::Update(float time) {
  // An inactive manager holds back the time from all its sequences, whatever their own state.
  if (!GetActive()) return;
  for (const NiControllerSequencePtr& sequence : m_kSequences) sequence->Update(time);
}

void NiControllerManager::LoadBinary(NiStream& stream) {
  NiTimeController::LoadBinary(stream);
  stream.Read(m_bCumulative);
  uint32_t count = stream.ReadMultipleLinkIDs();
  // Fills the list with null entries as placeholders. They last until LinkObject replaces them, so
  // Update, which does not test for null, must not run in between.
  m_kSequences.assign(count, NiControllerSequencePtr());
  stream.ReadLinkID();  // palette
}

void NiControllerManager::LinkObject(NiStream& stream) {
  NiTimeController::LinkObject(stream);
  // Links are taken in the order LoadBinary read them: the base class's, the sequences', then the
  // palette's.
  uint32_t count = stream.GetNumberOfLinkIDs();
  std::vector<NiControllerSequencePtr> sequences;
  for (uint32_t i = 0; i < count; ++i) {
    // A link that yields null is left out, so the list may end up shorter than the saved count.
    if (NiControllerSequence* sequence = stream.GetObjectFromLinkIDAs<NiControllerSequence>()) {
      sequences.emplace_back(sequence);
    }
  }
  m_kSequences.clear();
  m_kSequenceMap.clear();
  // Going through AddSequence rebuilds the map and sets the owner; it also drops a sequence that
  // has no name or repeats an earlier one.
  for (const NiControllerSequencePtr& sequence : sequences) AddSequence(sequence);
  m_spObjectPalette = stream.GetObjectFromLinkIDAs<NiDefaultAVObjectPalette>();
}

bool NiControllerManager::RegisterStreamables(NiStream& stream) {
  if (!NiTimeController::RegisterStreamables(stream)) return false;
  // A manager saved without a palette gets a default palette of its target first.
  GetObjectPalette();
  for (const NiControllerSequencePtr& sequence : m_kSequences) sequence->RegisterStreamables(stream);
  if (m_spObjectPalette) m_spObjectPalette->RegisterStreamables(stream);
  return true;
}

void NiControllerManager::SaveBinary(NiStream& stream) {
  NiTimeController::SaveBinary(stream);
  stream.Write(m_bCumulative);
  // The count comes directly before its links, as ReadMultipleLinkIDs expects on loading.
  stream.Write(static_cast<uint32_t>(m_kSequences.size()));
  for (const NiControllerSequencePtr& sequence : m_kSequences) stream.SaveLinkID(sequence);
  stream.SaveLinkID(m_spObjectPalette);
}

bool NiControllerManager::IsEqual(NiObject* other) {
  if (!NiTimeController::IsEqual(other)) return false;
  auto* manager = static_cast<NiControllerManager*>(other);
  if (m_bCumulative != manager->m_bCumulative || m_kSequences.size() != manager->m_kSequences.size()) return false;
  for (size_t i = 0; i < m_kSequences.size(); ++i) {
    // Sequences are compared position by position, so the same set in another order is unequal.
    // The palette takes no part.
    if (!m_kSequences[i]->IsEqual(manager->m_kSequences[i])) return false;
  }
  return true;
}

NiObject* NiControllerManager::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiControllerManager;
  CopyMembers(clone, process);
  clone->m_bCumulative = m_bCumulative;
  for (const NiControllerSequencePtr& sequence : m_kSequences) {
    auto* sequenceClone = static_cast<NiControllerSequence*>(sequence->CreateClone(process));
    // The clone gets its own map entries and becomes the owner of the cloned sequences.
    if (sequenceClone) clone->AddSequence(sequenceClone);
  }
  if (m_spObjectPalette) {
    // Copied only if one exists; cloning does not make a palette on demand, as saving does.
    clone->m_spObjectPalette = static_cast<NiDefaultAVObjectPalette*>(m_spObjectPalette->CreateClone(process));
  }
  return clone;
}

void NiControllerManager::ProcessClone(NiCloningProcess& process) {
  NiTimeController::ProcessClone(process);
  // Passes the second cloning step on to the same objects that CreateClone cloned, starting from
  // the sources.
  for (const NiControllerSequencePtr& sequence : m_kSequences) sequence->ProcessClone(process);
  if (m_spObjectPalette) m_spObjectPalette->ProcessClone(process);
}
