/*
 * Runs one candidate out of a blender's children, the one the current match index names. The
 * running calls go to that candidate through GetCurrentMatchGenerator, which gives null when there
 * is none, and each caller handles that case. SetMatchState stores a match result handed in from
 * outside, while two events switch between playing and matching. Clone makes a separate node with
 * its own child records for one graph.
 */
#include "Platform/Havok/hkbPoseMatchingGenerator.h"

#include "Platform/Havok/hkbContext.h"
#include "Platform/Havok/hkbEventQueue.h"

int hkbPoseMatchingGenerator::GetMaxNumChildren(uint32_t flags) const {
  // Just the current candidate counts as active, unlike in the blender base, which answers the
  // full query.
  if ((flags & FLAG_ACTIVE_ONLY) != 0) return GetCurrentMatchGenerator() != nullptr ? 1 : 0;
  return hkbBlenderGenerator::GetMaxNumChildren(flags);
}

void hkbPoseMatchingGenerator::GetChildren(uint32_t flags, std::vector<hkbNode*>& out) const {
  if ((flags & FLAG_ACTIVE_ONLY) == 0) {
    hkbBlenderGenerator::GetChildren(flags, out);
    return;
  }
  if (hkbGenerator* current = GetCurrentMatchGenerator()) out.push_back(current);
}

void hkbPoseMatchingGenerator::Read(hkxMemberReader& reader) {
  hkbBlenderGenerator::Read(reader);
  // Starts as the identity rotation, in x, y, z, w order.
  float rotation[4] = {0, 0, 0, 1};
  reader.Vector4("worldFromModelRotation", rotation);
  m_worldFromModelRotation = {rotation[0], rotation[1], rotation[2], rotation[3]};
  reader.Real("blendSpeed", m_blendSpeed);
  reader.Real("minSpeedToSwitch", m_minSpeedToSwitch);
  reader.Real("minSwitchTimeNoError", m_minSwitchTimeNoError);
  reader.Real("minSwitchTimeFullError", m_minSwitchTimeFullError);
  reader.Int32("startPlayingEventId", m_startPlayingEventId);
  reader.Int32("startMatchingEventId", m_startMatchingEventId);
  reader.Int16("rootBoneIndex", m_rootBoneIndex);
  reader.Int16("otherBoneIndex", m_otherBoneIndex);
  reader.Int16("anotherBoneIndex", m_anotherBoneIndex);
  reader.Int16("pelvisIndex", m_pelvisIndex);
  reader.Int8("mode", m_mode);
}

hkbGenerator* hkbPoseMatchingGenerator::GetCurrentMatchGenerator() const {
  // The negative test comes first, since a cast to size_t would turn -1 into a huge number. An
  // index outside the list, a null child and a child without a generator all give null.
  if (m_currentMatch < 0 || size_t(m_currentMatch) >= m_children.size()) return nullptr;
  const hkbBlenderGeneratorChild* child = m_children[size_t(m_currentMatch)];
  return child != nullptr ? child->m_generator : nullptr;
}

void hkbPoseMatchingGenerator::SetMatchState(int32_t currentMatch, int32_t bestMatch, float timeSinceBetterMatch,
                                             float error, bool resetCurrentMatchLocalTime) {
  // Only stores the values; no generator is activated or deactivated here.
  m_currentMatch = currentMatch;
  m_bestMatch = bestMatch;
  m_timeSinceBetterMatch = timeSinceBetterMatch;
  m_error = error;
  m_resetCurrentMatchLocalTime = resetCurrentMatchLocalTime;
}

void hkbPoseMatchingGenerator::Activate(hkbContext& context) {
  // Without a match yet the first candidate plays.
  if (GetCurrentMatchGenerator() == nullptr && !m_children.empty()) {
    // A match that already names a generator is kept, so a state set before activation survives.
    // If the first child has no generator, the lookup below gives null and nothing is activated.
    m_currentMatch = 0;
    m_bestMatch = 0;
    m_timeSinceBetterMatch = 0;
    m_error = 0;
  }
  if (hkbGenerator* current = GetCurrentMatchGenerator()) current->Activate(context);
}

void hkbPoseMatchingGenerator::Deactivate(hkbContext& context) {
  if (hkbGenerator* current = GetCurrentMatchGenerator()) current->Deactivate(context);
}

