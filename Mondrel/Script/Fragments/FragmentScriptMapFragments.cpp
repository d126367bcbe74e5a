// FragmentScriptMap: each kind's fragments, read, replaced, reloaded from
// their source and compared with the user's edits.

#include "Mondrel/Script/Fragments/FragmentScriptMap.h"

#include "Mondrel/Script/Fragments/PackageFragmentData.h"
#include "Mondrel/Script/Fragments/PerkFragmentData.h"
#include "Mondrel/Script/Fragments/QuestFragmentData.h"
#include "Mondrel/Script/Fragments/SceneFragmentData.h"
#include "Mondrel/Script/Fragments/TopicInfoFragmentData.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"

namespace MRScript {

using FragmentSystem::BaseObjectFragmentData;
using FragmentSystem::FragmentSourceFile;
using FragmentSystem::PackageFragmentData;
using FragmentSystem::PerkFragmentData;
using FragmentSystem::PhaseFragments;
using FragmentSystem::QuestFragmentData;
using FragmentSystem::SceneFragmentData;
using FragmentSystem::StageFragments;
using FragmentSystem::TopicInfoFragmentData;

namespace {

// Narrows a record to one kind by comparing its GetFormType with Kind::kFormType, so the
// static_cast runs only on a matching record. Null and a record of another kind both give null,
// which lets callers treat "no entry" and "wrong kind" with a single test.
template <class Kind>
Kind* KindOf(BaseObjectFragmentData* data) {
  return data != nullptr && data->GetFormType() == Kind::kFormType ? static_cast<Kind*>(data) : nullptr;
}

// A loaded copy of fragment from a parsed source, or the record itself when
// the source could not be read.
FragmentScriptInfo::Pointer LoadedFragment(const FragmentScriptInfo::Pointer& fragment,
                                   const FragmentSourceFile::Pointer& source, bool parsed) {
  // This test has to come before source is dereferenced: PrepareReload leaves parsed false when
  // there is no source at all, so source may be null here. The returned pointer is then the
  // caller's own record, shared and not copied.
  if (!parsed) return fragment;
  FragmentScriptInfo::Pointer out;
  FragmentSourceFile::LoadFragment(fragment, *source, out);
  return out;
}

// Refills target from given. Since target is emptied first, given must be a separate table; the
// Set methods pass a local copy for that reason.
void LoadFragmentTable(FragmentKeyTable<uint32_t, FragmentScriptInfo::Pointer>& target,
               const FragmentKeyTable<uint32_t, FragmentScriptInfo::Pointer>& given,
               const FragmentSourceFile::Pointer& source, bool parsed) {
  target.Clear();
  for (const auto& [key, fragment] : given) target.Set(key, LoadedFragment(fragment, source, parsed));
}

// A stored slot that is null wants a null slot; a stored fragment an equal one.
bool SlotDiffers(const FragmentScriptInfo::Pointer& stored, const FragmentScriptInfo::Pointer& given) {
  // With nothing stored, only a given fragment is a difference; two null slots are equal.
  if (!stored) return bool(given);
  // The null test on given guards the dereference in Equals, and also makes a removed fragment
  // count as a difference.
  return !given || !stored->Equals(*given);
}

// Compares two keyed tables without regard to order. Equal counts plus every stored key found in
// given mean that the key sets match, so no second pass over given is needed. Stored keys 1 and 2
// against given keys 1 and 3 pass the count test, then differ because key 2 is not found.
bool TableDiffers(const FragmentKeyTable<uint32_t, FragmentScriptInfo::Pointer>& stored,
                  const FragmentKeyTable<uint32_t, FragmentScriptInfo::Pointer>& given) {
  if (stored.GetCount() != given.GetCount()) return true;
  for (const auto& [key, fragment] : stored) {
    const FragmentScriptInfo::Pointer* other = given.Find(key);
    if (other == nullptr || SlotDiffers(fragment, *other)) return true;
  }
  return false;
}

// Works like TableDiffers on the keys, then compares the begin and end slots of each phase. A null
// phase is read as one with two null slots, so null against an empty PhaseFragments is no
// difference, while a key that is missing on one side is.
bool PhasesDiffer(const FragmentKeyTable<uint32_t, PhaseFragments::Pointer>& stored,
                  const FragmentKeyTable<uint32_t, PhaseFragments::Pointer>& given) {
  if (stored.GetCount() != given.GetCount()) return true;
  for (const auto& [key, phase] : stored) {
    const PhaseFragments::Pointer* other = given.Find(key);
    if (other == nullptr) return true;
    const FragmentScriptInfo::Pointer none;
    const PhaseFragments* mine = phase.Get();
    const PhaseFragments* theirs = other->Get();
    if (SlotDiffers(mine != nullptr ? mine->begin : none, theirs != nullptr ? theirs->begin : none) ||
        SlotDiffers(mine != nullptr ? mine->end : none, theirs != nullptr ? theirs->end : none)) {
      return true;
    }
  }
  return false;
}

// Compares stage by stage and leaves the log entries to TableDiffers. A null stage stands for one
// with an empty log entry table, so the two compare equal; a stage key found on one side only is
// still a difference.
bool StagesDiffer(const FragmentKeyTable<uint32_t, StageFragments::Pointer>& stored,
                  const FragmentKeyTable<uint32_t, StageFragments::Pointer>& given) {
  if (stored.GetCount() != given.GetCount()) return true;
  const FragmentKeyTable<uint32_t, FragmentScriptInfo::Pointer> none;
  for (const auto& [key, stage] : stored) {
    const StageFragments::Pointer* other = given.Find(key);
    if (other == nullptr) return true;
    if (TableDiffers(stage ? stage->logEntries : none, *other ? (*other)->logEntries : none)) return true;
  }
  return false;
}

// Answers the difference tests when a form has no record of the right kind: there the edits differ
// only if some slot holds a fragment. The list holds addresses of the slots, so none of them may
// be null.
bool AnyFragmentGiven(std::initializer_list<const FragmentScriptInfo::Pointer*> slots) {
  for (const FragmentScriptInfo::Pointer* slot : slots) {
    if (*slot) return true;
  }
  return false;
}

}  // namespace

// ---- Get ----

bool FragmentScriptMap::GetTopicInfoFragments(uint32_t formID, FragmentPointer& begin, FragmentPointer& end) const {
  // The outputs are set to null before the lookup, so a caller that ignores a false result still
  // sees empty slots and not values from an earlier call. On success they share the stored
  // fragments, so a change made through them reaches the record.
  QXSpinLockGuard guard(&m_lock);
  begin = nullptr;
  end = nullptr;
  const auto* data = KindOf<TopicInfoFragmentData>(Find(formID));
  if (data == nullptr) return false;
  begin = data->begin;
  end = data->end;
  return true;
}

// Follows the same pattern as the topic info getter with a third slot, change. A form whose record
// is of another kind gives false and three null slots.
bool FragmentScriptMap::GetPackageFragments(uint32_t formID, FragmentPointer& begin, FragmentPointer& end,
                                            FragmentPointer& change) const {
  QXSpinLockGuard guard(&m_lock);
  begin = nullptr;
  end = nullptr;
  change = nullptr;
  const auto* data = KindOf<PackageFragmentData>(Find(formID));
  if (data == nullptr) return false;
  begin = data->begin;
  end = data->end;
  change = data->change;
  return true;
}

// Copies the table entry by entry under the lock. The caller may then add or remove keys freely
// without touching the record, although the fragments behind the pointers remain shared.
bool FragmentScriptMap::GetPerkFragments(uint32_t formID, KeyedFragments& entryPoints) const {
  QXSpinLockGuard guard(&m_lock);
  entryPoints.Clear();
  const auto* data = KindOf<PerkFragmentData>(Find(formID));
  if (data == nullptr) return false;
  for (const auto& [key, fragment] : data->entryPoints) entryPoints.Set(key, fragment);
  return true;
}

// Hands out two single slots and two tables. The phases are shared pointers too, so setting begin
// or end on a returned PhaseFragments alters the stored scene, while adding a key to the returned
// table does not.
bool FragmentScriptMap::GetSceneFragments(uint32_t formID, FragmentPointer& begin, FragmentPointer& end,
                                          KeyedFragments& actions, PhaseTable& phases) const {
  QXSpinLockGuard guard(&m_lock);
  begin = nullptr;
  end = nullptr;
  const auto* data = KindOf<SceneFragmentData>(Find(formID));
  if (data == nullptr) return false;
  begin = data->begin;
  end = data->end;
  actions.Clear();
  for (const auto& [key, fragment] : data->actions) actions.Set(key, fragment);
  phases.Clear();
  for (const auto& [key, phase] : data->phases) phases.Set(key, phase);
  return true;
}

// Copies only the outer table: each StageFragments, with its log entries, stays the stored object.
// False with an empty table means no quest record, while true with an empty table means a quest
// record without stages.
bool FragmentScriptMap::GetQuestFragments(uint32_t formID, StageTable& stages) const {
  QXSpinLockGuard guard(&m_lock);
  stages.Clear();
  const auto* data = KindOf<QuestFragmentData>(Find(formID));
  if (data == nullptr) return false;
  for (const auto& [key, stage] : data->stages) stages.Set(key, stage);
  return true;
}

// ---- Assign ----

void FragmentScriptMap::AssignTopicInfoFragments(uint32_t formID, const FragmentPointer& begin,
                                                 const FragmentPointer& end) {
  QXSpinLockGuard guard(&m_lock);
  // FindOrCreate can add an entry for a form that had none. If the entry turns out to be of
  // another kind, KindOf gives null and nothing is assigned. No source is read here, unlike in
  // SetTopicInfoFragments, so the fragments are stored just as given.
  if (auto* data = KindOf<TopicInfoFragmentData>(FindOrCreate(formID))) {
    data->begin = begin;
    data->end = end;
  }
}

// Replaces all three slots together, so a null argument clears its slot and does not mean "keep
// the old one".
void FragmentScriptMap::AssignPackageFragments(uint32_t formID, const FragmentPointer& begin,
                                               const FragmentPointer& end, const FragmentPointer& change) {
  QXSpinLockGuard guard(&m_lock);
  if (auto* data = KindOf<PackageFragmentData>(FindOrCreate(formID))) {
    data->begin = begin;
    data->end = end;
    data->change = change;
  }
}

void FragmentScriptMap::AssignPerkFragments(uint32_t formID, const KeyedFragments& entryPoints) {
  QXSpinLockGuard guard(&m_lock);
  if (auto* data = KindOf<PerkFragmentData>(FindOrCreate(formID))) {
    // The caller may pass the record's own table; the address test then skips an assignment of the
    // table to itself.
    if (&data->entryPoints != &entryPoints) data->entryPoints = entryPoints;
  }
}

// Replaces the whole scene: keys absent from actions or phases are dropped from the record. Each
// table has its own self-assignment test, since the caller may pass one stored table together with
// one new one.
void FragmentScriptMap::AssignSceneFragments(uint32_t formID, const FragmentPointer& begin,
                                             const FragmentPointer& end, const KeyedFragments& actions,
                                             const PhaseTable& phases) {
  QXSpinLockGuard guard(&m_lock);
  if (auto* data = KindOf<SceneFragmentData>(FindOrCreate(formID))) {
    data->begin = begin;
    data->end = end;
    if (&data->actions != &actions) data->actions = actions;
    if (&data->phases != &phases) data->phases = phases;
  }
}

// Replaces the stages but leaves aliasTypes alone; those change through AssignQuestAliases or a
// parsed source in SetQuestFragments.
void FragmentScriptMap::AssignQuestFragments(uint32_t formID, const StageTable& stages) {
  QXSpinLockGuard guard(&m_lock);
  if (auto* data = KindOf<QuestFragmentData>(FindOrCreate(formID))) {
    if (&data->stages != &stages) data->stages = stages;
  }
}

// Stores the aliases as a table of property names and types, not as alias pointers, so the record
// does not depend on the alias objects staying alive.
void FragmentScriptMap::AssignQuestAliases(uint32_t formID, const QuestAliases& aliases) {
  QXSpinLockGuard guard(&m_lock);
  if (auto* data = KindOf<QuestFragmentData>(FindOrCreate(formID))) {
    FragmentSourceFile::BuildAliasProperties(aliases, data->aliasTypes);
    // From here on QuestAliasesDiffer compares with this table and no longer with the quest's own
    // aliases.
    data->aliasTypesKnown = true;
  }
}

// ---- Set and reload ----

BaseObjectFragmentData* FragmentScriptMap::PrepareReload(uint32_t formID, uint32_t formType, const std::string& name,
                                                         SourcePointer& source, bool& parsed) {
  // Common first half of the Set methods: finds or creates the record, gives it the name and tries
  // to parse its source. The caller must hold m_lock. A non-null result is of formType, which is
  // what makes the callers' static_cast valid. A null result means the kind could not be created
  // or the form already has a record of another kind, whose name is then left unchanged.
  parsed = false;
  BaseObjectFragmentData* data = Find(formID);
  // Taken before scriptName is overwritten below, so that an invalid name is warned about when it
  // is new to the form and not again on each reload under the same name.
  const bool known = data != nullptr && data->scriptName == name;
  if (data == nullptr) {
    const DataPointer created = NewData(formType);
    if (!created) return nullptr;
    // The map's own pointer keeps the new record alive after created goes out of scope, so the raw
    // pointer in data stays good.
    m_fragmentData[formID] = created;
    data = created.Get();
  }
  if (data->GetFormType() != formType) return nullptr;
  data->scriptName = name;
  // A name read from a data file is kept for saving, but only a script name becomes a path.
  if (!known && !name.empty() && !IsValidScriptName(name)) WarnInvalidName(name, formID);
  source = SourceFor(name, formID);
  parsed = source && source->Parse();
  // The index is taken over only from a source that was parsed; after a failed read the record
  // keeps the one it had.
  if (parsed) data->nextFragmentIndex = source->nextFragmentIndex;
  return data;
}

void FragmentScriptMap::SetTopicInfoFragments(uint32_t formID, const std::string& name, const FragmentPointer& begin,
                                              const FragmentPointer& end) {
  QXSpinLockGuard guard(&m_lock);
  // The records are held here: the entry may be the one they came from.
  const FragmentPointer givenBegin = begin, givenEnd = end;
  SourcePointer source;
  bool parsed = false;
  // The copies above must be made before this call and the assignments below. If begin refers to
  // the record's own slot, assigning to data->begin would otherwise change the argument while it
  // is still in use.
  auto* data = static_cast<TopicInfoFragmentData*>(
      PrepareReload(formID, TopicInfoFragmentData::kFormType, name, source, parsed));
  if (data == nullptr) return;
  data->begin = LoadedFragment(givenBegin, source, parsed);
  data->end = LoadedFragment(givenEnd, source, parsed);
}

// Holds all three given fragments first, then loads each from the one source that PrepareReload
// parsed. If nothing was parsed, the given fragments themselves are stored.
void FragmentScriptMap::SetPackageFragments(uint32_t formID, const std::string& name, const FragmentPointer& begin,
                                            const FragmentPointer& end, const FragmentPointer& change) {
  QXSpinLockGuard guard(&m_lock);
  const FragmentPointer givenBegin = begin, givenEnd = end, givenChange = change;
  SourcePointer source;
  bool parsed = false;
  auto* data =
      static_cast<PackageFragmentData*>(PrepareReload(formID, PackageFragmentData::kFormType, name, source, parsed));
  if (data == nullptr) return;
  data->begin = LoadedFragment(givenBegin, source, parsed);
  data->end = LoadedFragment(givenEnd, source, parsed);
  data->change = LoadedFragment(givenChange, source, parsed);
}

void FragmentScriptMap::SetPerkFragments(uint32_t formID, const std::string& name, const KeyedFragments& entryPoints) {
  QXSpinLockGuard guard(&m_lock);
  // A copy is required because LoadFragmentTable clears data->entryPoints before reading; were
  // entryPoints that same table, every fragment would be lost.
  const KeyedFragments given = entryPoints;
  SourcePointer source;
  bool parsed = false;
  auto* data = static_cast<PerkFragmentData*>(PrepareReload(formID, PerkFragmentData::kFormType, name, source, parsed));
  if (data == nullptr) return;
  LoadFragmentTable(data->entryPoints, given, source, parsed);
}

// Copies both slots and both tables before the record is touched, since a reload may pass in the
// record's own members. Actions go through LoadFragmentTable; phases need the loop below because
// each holds two slots.
void FragmentScriptMap::SetSceneFragments(uint32_t formID, const std::string& name, const FragmentPointer& begin,
                                          const FragmentPointer& end, const KeyedFragments& actions,
                                          const PhaseTable& phases) {
  QXSpinLockGuard guard(&m_lock);
  const FragmentPointer givenBegin = begin, givenEnd = end;
  const KeyedFragments givenActions = actions;
  const PhaseTable givenPhases = phases;
  SourcePointer source;
  bool parsed = false;
  auto* data =
      static_cast<SceneFragmentData*>(PrepareReload(formID, SceneFragmentData::kFormType, name, source, parsed));
  if (data == nullptr) return;
  data->begin = LoadedFragment(givenBegin, source, parsed);
  data->end = LoadedFragment(givenEnd, source, parsed);
  LoadFragmentTable(data->actions, givenActions, source, parsed);
  data->phases.Clear();
  for (const auto& [key, phase] : givenPhases) {
    if (!parsed) {
      // Without a parsed source the phase is stored as given, even when it is null.
      data->phases.Set(key, phase);
      continue;
    }
    // A new PhaseFragments takes the loaded fragments so that the given phase, which others may
    // share, is not modified. A null phase becomes one with two empty slots, which PhasesDiffer
    // treats as equal to null.
    PhaseFragments::Pointer loaded(new PhaseFragments());
    if (phase) {
      loaded->begin = LoadedFragment(phase->begin, source, parsed);
      loaded->end = LoadedFragment(phase->end, source, parsed);
    }
    data->phases.Set(key, loaded);
  }
}

// Reloads stages in two levels: each stage gets a new StageFragments, whose log entries are then
// loaded one by one. For a stage 10 with entries 0 and 1, the record ends with key 10 holding
// those two keys and fragments loaded from the source.
void FragmentScriptMap::SetQuestFragments(uint32_t formID, const std::string& name, const StageTable& stages) {
  QXSpinLockGuard guard(&m_lock);
  const StageTable given = stages;
  SourcePointer source;
  bool parsed = false;
  auto* data = static_cast<QuestFragmentData*>(PrepareReload(formID, QuestFragmentData::kFormType, name, source, parsed));
  if (data == nullptr) return;
  data->stages.Clear();
  for (const auto& [key, stage] : given) {
    if (!parsed) {
      data->stages.Set(key, stage);
      continue;
    }
    StageFragments::Pointer* loaded = data->stages.Find(key);
    if (loaded == nullptr) {
      data->stages.Set(key, StageFragments::Pointer(new StageFragments()));
      loaded = data->stages.Find(key);
    }
    // The stage was added above before this test, so a null stage still keeps its key, with no log
    // entries.
    if (!stage) continue;
    for (const auto& [entry, fragment] : stage->logEntries) (*loaded)->logEntries.Set(entry, LoadedFragment(fragment, source, parsed));
  }
  if (parsed) {
    // A successful parse also replaces the alias properties. Otherwise aliasTypes and its flag
    // stay as they were, so QuestAliasesDiffer does not take an unread source for one without
    // aliases.
    data->aliasTypes = source->aliasProperties;
    data->aliasTypesKnown = true;
  }
}

// ---- difference tests ----

bool FragmentScriptMap::TopicInfoFragmentsDiffer(uint32_t formID, const FragmentPointer& begin,
                                                 const FragmentPointer& end) const {
  QXSpinLockGuard guard(&m_lock);
  const auto* data = KindOf<TopicInfoFragmentData>(Find(formID));
  // A form without a topic info record counts as having two empty slots, so opening and closing it
  // without a fragment is no difference.
  if (data == nullptr) return AnyFragmentGiven({&begin, &end});
  return SlotDiffers(data->begin, begin) || SlotDiffers(data->end, end);
}

bool FragmentScriptMap::PackageFragmentsDiffer(uint32_t formID, const FragmentPointer& begin,
                                               const FragmentPointer& end, const FragmentPointer& change) const {
  QXSpinLockGuard guard(&m_lock);
  const auto* data = KindOf<PackageFragmentData>(Find(formID));
  if (data == nullptr) return AnyFragmentGiven({&begin, &end, &change});
  return SlotDiffers(data->begin, begin) || SlotDiffers(data->end, end) || SlotDiffers(data->change, change);
}

bool FragmentScriptMap::SceneFragmentsDiffer(uint32_t formID, const FragmentPointer& begin, const FragmentPointer& end,
                                             const KeyedFragments& actions, const PhaseTable& phases) const {
  QXSpinLockGuard guard(&m_lock);
  const auto* data = KindOf<SceneFragmentData>(Find(formID));
  // Without a record, any key in actions or phases is a difference, even one with a null fragment.
  // That agrees with comparing against an empty table, where the counts would already differ.
  if (data == nullptr) return AnyFragmentGiven({&begin, &end}) || !actions.IsEmpty() || !phases.IsEmpty();
  return SlotDiffers(data->begin, begin) || SlotDiffers(data->end, end) || TableDiffers(data->actions, actions) ||
         PhasesDiffer(data->phases, phases);
}

bool FragmentScriptMap::PerkFragmentsDiffer(uint32_t formID, const KeyedFragments& entryPoints) const {
  QXSpinLockGuard guard(&m_lock);
  const auto* data = KindOf<PerkFragmentData>(Find(formID));
  if (data == nullptr) return !entryPoints.IsEmpty();
  return TableDiffers(data->entryPoints, entryPoints);
}

bool FragmentScriptMap::QuestFragmentsDiffer(uint32_t formID, const StageTable& stages) const {
  QXSpinLockGuard guard(&m_lock);
  const auto* data = KindOf<QuestFragmentData>(Find(formID));
  if (data == nullptr) return !stages.IsEmpty();
  return StagesDiffer(data->stages, stages);
}

// Compares by property name and type, in one of two ways: against the quest's own aliases while no
// property table is known, and against the stored table afterwards. The order of the aliases does
// not matter in either case.
bool FragmentScriptMap::QuestAliasesDiffer(uint32_t formID, const QuestAliases& aliases) const {
  QXSpinLockGuard guard(&m_lock);
  const auto* data = KindOf<QuestFragmentData>(Find(formID));
  if (data == nullptr) return !aliases.empty();
  if (!data->aliasTypesKnown) {
    // No source was read and none written yet: the aliases differ when they
    // differ from the quest's own, which the script was made with.
    const auto* quest = dynamic_cast<const QRNQuest*>(QRNForm::LookupByID(formID));
    if (quest == nullptr) return !aliases.empty();
    std::vector<const VLTBaseAlias*> own;
    for (uint32_t i = 0; i < quest->GetAliasCount(); ++i) own.push_back(quest->GetAliasAt(i));
    FragmentSourceFile::TextTable before;
    FragmentSourceFile::TextTable after;
    // Both lists pass through BuildAliasProperties so that like is compared with like. If the
    // quest's aliases give one property and the edited ones give two, the counts alone settle it.
    FragmentSourceFile::BuildAliasProperties(own, before);
    FragmentSourceFile::BuildAliasProperties(aliases, after);
    if (before.GetCount() != after.GetCount()) return true;
    for (const auto& [property, type] : after) {
      const std::string* kept = before.Find(property);
      if (kept == nullptr || !SameText(*kept, type)) return true;
    }
    return false;
  }
  // Each alias is counted as one property: three aliases against two stored properties differ at
  // once. With equal counts, one alias whose property is missing or has another type is enough.
  if (aliases.size() != data->aliasTypes.GetCount()) return true;
  for (const VLTBaseAlias* alias : aliases) {
    const std::vector<const VLTBaseAlias*> one{alias};
    FragmentSourceFile::TextTable single;
    FragmentSourceFile::BuildAliasProperties(one, single);
    for (const auto& [property, type] : single) {
      const std::string* stored = data->aliasTypes.Find(property);
      if (stored == nullptr || !SameText(*stored, type)) return true;
    }
  }
  return false;
}

}  // namespace MRScript
