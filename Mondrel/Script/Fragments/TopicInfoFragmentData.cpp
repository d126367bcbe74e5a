/*
 * Builds, checks, copies and reloads the two fragments of a topic info, begin before end. CopyFrom
 * merges slot by slot, and Reload passes both slots to the map in one call.
 */
#include "Mondrel/Script/Fragments/TopicInfoFragmentData.h"

#include "Mondrel/Script/Fragments/FragmentScriptMap.h"
#include "Mondrel/Script/Fragments/FragmentSourceFile.h"

namespace MRScript {
namespace FragmentSystem {

namespace {
// The line break puts the cast right after the function header, so that a fragment's text can use
// akSpeaker.
constexpr const char* kTopicInfoSignature = "Function %s(ObjectReference akSpeakerRef)\r\nActor akSpeaker = akSpeakerRef as Actor";
constexpr const char* kTopicInfoAutoCast = "TopicInfo __temp = self as TopicInfo\r\n%s kmyTopicInfo = __temp as %s";
}  // namespace

void TopicInfoFragmentData::BuildSource(FragmentSourceFile& source) const {
  source.ClearFragments();
  source.AddFragmentEntry(begin, kTopicInfoSignature, kTopicInfoAutoCast);
  source.AddFragmentEntry(end, kTopicInfoSignature, kTopicInfoAutoCast);
}

bool TopicInfoFragmentData::Validate() const {
  // With two slots no FunctionNames set is kept; AreDistinct compares the pair directly.
  return FragmentScriptInfo::IsHealthy(begin) && FragmentScriptInfo::IsHealthy(end) &&
         FragmentScriptInfo::AreDistinct(begin, end);
}

void TopicInfoFragmentData::CopyFrom(const BaseObjectFragmentData& other) {
  BaseObjectFragmentData::CopyFrom(other);
  const TopicInfoFragmentData* source = NarrowTo<TopicInfoFragmentData>(other);
  // No test for self-copy: no table is cleared here, so each slot would just be replaced by a copy
  // of itself.
  if (source == nullptr) return;
  if (source->begin) begin = Copy(source->begin);
  if (source->end) end = Copy(source->end);
}

void TopicInfoFragmentData::Reload(uint32_t formID, FragmentScriptMap& map) {
  // Copies first: the map empties this object before it reads them.
  const FragmentScriptInfo::Pointer keptBegin = begin;
  const FragmentScriptInfo::Pointer keptEnd = end;
  map.SetTopicInfoFragments(formID, std::string(scriptName), keptBegin, keptEnd);
}

}  // namespace FragmentSystem
}  // namespace MRScript
