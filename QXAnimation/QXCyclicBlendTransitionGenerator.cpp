/*
 * Wraps a blender and steers its blend parameter through a small state machine. Activate clones
 * the blender and creates the transition effect, and Deactivate releases both. HandleEvent moves
 * from default to frozen on the freeze event, and from frozen to waiting on the cross-blend event;
 * Update then moves from waiting to blending and, once the effect is done, back to default.
 * Generate takes the effect's output while blending and the live blender's otherwise. Both
 * blenders are updated in every mode, which keeps their clips in step.
 */
#include "QXAnimation/QXCyclicBlendTransitionGenerator.h"

#include <algorithm>

#include "Platform/Havok/hkMonitorStream.h"
#include "Platform/Havok/hkbBehaviorGraph.h"
#include "Platform/Havok/hkbCharacter.h"
#include "Platform/Havok/hkbVariableBindingSet.h"
#include "QXAnimation/QXModifierRules.h"
#include "QXMain/MessageHandler.h"

namespace {

// A cross blend needs a duration strictly above this; HandleEvent and IsValid both test against
// it.
constexpr float kShortestCrossBlend = 1.1920929e-7f;

}  // namespace

QXCyclicBlendTransitionGenerator::~QXCyclicBlendTransitionGenerator() { ReleaseTransition(); }

// The IDs must go back while m_transitionOwner is still held, because the graph finds them through
// it; the plain overload then drops the objects.
void QXCyclicBlendTransitionGenerator::ReleaseTransition(hkbContext& context) {
  hkbBehaviorGraph* graph = context.m_character != nullptr ? context.m_character->GetBehavior() : nullptr;
  if (graph != nullptr && m_transitionOwner != nullptr) graph->ReleaseUniqueIds(*m_transitionOwner);
  ReleaseTransition();
}

// The transition blender is only cleared, not released, since its nodes belong to
// m_transitionOwner. Clearing the pointers makes a second call harmless.
void QXCyclicBlendTransitionGenerator::ReleaseTransition() {
  if (m_pTransitionEffect != nullptr) m_pTransitionEffect->removeReference();
  m_pTransitionEffect = nullptr;
  m_pTransitionBlenderGenerator = nullptr;
  if (m_transitionOwner != nullptr) m_transitionOwner->removeReference();
  m_transitionOwner = nullptr;
}

void QXCyclicBlendTransitionGenerator::Read(hkxMemberReader& reader) {
  hkbGenerator::Read(reader);
  m_pBlenderGenerator = reader.Link<hkbGenerator>("pBlenderGenerator");
  m_EventToFreezeBlendValue.Read(reader, "EventToFreezeBlendValue");
  m_EventToCrossBlend.Read(reader, "EventToCrossBlend");
  reader.Real("fBlendParameter", m_fBlendParameter);
  // A file without the duration takes the class record's default.
  reader.Real("fTransitionDuration", m_fTransitionDuration);
  reader.Int8("eBlendCurve", m_eBlendCurve);
}

// Counts by the same conditions GetChildren uses, so the two must change together. The transition
// blender is a child only while blending, which is why changes of mode must tell the graph that
// its active nodes changed.
int QXCyclicBlendTransitionGenerator::GetMaxNumChildren(uint32_t /*flags*/) const {
  return (m_pBlenderGenerator != nullptr ? 1 : 0) +
         (m_currentMode == MODE_BLENDING && m_pTransitionBlenderGenerator != nullptr ? 1 : 0);
}

void QXCyclicBlendTransitionGenerator::GetChildren(uint32_t /*flags*/, std::vector<hkbNode*>& out) const {
  if (m_pBlenderGenerator != nullptr) out.push_back(m_pBlenderGenerator);
  if (m_currentMode == MODE_BLENDING && m_pTransitionBlenderGenerator != nullptr) out.push_back(m_pTransitionBlenderGenerator);
}

void QXCyclicBlendTransitionGenerator::Activate(hkbContext& context) {
  m_currentMode = MODE_DEFAULT;
  // Drops what an earlier activation may have left, so that a repeated Activate does not leak the
  // old clone and effect.
  ReleaseTransition(context);
  // Null when the wrapped generator is missing or is not a blender; no clone or effect exists
  // then, so the other methods test for them.
  hkbBlenderGenerator* blender = RunningBlender();
  if (blender == nullptr) return;
  // The copy keeps the old parameter while a cross blend runs; it is
  // stepped with the live blender so their clips stay in step. Its nodes
  // take node IDs of their own from the character's graph.
  hkbNode* copy = hkbBehaviorGraph::CloneSubtree(
      blender, m_transitionOwner, context.m_character != nullptr ? context.m_character->GetBehavior() : nullptr);
  m_pTransitionBlenderGenerator = dynamic_cast<hkbBlenderGenerator*>(copy);
  if (m_pTransitionBlenderGenerator != nullptr) m_pTransitionBlenderGenerator->m_cloneState = CLONE_STATE_TEMPLATE;
  m_pTransitionEffect = new hkbBlendingTransitionEffect();
  m_pTransitionEffect->m_flags |= hkbBlendingTransitionEffect::FLAG_SYNC;
  // Set before activation so that the blender starts at the current parameter, not the one it was
  // loaded with.
  blender->m_blendParameter = m_fBlendParameter;
  blender->Activate(context);
  if (m_pTransitionBlenderGenerator != nullptr) m_pTransitionBlenderGenerator->Activate(context);
}

