/*
 * Validates and copies the fragments of a scene: its begin and end, its actions and its phases. A
 * single name set is passed through all of these checks, so names are compared across the scene
 * and not within one group.
 */
#include "Mondrel/Script/SceneFragmentData.h"

namespace MRScript {
namespace FragmentSystem {

bool SceneFragmentData::Validate() const {
  FunctionNames names;
  if (!Check(begin, names) || !Check(end, names)) return false;
  for (const auto& [index, fragment] : actions) {
    if (!Check(fragment, names)) return false;
  }
  for (const auto& [index, phase] : phases) {
    if (!phase) continue;
    // The two fragments of a phase are compared with each other before either name joins the
    // scene-wide set.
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
  if (source == nullptr || source == this) return;
  if (source->begin) begin = Copy(source->begin);
  if (source->end) end = Copy(source->end);
  actions.Clear();
  for (const auto& [index, fragment] : source->actions) actions.Set(index, Copy(fragment));
  phases.Clear();
  for (const auto& [index, phase] : source->phases) {
    PhaseFragments::Pointer copy(new PhaseFragments());
    // A null phase in the source becomes an empty one here, so its index is kept.
    if (phase) {
      copy->begin = Copy(phase->begin);
      copy->end = Copy(phase->end);
    }
    phases.Set(index, copy);
  }
}

}  // namespace FragmentSystem
}  // namespace MRScript
