/*
 * Handles a scene's fragments in a fixed sequence: begin, end, actions, then phases. BuildSource
 * emits them and Validate checks them in that order, both passing over null phases. CopyFrom
 * merges begin and end but rebuilds the two tables, and Reload hands everything back to the map
 * under the form ID.
 */
#include "Mondrel/Script/Fragments/SceneFragmentData.h"

#include "Mondrel/Script/Fragments/FragmentScriptMap.h"
#include "Mondrel/Script/Fragments/FragmentSourceFile.h"

namespace MRScript {
namespace FragmentSystem {

namespace {
constexpr const char* kSceneSignature = "Function %s()";
constexpr const char* kSceneAutoCast = "Scene __temp = self as Scene\r\n%s kmyScene = __temp as %s";
}  // namespace

void SceneFragmentData::BuildSource(FragmentSourceFile& source) const {
  source.ClearFragments();
  source.AddFragmentEntry(begin, kSceneSignature, kSceneAutoCast);
  source.AddFragmentEntry(end, kSceneSignature, kSceneAutoCast);
  for (const auto& [index, fragment] : actions) {
    // Actions have a signature of their own because their function takes the alias as a parameter;
    // the other scene fragments take none.
    source.AddFragmentEntry(fragment, "Function %s(ReferenceAlias akAlias)", kSceneAutoCast);
  }
  for (const auto& [index, phase] : phases) {
    if (!phase) continue;
    source.AddFragmentEntry(phase->begin, kSceneSignature, kSceneAutoCast);
    source.AddFragmentEntry(phase->end, kSceneSignature, kSceneAutoCast);
  }
}

bool SceneFragmentData::Validate() const {
  FunctionNames names;
  if (!Check(begin, names) || !Check(end, names)) return false;
  for (const auto& [index, fragment] : actions) {
    if (!Check(fragment, names)) return false;
  }
  for (const auto& [index, phase] : phases) {
    if (!phase) continue;
    // A phase passes when both fragments are healthy, the two are distinct, and both are accepted
    // by the name set shared with begin, end and the actions; a failed Add fails the whole scene.
    if (!FragmentScriptInfo::IsHealthy(phase->begin) || !FragmentScriptInfo::IsHealthy(phase->end) ||
        !FragmentScriptInfo::AreDistinct(phase->begin, phase->end) || !names.Add(phase->begin) ||
        !names.Add(phase->end)) {
      return false;
    }
  }
  return true;
}

void SceneFragmentData::CopyFrom(const BaseObjectFragmentData& other) {
  BaseObjectFragmentData::CopyFrom(other);
  const SceneFragmentData* source = NarrowTo<SceneFragmentData>(other);
  // The tables are cleared below, so copying from itself would lose them.
  if (source == nullptr || source == this) return;
  if (source->begin) begin = Copy(source->begin);
  if (source->end) end = Copy(source->end);
  actions.Clear();
  for (const auto& [index, fragment] : source->actions) actions.Set(index, Copy(fragment));
  phases.Clear();
  for (const auto& [index, phase] : source->phases) {
    // A null phase becomes an empty PhaseFragments, so its index stays in the table.
    PhaseFragments::Pointer copy(new PhaseFragments());
    if (phase) {
      copy->begin = Copy(phase->begin);
      copy->end = Copy(phase->end);
    }
    phases.Set(index, copy);
  }
}

void SceneFragmentData::Reload(uint32_t formID, FragmentScriptMap& map) {
  // Copies first: the map empties this object before it reads them.
  const FragmentScriptInfo::Pointer keptBegin = begin;
  const FragmentScriptInfo::Pointer keptEnd = end;
  const FragmentKeyTable<uint32_t, FragmentScriptInfo::Pointer> keptActions = actions;
  const FragmentKeyTable<uint32_t, PhaseFragments::Pointer> keptPhases = phases;
  map.SetSceneFragments(formID, std::string(scriptName), keptBegin, keptEnd, keptActions, keptPhases);
}

}  // namespace FragmentSystem
}  // namespace MRScript