void hkbPoseMatchingGenerator::Update(hkbContext& context, float timestep) {
  // The time builds up only while matching; in play mode it stands still, and a zero or negative
  // step adds nothing.
  if (m_mode == MODE_MATCH && timestep > 0.0f) m_timeSinceBetterMatch += timestep;
  if (hkbGenerator* current = GetCurrentMatchGenerator()) current->Update(context, timestep);
}

void hkbPoseMatchingGenerator::HandleEvent(hkbContext& context, const hkbEvent& event) {
  const int32_t id = event.GetId();
  // The node's event ids are local to its file, so they are translated before the comparison. The
  // id >= 0 test keeps a negative event id from matching a negative translated one. If both ids
  // name the same event, play wins because it is tested first.
  if (id >= 0 && id == context.ToGlobalEvent(m_startPlayingEventId)) {
    m_mode = MODE_PLAY;
    context.m_eventHandled = true;
  } else if (id >= 0 && id == context.ToGlobalEvent(m_startMatchingEventId)) {
    m_mode = MODE_MATCH;
    context.m_eventHandled = true;
  }
  // The candidate gets the event even when it has just switched the mode, so its own nodes can
  // react too.
  if (hkbGenerator* current = GetCurrentMatchGenerator()) current->HandleEvent(context, event);
}

void hkbPoseMatchingGenerator::Generate(hkbContext& context, hkbGeneratorOutput& output) {
  // With no candidate the output is cleared, so the caller does not go on with what it held
  // before.
  if (hkbGenerator* current = GetCurrentMatchGenerator()) current->Generate(context, output);
  else output.Clear();
}

float hkbPoseMatchingGenerator::GetTimeUntilEvent(const hkbContext& context) const {
  const hkbGenerator* current = GetCurrentMatchGenerator();
  return current != nullptr ? current->GetTimeUntilEvent(context) : hkbGenerator::GetTimeUntilEvent(context);
}

hkbNode* hkbPoseMatchingGenerator::Clone(hkbNodeCloner& cloner) const {
  auto* copy = new hkbPoseMatchingGenerator();
  // Handed over before any child is copied, so the graph already holds this copy when a link below
  // leads back to this node.
  cloner.Own(copy);
  // The binding set is shared with the source by reference, not duplicated.
  copy->CopyNodeBase(*this);
  copy->m_referencePoseWeightThreshold = m_referencePoseWeightThreshold;
  copy->m_blendParameter = m_blendParameter;
  copy->m_flags = m_flags;
  for (const hkbBlenderGeneratorChild* child : m_children) {
    if (child == nullptr) {
      // Null entries are kept so that a match index means the same child in the copy as in the
      // source.
      copy->m_children.push_back(nullptr);
      continue;
    }
    auto* childCopy = new hkbBlenderGeneratorChild();
    cloner.Own(childCopy);
    childCopy->m_weight = child->m_weight;
    childCopy->m_worldFromModelWeight = child->m_worldFromModelWeight;
    // Goes through the cloner so that a generator linked from several places gets one copy in the
    // new graph.
    childCopy->m_generator = static_cast<hkbGenerator*>(cloner.CloneChild(child->m_generator));
    copy->m_children.push_back(childCopy);
  }
  copy->m_worldFromModelRotation = m_worldFromModelRotation;
  copy->m_blendSpeed = m_blendSpeed;
  copy->m_minSpeedToSwitch = m_minSpeedToSwitch;
  copy->m_minSwitchTimeNoError = m_minSwitchTimeNoError;
  copy->m_minSwitchTimeFullError = m_minSwitchTimeFullError;
  copy->m_startPlayingEventId = m_startPlayingEventId;
  copy->m_startMatchingEventId = m_startMatchingEventId;
  copy->m_rootBoneIndex = m_rootBoneIndex;
  copy->m_otherBoneIndex = m_otherBoneIndex;
  copy->m_anotherBoneIndex = m_anotherBoneIndex;
  copy->m_pelvisIndex = m_pelvisIndex;
  // The mode is copied, but the match indices, error and timer are not, so the copy begins with
  // the defaults for those.
  copy->m_mode = m_mode;
  return copy;
}
