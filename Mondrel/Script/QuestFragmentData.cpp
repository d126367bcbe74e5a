/*
 * Validates the fragments attached to a quest's stages and rebuilds them stage by stage when one
 * data object is copied from another.
 */
#include "Mondrel/Script/QuestFragmentData.h"

namespace MRScript {
namespace FragmentSystem {

bool QuestFragmentData::Validate() const {
  // One set serves all stages, so function names are checked across the whole quest.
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
  // A self-copy must stop here, because stages.Clear() would empty the source before it is read.
  if (source == nullptr || source == this) return;
  aliasTypes = source->aliasTypes;
  stages.Clear();
  for (const auto& [key, stage] : source->stages) {
    StageFragments::Pointer copy(new StageFragments());
    if (stage) {
      for (const auto& [entry, fragment] : stage->logEntries) copy->logEntries.Set(entry, Copy(fragment));
    }
    stages.Set(key, copy);
  }
}

}  // namespace FragmentSystem
}  // namespace MRScript