void QXCyclicBlendTransitionGenerator::Deactivate(hkbContext& context) {
  if (m_pBlenderGenerator != nullptr) m_pBlenderGenerator->Deactivate(context);
  // The clone is deactivated directly, not through GetChildren, which lists it only while
  // blending. This has to come before ReleaseTransition, which lets go of its nodes.
  if (m_pTransitionBlenderGenerator != nullptr) m_pTransitionBlenderGenerator->Deactivate(context);
  m_currentMode = MODE_INACTIVE;
  ReleaseTransition(context);
}

void QXCyclicBlendTransitionGenerator::Update(hkbContext& context, float timestep) {
  hkMonitorStream::TimerScope timer("TtQXCyclicBlendTransitionGenerator::update");
  hkbBlenderGenerator* blender = RunningBlender();
  // 1.
  if (m_currentMode != MODE_FROZEN && blender != nullptr) blender->m_blendParameter = m_fBlendParameter;
  if (m_pBlenderGenerator != nullptr) m_pBlenderGenerator->Update(context, timestep);
  if (m_pTransitionBlenderGenerator != nullptr) m_pTransitionBlenderGenerator->Update(context, timestep);
  // 2.
  bool finished = false;
  // Waiting ends at the first Update after the event. That same Update has just moved the live
  // blender to the new parameter, so Generate already goes through the effect and the jump is not
  // shown unblended.
  if (m_currentMode == MODE_WAITINGFORBLENDING) {
    finished = true;
  } else if (m_currentMode == MODE_BLENDING && m_pTransitionEffect != nullptr) {
    m_pTransitionEffect->UpdateTransition(timestep);
    finished = m_pTransitionEffect->IsTransitionDone();
  }
  // 3.
  if (!finished) return;
  m_currentMode = m_currentMode == MODE_WAITINGFORBLENDING ? MODE_BLENDING : MODE_DEFAULT;
  // Entering or leaving MODE_BLENDING adds or removes a child, so the graph has to rebuild its
  // active nodes.
  if (context.m_character != nullptr && context.m_character->GetBehavior() != nullptr)
    context.m_character->GetBehavior()->m_updateActiveNodes = true;
}

void QXCyclicBlendTransitionGenerator::HandleEvent(hkbContext& context, const hkbEvent& event) {
  // The live blender gets the event in any mode, before this node acts on it.
  if (m_pBlenderGenerator != nullptr) m_pBlenderGenerator->HandleEvent(context, event);
  const int32_t id = event.GetId();
  if (m_currentMode == MODE_INACTIVE) return;
  // Frozen, blending and waiting all answer to the cross-blend event alone; a freeze event has no
  // effect in them.
  if (m_currentMode != MODE_DEFAULT) {
    if (!QXModifierRules::IsEvent(context, m_EventToCrossBlend, id)) return;
    // 1.
    hkbBlenderGenerator* blender = RunningBlender();
    // Read from the live blender, not from m_fBlendParameter: while frozen the two can differ, and
    // the clone must start from the parameter now on show.
    const float current = blender != nullptr ? blender->m_blendParameter : m_fBlendParameter;
    if (m_pTransitionBlenderGenerator != nullptr) m_pTransitionBlenderGenerator->m_blendParameter = current;
    // 2.
    if (m_pTransitionEffect == nullptr || !(m_fTransitionDuration > kShortestCrossBlend)) return;
    hkbBlendingTransitionEffect& effect = *m_pTransitionEffect;
    if (m_currentMode == MODE_BLENDING) {
      // 3. Restarted while blending: from the complementary point.
      const float elapsed = (1.0f - effect.m_timeInTransition / m_fTransitionDuration) * effect.m_duration;
      effect.m_timeInTransition = elapsed;
      effect.m_timeRemaining = effect.m_duration - elapsed;
    } else {
      // 4.
      m_currentMode = MODE_WAITINGFORBLENDING;
      effect.m_duration = m_fTransitionDuration;
      // The blend runs from the clone at the old parameter to the live blender. A second event
      // while still waiting just sets the same start again.
      effect.m_toGenerator = m_pBlenderGenerator;
      effect.m_fromGenerator = m_pTransitionBlenderGenerator;
      effect.m_timeInTransition = 0;
      effect.m_timeRemaining = effect.m_duration;
    }
    context.m_flags |= hkbContext::FLAG_ACTIVE_NODES_CHANGED;
    return;
  }
  // In MODE_DEFAULT only the freeze event acts.
  if (!QXModifierRules::IsEvent(context, m_EventToFreezeBlendValue, id)) return;
  m_currentMode = MODE_FROZEN;
  context.m_flags |= hkbContext::FLAG_ACTIVE_NODES_CHANGED;
  // A parameter still bound to a variable would move the frozen blender.
  const hkbBlenderGenerator* blender = RunningBlender();
  if (blender != nullptr && blender->GetVariableBindingSet() != nullptr &&
      blender->GetVariableBindingSet()->HasBinding("blendParameter"))
    ReportWarning(WarningCategory::Animation,
                  "The blender generator, %s, pointed to by %s still has it's blend parameter still pointing to a "
                  "variable.  The cyclic blend transition generator cannot function properly and will cause visual "
                  "artifacts.",
                  blender->m_name.c_str(), m_name.c_str());
}

