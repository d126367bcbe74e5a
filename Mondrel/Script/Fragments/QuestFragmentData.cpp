/*
 * Builds, checks, copies and reloads a quest's stage fragments through two nested tables, the
 * stages and their log entries. BuildSource and Validate skip a null stage, and CopyFrom turns one
 * into an empty stage.
 */
#include "Mondrel/Script/Fragments/QuestFragmentData.h"

#include "Mondrel/Script/Fragments/FragmentScriptMap.h"
#include "Mondrel/Script/Fragments/FragmentSourceFile.h"

namespace MRScript {
namespace FragmentSystem {

namespace {
constexpr const char* kQuestSignature = "Function %s()";
constexpr const char* kQuestAutoCast = "Quest __temp = self as Quest\r\n%s kmyQuest = __temp as %s";
}  // namespace

void QuestFragmentData::BuildSource(FragmentSourceFile& source) const {
  source.aliasProperties = aliasTypes;
  source.ClearFragments();
  for (const auto& [key, stage] : stages) {
    if (!stage) continue;
    for (const auto& [entry, fragment] : stage->logEntries) source.AddFragmentEntry(fragment, kQuestSignature, kQuestAutoCast);
  }
}

bool QuestFragmentData::Validate() const {
  // One name set serves every stage, so fragments of stage 10 and stage 20 are checked against the
  // same names.
  FunctionNames names;
  for (const auto& [key, stage] : stages) {
    if (!stage) continue;
    for (const auto& [entry, fragment] : stage->logEntries) {
      if (!Check(fragment, names)) return false;
    }
  }
  return true;
}

void QuestFragmentData::CopyFrom(const BaseObjectFragmentData& other) {
  BaseObjectFragmentData::CopyFrom(other);
  const QuestFragmentData* source = NarrowTo<QuestFragmentData>(other);
  if (source == nullptr || source == this) return;
  aliasTypes = source->aliasTypes;
  // An empty aliasTypes can mean none or not known, so the flag travels with the table.
  aliasTypesKnown = source->aliasTypesKnown;
  stages.Clear();
  for (const auto& [key, stage] : source->stages) {
    // Stages are counted objects, so each gets a new StageFragments; storing the source's pointer
    // would let an edit of one quest's stage show in the other.
    StageFragments::Pointer copy(new StageFragments());
    if (stage) {
      for (const auto& [entry, fragment] : stage->logEntries) copy->logEntries.Set(entry, Copy(fragment));
    }
    stages.Set(key, copy);
  }
}

void QuestFragmentData::Reload(uint32_t formID, FragmentScriptMap& map) {
  // A copy first: the map empties this object before it reads it.
  const FragmentKeyTable<uint32_t, StageFragments::Pointer> kept = stages;
  map.SetQuestFragments(formID, std::string(scriptName), kept);
}

}  // namespace FragmentSystem
}  // namespace MRScript
