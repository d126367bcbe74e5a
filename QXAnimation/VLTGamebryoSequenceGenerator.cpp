/*
 * Times a sequence that the holder singleton plays, and queues the sequence's events as the time
 * passes them. Activate arms the node; the first Update that finds a holder and a character with a
 * behaviour starts the sequence. Update adds its step to the time before it raises events,
 * Generate gives the character's world transform with default bone values, and Deactivate stops
 * the sequence and drops the events. The time, the pending-start flag and the event list are the
 * state these calls share.
 */
#include "QXAnimation/VLTGamebryoSequenceGenerator.h"

#include <algorithm>
#include <cmath>

#include "Platform/Havok/hkMonitorStream.h"
#include "Platform/Havok/hkbCharacter.h"
#include "QXAnimation/IGamebryoSequenceGeneratorHolderSingleton.h"

void VLTGamebryoSequenceGenerator::Read(hkxMemberReader& reader) {
  hkbGenerator::Read(reader);
  if (reader.Get("pSequence", hkx::kString) != nullptr) {
    reader.String("pSequence", m_pSequence);
    m_hasSequenceName = !m_pSequence.empty();
  }
  reader.Int8("eBlendModeFunction", m_eBlendModeFunction);
  reader.Real("fPercent", m_fPercent);
}

// A percentage of 0.25 gives 0.25 as percent and 0.75 as one minus percent; 1.5 gives 1 and 0.
float VLTGamebryoSequenceGenerator::GetBlendWeight() const {
  float weight = 1.0f;
  if (m_eBlendModeFunction == BMF_PERCENT) weight = m_fPercent;
  else if (m_eBlendModeFunction == BMF_ONE_MINUS_PERCENT) weight = 1.0f - m_fPercent;
  // Written as a negated test so that a NaN percentage also ends as weight 0.
  if (!(weight > 0.0f)) return 0.0f;
  return std::min(weight, 1.0f);
}

void VLTGamebryoSequenceGenerator::Activate(hkbContext& /*context*/) {
  m_fTime = 0;
  m_bDelayedActivate = true;
}

void VLTGamebryoSequenceGenerator::Update(hkbContext& context, float timestep) {
  hkMonitorStream::TimerScope timer("TtVLTGamebryoSequenceGenerator::update");
  IGamebryoSequenceGeneratorHolderSingleton* holder = IGamebryoSequenceGeneratorHolderSingleton::Get();
  // 1-2. The sequence starts on the first update after activation.
  m_fTime += timestep;
  // Until a holder and a behaviour are there, the flag stays set and the start is tried again on
  // the next update.
  if (holder != nullptr && context.m_character != nullptr && context.m_character->GetBehavior() != nullptr &&
      m_bDelayedActivate) {
    holder->ActivateSequence(context, *this, timestep);
    m_bDelayedActivate = false;
  }
  // 3.
  float duration = 3.4028235e38f;
  if (holder == nullptr || !holder->UpdateSequence(*this, duration)) return;
  // 4. The events between the last time and this one (wrapped when looping).
  hkbEventQueue* queue = context.GetEventQueue();
  if (queue == nullptr) return;
  float previous = m_fTime - timestep;
  float current = m_fTime;
  if (m_bLooping && duration > 0.0f && std::isfinite(duration)) {
    previous = std::fmod(previous, duration);
    current = std::fmod(current, duration);
  }
  for (const Event& entry : m_events) {
    const float t = entry.m_time;
    // The span includes the previous time and excludes the current one, so an event on the border
    // of two updates is raised once. With a duration of 1 s, a step from 0.9 to 1.1 wraps to 0.9
    // and 0.1, and the second case raises the events from 0.9 on and those before 0.1.
    const bool raise = (current > previous && previous <= t && t < current) ||
                       (current < previous && (t >= previous || t < current));
    if (!raise) continue;
    // 5. The queue's own ids, where it maps them.
    int32_t id = entry.m_event.m_id;
    if (const hkbSymbolIdMap* map = queue->GetSymbolIdMap(); map != nullptr && id >= 0) id = map->GetGlobal(id);
    queue->Enqueue(hkbEvent(id, entry.m_event.GetPayload(), this));
  }
}

void VLTGamebryoSequenceGenerator::Deactivate(hkbContext& /*context*/) {
  m_fTime = kInactiveTime;
  m_bDelayedActivate = false;
  // Each payload released once, the last entry first.
  while (!m_events.empty()) m_events.pop_back();
  if (IGamebryoSequenceGeneratorHolderSingleton* holder = IGamebryoSequenceGeneratorHolderSingleton::Get())
    holder->DeactivateSequence(*this);
}

void VLTGamebryoSequenceGenerator::Generate(hkbContext& context, hkbGeneratorOutput& output) {
  hkMonitorStream::TimerScope timer("TtVLTGamebryoSequenceGenerator::generate");
  // The sequence moves every bone: the pose track has no values.
  output.SetDefaults();
  if (context.m_character != nullptr) output.m_worldFromModel = context.m_character->m_worldFromModel;
  output.m_boneCount = output.GetMaxBones();
  output.m_onFraction = 1.0f;
}

bool VLTGamebryoSequenceGenerator::IsValid(const hkbCharacter* /*character*/, std::string& error) const {
  if (m_hasSequenceName) return true;
  error = "m_pSequence is NULL (unset).";
  return false;
}

// The event list, looping flag and running sequence are not copied; the copy starts with their
// defaults.
hkbNode* VLTGamebryoSequenceGenerator::Clone(hkbNodeCloner& cloner) const {
  auto* copy = new VLTGamebryoSequenceGenerator();
  cloner.Own(copy);
  copy->CopyNodeBase(*this);
  copy->m_hasSequenceName = m_hasSequenceName;
  copy->m_pSequence = m_pSequence;
  copy->m_eBlendModeFunction = m_eBlendModeFunction;
  copy->m_fPercent = m_fPercent;
  copy->m_fTime = m_fTime;
  return copy;
}

hkbNode::BoundMember VLTGamebryoSequenceGenerator::FindBoundMember(const std::string& path) {
  if (path == "fPercent") return {&m_fPercent, BoundMember::REAL, false};
  return {};
}