void QXCyclicBlendTransitionGenerator::Generate(hkbContext& context, hkbGeneratorOutput& output) {
  // The effect mixes both blenders through the generators HandleEvent gave it. While waiting, the
  // live blender is still used alone.
  if (m_currentMode == MODE_BLENDING && m_pTransitionEffect != nullptr) {
    m_pTransitionEffect->Generate(context, output);
    return;
  }
  if (m_pBlenderGenerator != nullptr) m_pBlenderGenerator->Generate(context, output);
  else output.Clear();
}

// Only the wrapped generator is asked, even during a cross blend; without one the largest float
// means no coming event.
float QXCyclicBlendTransitionGenerator::GetTimeUntilEvent(const hkbContext& context) const {
  return m_pBlenderGenerator != nullptr ? m_pBlenderGenerator->GetTimeUntilEvent(context) : 3.4028235e38f;
}

void QXCyclicBlendTransitionGenerator::GetSyncInfo(const hkbContext& context, hkbGeneratorSyncInfo& info) const {
  // Cleared first, so a node without a generator reports an empty cycle and not the caller's old
  // values.
  info = {};
  if (m_pBlenderGenerator != nullptr) m_pBlenderGenerator->GetSyncInfo(context, info);
}

bool QXCyclicBlendTransitionGenerator::IsValid(const hkbCharacter* /*character*/, std::string& error) const {
  // The tests form one chain and the first failure gives the message. Their order matters: the
  // flags are read only after the blender is known to exist. Either event is enough, as -1 marks
  // an unset ID. A duration of 1e-7 passes the test for a positive number but fails the last one.
  const hkbBlenderGenerator* blender = RunningBlender();
  if (m_pBlenderGenerator == nullptr) error = "Blender Generator not set.";
  else if (blender == nullptr) error = "Attached a non blender generator.";
  else if (!(m_fTransitionDuration > 0.0f)) error = "Please set a positive number for the duration of the blend.";
  else if (m_EventToCrossBlend.m_id == -1 && m_EventToFreezeBlendValue.m_id == -1)
    error = "Please specify a cross blend or freeze event ID.";
  else if ((blender->m_flags & hkbBlenderGenerator::FLAG_PARAMETRIC_BLEND) == 0)
    error = "Attached blender generator is not a cyclic parametric blend.";
  else if (!(m_fTransitionDuration > kShortestCrossBlend)) error = "This modifier requires at least some blend duration.";
  else
    return true;
  return false;
}

// The mode, the transition blender and the effect are not copied: the clone starts inactive and
// builds its own in Activate.
hkbNode* QXCyclicBlendTransitionGenerator::Clone(hkbNodeCloner& cloner) const {
  auto* copy = new QXCyclicBlendTransitionGenerator();
  cloner.Own(copy);
  copy->CopyNodeBase(*this);
  copy->m_pBlenderGenerator = static_cast<hkbGenerator*>(cloner.CloneChild(m_pBlenderGenerator));
  copy->m_EventToFreezeBlendValue = m_EventToFreezeBlendValue;
  copy->m_EventToCrossBlend = m_EventToCrossBlend;
  copy->m_fBlendParameter = m_fBlendParameter;
  copy->m_fTransitionDuration = m_fTransitionDuration;
  copy->m_eBlendCurve = m_eBlendCurve;
  return copy;
}

hkbNode::BoundMember QXCyclicBlendTransitionGenerator::FindBoundMember(const std::string& path) {
  // Both are inputs, hence false. A bound duration can change during a blend, while the running
  // effect keeps the m_duration it was started with.
  if (path == "fBlendParameter") return {&m_fBlendParameter, BoundMember::REAL, false};
  if (path == "fTransitionDuration") return {&m_fTransitionDuration, BoundMember::REAL, false};
  return {};
}
