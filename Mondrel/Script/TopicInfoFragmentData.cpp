/*
 * Checks and copies a begin and end fragment pair on top of what the base class copies.
 */
#include "Mondrel/Script/TopicInfoFragmentData.h"

namespace MRScript {
namespace FragmentSystem {

bool TopicInfoFragmentData::Validate() const {
  return FragmentScriptInfo::IsHealthy(begin) && FragmentScriptInfo::IsHealthy(end) &&
         FragmentScriptInfo::AreDistinct(begin, end);
}

void TopicInfoFragmentData::CopyFrom(const BaseObjectFragmentData& other) {
  BaseObjectFragmentData::CopyFrom(other);
  const TopicInfoFragmentData* source = NarrowTo<TopicInfoFragmentData>(other);
  if (source == nullptr) return;
  // A null fragment in the source skips its assignment, so the one already here stays.
  if (source->begin) begin = Copy(source->begin);
  if (source->end) end = Copy(source->end);
}

}  // namespace FragmentSystem
}  // namespace MRScript
