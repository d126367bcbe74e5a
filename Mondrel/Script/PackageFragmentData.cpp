/*
 * Checks that a package's three fragments are healthy and pairwise distinct, and copies them from
 * another fragment data object.
 */
#include "Mondrel/Script/PackageFragmentData.h"

namespace MRScript {
namespace FragmentSystem {

bool PackageFragmentData::Validate() const {
  return FragmentScriptInfo::IsHealthy(begin) && FragmentScriptInfo::IsHealthy(end) &&
         FragmentScriptInfo::IsHealthy(change) && FragmentScriptInfo::AreDistinct(begin, end) &&
         FragmentScriptInfo::AreDistinct(begin, change) && FragmentScriptInfo::AreDistinct(end, change);
}

void PackageFragmentData::CopyFrom(const BaseObjectFragmentData& other) {
  BaseObjectFragmentData::CopyFrom(other);
  // Data of another kind narrows to null, so just the base part is copied. A fragment missing in
  // the source leaves the present one standing.
  const PackageFragmentData* source = NarrowTo<PackageFragmentData>(other);
  if (source == nullptr) return;
  if (source->begin) begin = Copy(source->begin);
  if (source->end) end = Copy(source->end);
  if (source->change) change = Copy(source->change);
}

}  // namespace FragmentSystem
}  // namespace MRScript
