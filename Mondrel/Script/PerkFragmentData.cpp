/*
 * Checks a perk's keyed entry point fragments against one shared set of function names, and copies
 * them between objects.
 */
#include "Mondrel/Script/PerkFragmentData.h"

namespace MRScript {
namespace FragmentSystem {

bool PerkFragmentData::Validate() const {
  FunctionNames names;
  for (const auto& [key, fragment] : entryPoints) {
    if (!Check(fragment, names)) return false;
  }
  return true;
}

void PerkFragmentData::CopyFrom(const BaseObjectFragmentData& other) {
  BaseObjectFragmentData::CopyFrom(other);
  const PerkFragmentData* source = NarrowTo<PerkFragmentData>(other);
  // Copying onto itself must stop here, since Clear would empty the source too.
  if (source == nullptr || source == this) return;
  entryPoints.Clear();
  for (const auto& [key, fragment] : source->entryPoints) entryPoints.Set(key, Copy(fragment));
}

}  // namespace FragmentSystem
}  // namespace MRScript
