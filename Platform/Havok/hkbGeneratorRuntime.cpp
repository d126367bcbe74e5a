// Running a behaviour graph: activation, update, event handling and pose
// generation of the node kinds the editor reads. One character's graph is a
// clone (hkbBehaviorGraph::Clone), so the running state kept in the nodes
// belongs to that character.

#include <algorithm>
#include <cmath>

#include "Platform/Havok/hkbBehaviorGraph.h"
#include "Platform/Havok/hkbBehaviorReferenceGenerator.h"
#include "Platform/Havok/hkbBlenderGenerator.h"
#include "Platform/Havok/hkbCharacter.h"
#include "Platform/Havok/hkbClipGenerator.h"
#include "Platform/Havok/hkbContext.h"
#include "Platform/Havok/hkbManualSelectorGenerator.h"
#include "Platform/Havok/hkbModifierGenerator.h"
#include "Platform/Havok/hkbPoseBlend.h"
#include "Platform/Havok/hkbStateMachine.h"

namespace {

// Answer for "no event ahead". As the largest finite float it loses to any real time in std::min,
// so callers can fold several answers together without a special case.
constexpr float kNoEvent = 3.4028235e38f;

// Makes graph the context's current graph while it lives.
class GraphScope {
 public:
  // The previous graph is remembered so that scopes nest: a referenced behaviour run inside its
  // parent graph makes itself current, and the parent is current again when the call returns.
  // Event ids are translated through the current graph, so a wrong one here would raise or match
  // the wrong events.
  GraphScope(hkbContext& context, const hkbBehaviorGraph* graph) : m_context(context), m_previous(context.m_graph) {
    context.m_graph = graph;
  }
  ~GraphScope() { m_context.m_graph = m_previous; }
  GraphScope(const GraphScope&) = delete;
  GraphScope& operator=(const GraphScope&) = delete;

 private:
  hkbContext& m_context;
  const hkbBehaviorGraph* m_previous;
};

// Null when the context has no character or the character no setup. A non-null answer therefore
// proves that both exist, which the clip's Generate relies on.
const hkaSkeleton* SkeletonOf(const hkbContext& context) {
  const hkbCharacterSetup* setup = context.m_character != nullptr ? context.m_character->GetSetup() : nullptr;
  return setup != nullptr ? setup->GetAnimationSkeleton() : nullptr;
}

// An output of the same size as model, for a child's pose.
hkbGeneratorOutput SizedLike(const hkbGeneratorOutput& model) {
  // The new output has no tracks and an on-fraction of 0, so it stays invalid until a generator
  // fills it.
  return hkbGeneratorOutput(model.GetMaxBones(), model.GetRagdollBones(), model.GetAttributeCount(),
                            int32_t(model.m_floatSlots.size()));
}

// out := a blended towards b by weight, over the bones either has.
void BlendOutputs(const hkbGeneratorOutput& a, const hkbGeneratorOutput& b, float weight, hkbGeneratorOutput& out) {
  // An invalid side has no usable pose, so the other is taken whole instead of being faded against
  // nothing. When both are invalid, out becomes b and is invalid too.
  if (!a.IsValid()) {
    out = b;
    return;
  }
  if (!b.IsValid()) {
    out = a;
    return;
  }
  // The blend is built in a separate output because callers pass the same object as out and as a
  // or b; writing in place would overwrite input still to be read.
  hkbGeneratorOutput result = SizedLike(out);
  result.BlendTracks(a, b, weight);
  // With bone counts of 20 and 30 the walk covers 30 bones, cut to what the result can hold.
  const int32_t bones = std::min(std::max(a.m_boneCount, b.m_boneCount), result.GetMaxBones());
  for (int32_t i = 0; i < bones; ++i) {
    const size_t bone = size_t(i);
    const bool inA = i < a.m_boneCount && a.m_boneValid[bone] != 0;
    const bool inB = i < b.m_boneCount && b.m_boneValid[bone] != 0;
    // Weight applies only to a bone both sides have. A bone of one side alone is copied at full
    // strength, whatever the weight, and one that neither has is marked invalid.
    if (inA && inB) result.m_pose[bone] = hkbBlendTransform(a.m_pose[bone], b.m_pose[bone], weight);
    else if (inA) result.m_pose[bone] = a.m_pose[bone];
    else if (inB) result.m_pose[bone] = b.m_pose[bone];
    result.m_boneValid[bone] = (inA || inB) ? 1 : 0;
  }
  result.m_boneCount = bones;
  out = std::move(result);
}

void HandleChild(hkbContext& context, hkbNode* child, const hkbEvent& event) {
  if (child != nullptr) child->HandleEvent(context, event);
}

}  // namespace

// ---- context ----

hkbEventQueue* hkbContext::GetEventQueue() const {
  // A queue set on the context takes precedence over the character's own; without either the
  // answer is null and raised events are dropped.
  if (m_eventQueue != nullptr) return m_eventQueue;
  return m_character != nullptr ? &m_character->m_eventQueue : nullptr;
}

// Nodes store event ids numbered by their own graph, while queued events carry global ids. Without
// a current graph or a map the id passes through unchanged.
int32_t hkbContext::ToGlobalEvent(int32_t localId) const {
  const hkbSymbolIdMap* map = m_graph != nullptr ? m_graph->GetEventIdMap() : nullptr;
  return map != nullptr ? map->GetGlobal(localId) : localId;
}

void hkbContext::RaiseLocalEvent(int32_t localId, hkReferencedObject* payload, const hkbNode* sender) const {
  const int32_t id = ToGlobalEvent(localId);
  // An id that maps to a negative number stands for no event and is not queued.
  if (hkbEventQueue* queue = GetEventQueue(); queue != nullptr && id >= 0) queue->Enqueue(hkbEvent(id, payload, sender));
}

void hkbGenerator::Generate(hkbContext& /*context*/, hkbGeneratorOutput& output) { output.Clear(); }

// ---- behaviour graph ----

namespace {

// Calls visit on every node below root (root included) once, depth first,
// through the children under flags, until visit answers true; that node, or null.
template <class Visit>
hkbNode* FindGraphNode(hkbNode* root, uint32_t flags, Visit visit) {
  // The pending list is used as a stack, so the children added last are visited first.
  std::vector<hkbNode*> pending{root};
  std::vector<const hkbNode*> seen;
  while (!pending.empty()) {
    hkbNode* node = pending.back();
    pending.pop_back();
    // A node may hang below several parents. The seen list keeps it from being visited twice and
    // also ends the walk if links form a loop. It is searched linearly, so the cost grows with the
    // square of the node count.
    if (node == nullptr || std::find(seen.begin(), seen.end(), node) != seen.end()) continue;
    seen.push_back(node);
    // A match ends the walk before the node's children are collected.
    if (visit(*node)) return node;
    node->GetChildren(flags, pending);
  }
  return nullptr;
}

// The character's graph copies its variables into the bound members of its
// active nodes (toVariables false) or their outputs back (true).
void CopyBoundVariables(hkbContext& context, const hkbBehaviorGraph& graph, bool toVariables) {
  hkbBehaviorGraph* values = context.m_character != nullptr ? context.m_character->GetBehavior() : nullptr;
  // Only the character's own behaviour holds the variable values. For a referenced behaviour the
  // call does nothing; nodes below it are covered when the character's graph makes its walk, as
  // far as that walk reaches them.
  if (values != &graph || !graph.m_hasVariableBindings) return;
  // The visitor answers false throughout, so the search never stops early and serves as a plain
  // walk over the active nodes.
  FindGraphNode(graph.m_rootGenerator, hkbNode::FLAG_ACTIVE_ONLY, [values, toVariables](hkbNode& node) {
    if (node.GetVariableBindingSet() != nullptr) {
      if (toVariables) node.CopyMembersToVariables(*values);
      else node.CopyVariablesToMembers(*values);
    }
    return false;
  });
}

}  // namespace

void hkbBehaviorGraph::Activate(hkbContext& context) {
  GraphScope scope(context, this);
  m_isActive = true;
  // Variables go into the nodes before activation, so that nodes start from current values, and
  // the nodes' results go back afterwards. Update keeps the same order around its own call.
  CopyBoundVariables(context, *this, false);
  if (m_rootGenerator != nullptr) m_rootGenerator->Activate(context);
  CopyBoundVariables(context, *this, true);
}

void hkbBehaviorGraph::Deactivate(hkbContext& context) {
  GraphScope scope(context, this);
  // A graph that is not active leaves its root alone, so a second Deactivate does not reach the
  // nodes again.
  if (m_isActive && m_rootGenerator != nullptr) m_rootGenerator->Deactivate(context);
  m_isActive = false;
}

void hkbBehaviorGraph::Update(hkbContext& context, float timestep) {
  GraphScope scope(context, this);
  if (!m_isActive || m_rootGenerator == nullptr) return;
  // The request is answered before variables are copied and nodes run, so one made since the last
  // update is cleared here once.
  if (m_updateActiveNodes) UpdateActiveNodes(context);
  // Inputs are copied in before the nodes advance and outputs copied back after. Swapping the two
  // would overwrite variables set since the last update with the nodes' old member values.
  CopyBoundVariables(context, *this, false);
  m_rootGenerator->Update(context, timestep);
  CopyBoundVariables(context, *this, true);
}

// An inactive graph swallows the event without passing it on.
void hkbBehaviorGraph::HandleEvent(hkbContext& context, const hkbEvent& event) {
  GraphScope scope(context, this);
  if (m_isActive) HandleChild(context, m_rootGenerator, event);
}

// An inactive or rootless graph clears the output, so the caller gets an invalid pose, not
// leftovers from an earlier one.
void hkbBehaviorGraph::Generate(hkbContext& context, hkbGeneratorOutput& output) {
  GraphScope scope(context, this);
  if (m_isActive && m_rootGenerator != nullptr) m_rootGenerator->Generate(context, output);
  else output.Clear();
}

// The scope matters here because the change can come from outside Update: the nodes and listeners
// it reaches need this graph as the current one.
void hkbBehaviorGraph::SetStateOfStateMachine(hkbContext& context, hkbStateMachine& machine, int32_t stateId) {
  GraphScope scope(context, this);
  machine.SetState(context, stateId);
  // The set of running nodes may have changed, so the next Update is asked for a refresh.
  m_updateActiveNodes = true;
}

void hkbBehaviorGraph::UpdateActiveNodes(hkbContext& /*context*/) {
  // The running nodes are collected by each walk from the root (nothing is
  // cached), so a refresh only answers the request.
  m_updateActiveNodes = false;
}

// Has to run once the nodes are linked, since it walks the tree from the root. It decides whether
// the graph keeps global transition data, which in turn decides how FindStateMachine looks
// machines up.
void hkbBehaviorGraph::PrepareAfterLinking() {
  // Referenced behaviours' machines count: their wildcards are the project's too.
  const bool hasWildcards = FindGraphNode(m_rootGenerator, 0, [](hkbNode& node) {
                              const auto* machine = dynamic_cast<const hkbStateMachine*>(&node);
                              // One machine with a wildcard is enough, so the walk stops at the
                              // first.
                              return machine != nullptr && !machine->m_wildcardTransitions.empty();
                            }) != nullptr;
  if (hasWildcards) m_globalTransitionData = std::make_unique<GlobalTransitionData>();
  else m_globalTransitionData.reset();
}

hkbStateMachine* hkbBehaviorGraph::FindStateMachine(int16_t nodeId) const {
  // With global transition data the id map alone answers, and an id missing from it gives null
  // without a walk through the tree.
  if (m_globalTransitionData != nullptr) {
    const auto& machines = m_globalTransitionData->m_stateMachineIdMap;
    const auto found = machines.find(nodeId);
    return found != machines.end() ? found->second : nullptr;
  }
  return static_cast<hkbStateMachine*>(
      FindGraphNode(m_rootGenerator, hkbNode::FLAG_IGNORE_REFERENCED_BEHAVIORS, [nodeId](hkbNode& node) {
        // Both tests are needed: the type test passes over another kind of node with the same id
        // and makes the static_cast of the result valid.
        return node.m_id == nodeId && dynamic_cast<hkbStateMachine*>(&node) != nullptr;
      }));
}

float hkbBehaviorGraph::GetTimeUntilEvent(const hkbContext& context) const {
  // The const query sets no current graph, unlike the calls that run nodes.
  return m_isActive && m_rootGenerator != nullptr ? m_rootGenerator->GetTimeUntilEvent(context) : kNoEvent;
}

// ---- behaviour reference ----

void hkbBehaviorReferenceGenerator::Activate(hkbContext& context) {
  // The referenced graph makes itself current for the length of the call, so its nodes translate
  // event ids by their own map and not by the parent's.
  if (m_behavior != nullptr) m_behavior->Activate(context);
}
void hkbBehaviorReferenceGenerator::Deactivate(hkbContext& context) {
  if (m_behavior != nullptr) m_behavior->Deactivate(context);
}
void hkbBehaviorReferenceGenerator::Update(hkbContext& context, float timestep) {
  if (m_behavior != nullptr) m_behavior->Update(context, timestep);
}
void hkbBehaviorReferenceGenerator::HandleEvent(hkbContext& context, const hkbEvent& event) {
  // The graph is itself a node, so it goes through the same null-checked path as any child.
  HandleChild(context, m_behavior, event);
}
void hkbBehaviorReferenceGenerator::Generate(hkbContext& context, hkbGeneratorOutput& output) {
  // A reference without a behaviour yields an invalid output, which a blend above it then ignores.
  if (m_behavior != nullptr) m_behavior->Generate(context, output);
  else output.Clear();
}
float hkbBehaviorReferenceGenerator::GetTimeUntilEvent(const hkbContext& context) const {
  return m_behavior != nullptr ? m_behavior->GetTimeUntilEvent(context) : kNoEvent;
}

// ---- modifier generator ----
// The modifier runs alongside its generator: activated after it, updated
// after it, deactivated before it; an enabled modifier changes the pose.

void hkbModifierGenerator::Activate(hkbContext& context) {
  // The modifier is activated whether enabled or not, so m_enable can be switched on later without
  // a separate activation. Deactivate is just as unconditional.
  if (m_generator != nullptr) m_generator->Activate(context);
  if (m_modifier != nullptr) m_modifier->Activate(context);
}
void hkbModifierGenerator::Deactivate(hkbContext& context) {
  if (m_modifier != nullptr) m_modifier->Deactivate(context);
  if (m_generator != nullptr) m_generator->Deactivate(context);
}
void hkbModifierGenerator::Update(hkbContext& context, float timestep) {
  if (m_generator != nullptr) m_generator->Update(context, timestep);
  if (m_modifier != nullptr && m_modifier->m_enable) {
    // The sync info starts at frequency 0, so without a generator the modifier is told that there
    // is no cycle.
    hkbGeneratorSyncInfo sync;
    if (m_generator != nullptr) m_generator->GetSyncInfo(context, sync);
    // The modifier gets the generator's cycle before its own update, and after the generator has
    // already advanced by this timestep.
    m_modifier->HandleChildSyncInfo(context, sync);
    m_modifier->Update(context, timestep);
  }
}
void hkbModifierGenerator::HandleEvent(hkbContext& context, const hkbEvent& event) {
  // The modifier sees an event before the generator does, and both get it: nothing here stops the
  // event after the modifier.
  if (m_modifier != nullptr && m_modifier->m_enable) m_modifier->HandleEvent(context, event);
  HandleChild(context, m_generator, event);
}
void hkbModifierGenerator::Generate(hkbContext& context, hkbGeneratorOutput& output) {
  if (m_generator != nullptr) m_generator->Generate(context, output);
  else output.Clear();
  // The modifier edits the pose in place, so the generator has to write it first. It runs on a
  // cleared output too when there is no generator.
  if (m_modifier != nullptr && m_modifier->m_enable) m_modifier->Modify(context, output);
}
// Only the generator's events are counted; the modifier is not asked.
float hkbModifierGenerator::GetTimeUntilEvent(const hkbContext& context) const {
  return m_generator != nullptr ? m_generator->GetTimeUntilEvent(context) : kNoEvent;
}

// ---- manual selector ----

namespace {
// Picks the child by the current index, clamped into the list: of three generators, index 5 picks
// the last and -1 the first. The result is null for an empty list or an empty slot, and each
// caller checks for that.
hkbGenerator* SelectedGenerator(const hkbManualSelectorGenerator& selector) {
  if (selector.m_generators.empty()) return nullptr;
  const int index = std::clamp<int>(selector.m_currentGeneratorIndex, 0, int(selector.m_generators.size()) - 1);
  return selector.m_generators[size_t(index)];
}
}  // namespace

void hkbManualSelectorGenerator::Activate(hkbContext& context) {
  // The selection is taken over at activation. The other methods go by the current index, so
  // changing the selected index alone does not send Update or Deactivate to a generator that was
  // never activated.
  m_currentGeneratorIndex = m_selectedGeneratorIndex;
  if (hkbGenerator* generator = SelectedGenerator(*this)) generator->Activate(context);
}
void hkbManualSelectorGenerator::Deactivate(hkbContext& context) {
  if (hkbGenerator* generator = SelectedGenerator(*this)) generator->Deactivate(context);
}
void hkbManualSelectorGenerator::Update(hkbContext& context, float timestep) {
  if (hkbGenerator* generator = SelectedGenerator(*this)) generator->Update(context, timestep);
}
// Only the chosen generator hears the event.
void hkbManualSelectorGenerator::HandleEvent(hkbContext& context, const hkbEvent& event) {
  HandleChild(context, SelectedGenerator(*this), event);
}
void hkbManualSelectorGenerator::Generate(hkbContext& context, hkbGeneratorOutput& output) {
  if (hkbGenerator* generator = SelectedGenerator(*this)) generator->Generate(context, output);
  else output.Clear();
}
float hkbManualSelectorGenerator::GetTimeUntilEvent(const hkbContext& context) const {
  const hkbGenerator* generator = SelectedGenerator(*this);
  return generator != nullptr ? generator->GetTimeUntilEvent(context) : kNoEvent;
}

// ---- blender ----

void hkbBlenderGenerator::Activate(hkbContext& context) {
  // Every child that has a generator is activated, whatever its weight, so a weight can rise from
  // 0 later and find its generator running. Update and HandleEvent treat the children alike for
  // the same reason.
  for (hkbBlenderGeneratorChild* child : m_children)
    if (child != nullptr && child->m_generator != nullptr) child->m_generator->Activate(context);
}
void hkbBlenderGenerator::Deactivate(hkbContext& context) {
  for (hkbBlenderGeneratorChild* child : m_children)
    if (child != nullptr && child->m_generator != nullptr) child->m_generator->Deactivate(context);
}
void hkbBlenderGenerator::Update(hkbContext& context, float timestep) {
  for (hkbBlenderGeneratorChild* child : m_children)
    if (child != nullptr && child->m_generator != nullptr) child->m_generator->Update(context, timestep);
}
void hkbBlenderGenerator::HandleEvent(hkbContext& context, const hkbEvent& event) {
  for (hkbBlenderGeneratorChild* child : m_children)
    if (child != nullptr) HandleChild(context, child->m_generator, event);
}
namespace {

// A parametric blend: the children's weights are positions along the blend
// parameter (ascending); the parameter blends the two children around it.
void GenerateParametricBlend(hkbContext& context, const hkbBlenderGenerator& blender, hkbGeneratorOutput& output) {
  // Empty children are dropped first, so that low and high below are neighbours that can both
  // produce a pose.
  std::vector<const hkbBlenderGeneratorChild*> children;
  for (const hkbBlenderGeneratorChild* child : blender.m_children)
    if (child != nullptr && child->m_generator != nullptr) children.push_back(child);
  if (children.empty()) {
    output.Clear();
    return;
  }
  const float p = blender.m_blendParameter;
  // Finds the last child whose position is not above the parameter. With positions 0, 0.5 and 1
  // and a parameter of 0.6, low is 1 and high is 2. The positions must ascend, because the search
  // stops at the first one above the parameter.
  size_t low = 0;
  while (low + 1 < children.size() && children[low + 1]->m_weight <= p) ++low;
  const size_t high = std::min(low + 1, children.size() - 1);
  // The lower child writes straight into output, so each early return below leaves a finished
  // pose.
  children[low]->m_generator->Generate(context, output);
  const float span = children[high]->m_weight - children[low]->m_weight;
  // At or past the last position high equals low and there is nothing to blend towards. The
  // negated test also turns away a NaN span, and it prevents a division by zero for two children
  // at one position.
  if (high == low || !(span > 0.0f)) return;
  // In the example above: (0.6 - 0.5) / 0.5 = 0.2, one fifth of the way to the upper child. A
  // parameter below the first position clamps to 0 and leaves the first child alone.
  const float weight = std::clamp((p - children[low]->m_weight) / span, 0.0f, 1.0f);
  // At weight 0 the second pose would not show, so it is not generated.
  if (weight <= 0.0f) return;
  hkbGeneratorOutput second = SizedLike(output);
  children[high]->m_generator->Generate(context, second);
  BlendOutputs(output, second, weight, output);
}

}  // namespace

void hkbBlenderGenerator::Generate(hkbContext& context, hkbGeneratorOutput& output) {
  if ((m_flags & FLAG_PARAMETRIC_BLEND) != 0) {
    GenerateParametricBlend(context, *this, output);
    return;
  }
  // Children blend in turn, each by its share of the weights so far.
  float total = 0;
  // Tells whether output holds a child's pose yet. Before that its content is the caller's and
  // must not be blended in.
  bool any = false;
  for (hkbBlenderGeneratorChild* child : m_children) {
    // The negated comparison skips a NaN weight as well as 0 and negative ones.
    if (child == nullptr || child->m_generator == nullptr || !(child->m_weight > 0.0f)) continue;
    hkbGeneratorOutput pose = SizedLike(output);
    child->m_generator->Generate(context, pose);
    // A child without a valid pose adds nothing to the total either, so the remaining children
    // still share the full weight.
    if (!pose.IsValid()) continue;
    total += child->m_weight;
    // Weights 1, 1 and 2 show the running share: the first pose is taken whole, the second blended
    // at 1/2, the third at 2/4. The final shares are 0.25, 0.25 and 0.5, the same as dividing each
    // weight by the sum of 4.
    if (!any) output = std::move(pose);
    else BlendOutputs(output, pose, child->m_weight / total, output);
    any = true;
  }
  if (!any) output.Clear();
}
// The soonest event of any child counts, even of one whose weight is 0, since such children are
// updated too.
float hkbBlenderGenerator::GetTimeUntilEvent(const hkbContext& context) const {
  float soonest = kNoEvent;
  for (const hkbBlenderGeneratorChild* child : m_children)
    if (child != nullptr && child->m_generator != nullptr)
      soonest = std::min(soonest, child->m_generator->GetTimeUntilEvent(context));
  return soonest;
}

// The weighted mean of the children's frequencies. Weights 1 and 3 with frequencies 2 and 1 give
// (2 + 3) / 4 = 1.25 cycles per second. A child without a cycle adds 0 but still counts by its
// weight, which lowers the mean.
void hkbBlenderGenerator::GetSyncInfo(const hkbContext& context, hkbGeneratorSyncInfo& info) const {
  info = {};
  float weights = 0.0f, frequency = 0.0f;
  for (const hkbBlenderGeneratorChild* child : m_children) {
    if (child == nullptr || child->m_generator == nullptr || !(child->m_weight > 0.0f)) continue;
    hkbGeneratorSyncInfo part;
    child->m_generator->GetSyncInfo(context, part);
    weights += child->m_weight;
    frequency += child->m_weight * part.m_baseFrequency;
  }
  // Without a weighted child the frequency stays at the 0 set above, which means no cycle.
  if (weights > 0.0f) info.m_baseFrequency = frequency / weights;
}

// ---- state machine ----

namespace {
// Null both for an unknown state and for a state without a generator; callers treat the two alike
// and run nothing.
hkbGenerator* GeneratorOfState(const hkbStateMachine& machine, int32_t stateId) {
  const hkbStateMachineStateInfo* state = machine.FindState(stateId);
  return state != nullptr ? state->m_generator : nullptr;
}

// Tells the state's listeners that the machine entered (or left) it.
void NotifyStateListeners(hkbContext& context, hkbStateMachine& machine, int32_t stateId, bool entered) {
  const hkbStateMachineStateInfo* state = machine.FindState(stateId);
  if (state == nullptr) return;
  // A listener may not change the list it is called from.
  const std::vector<hkbStateListener*> listeners = state->m_listeners;
  // The loop runs over a copy, so a listener that edits the state's list cannot invalidate the
  // iteration. A listener added meanwhile is first told at the next change.
  for (hkbStateListener* listener : listeners) {
    if (listener == nullptr) continue;
    if (entered) listener->OnStateEntered(context, machine);
    else listener->OnStateExited(context, machine);
  }
}
}  // namespace

void hkbStateMachine::Activate(hkbContext& context) {
  m_currentStateId = m_startStateId;
  // When the start state does not exist, the first state stands in. With no states at all the
  // unknown id stays, and every lookup by it gives no generator.
  if (FindState(m_startStateId) == nullptr && !m_states.empty() && m_states[0] != nullptr)
    m_currentStateId = m_states[0]->m_stateId;
  // -1 marks that no blend is running. The duration, elapsed time and curve carry meaning only
  // while this id is set.
  m_transitionFromStateId = -1;
  if (hkbGenerator* generator = GeneratorOfState(*this, m_currentStateId)) generator->Activate(context);
  // Listeners are told of an entry once the state's generator is active, and in Deactivate of an
  // exit while it still is.
  NotifyStateListeners(context, *this, m_currentStateId, true);
}

void hkbStateMachine::Deactivate(hkbContext& context) {
  // During a blend two generators are active, and the one fading out has to be deactivated as
  // well.
  if (m_transitionFromStateId >= 0)
    if (hkbGenerator* from = GeneratorOfState(*this, m_transitionFromStateId)) from->Deactivate(context);
  m_transitionFromStateId = -1;
  NotifyStateListeners(context, *this, m_currentStateId, false);
  if (hkbGenerator* generator = GeneratorOfState(*this, m_currentStateId)) generator->Deactivate(context);
}

float hkbBlendingTransitionEffect::ApplyBlendCurve(int8_t curve, float t) {
  // Smoothstep: 0 at 0, 1 at 1 and flat at both ends. At t = 0.25 it gives 0.0625 * 2.5 = 0.15625.
  const float smooth = t * t * (3.0f - 2.0f * t);
  switch (curve) {
    case BLEND_CURVE_LINEAR: return t;
    // The mixed curves change over at t = 0.5, where smoothstep also gives 0.5, so the weight does
    // not jump.
    case BLEND_CURVE_LINEAR_TO_SMOOTH: return t < 0.5f ? t : smooth;
    case BLEND_CURVE_SMOOTH_TO_LINEAR: return t < 0.5f ? smooth : t;
    default: return smooth;
  }
}

// The share of the current state in the pose: 1 when no blend runs. At 0.1 s into a 0.4 s blend t
// is 0.25, which the curve then shapes.
float hkbStateMachine::GetTransitionWeight() const {
  if (m_transitionFromStateId < 0 || !(m_transitionDuration > 0.0f)) return 1.0f;
  const float t = std::clamp(m_transitionElapsed / m_transitionDuration, 0.0f, 1.0f);
  return hkbBlendingTransitionEffect::ApplyBlendCurve(m_transitionCurve, t);
}

// ---- blending transition run by its owner ----

void hkbBlendingTransitionEffect::UpdateTransition(float timestep) {
  // A zero, negative or NaN step changes nothing, so time in the transition never runs back.
  if (!(timestep > 0.0f)) return;
  m_timeInTransition += timestep;
  // What one clock gains the other loses, so their sum stays the whole length until the remainder
  // reaches 0. Generate derives its progress from that sum.
  m_timeRemaining = std::max(m_timeRemaining - timestep, 0.0f);
}

void hkbBlendingTransitionEffect::Generate(hkbContext& context, hkbGeneratorOutput& output) {
  // The target's pose goes into output first; without a source it is the final result.
  if (m_toGenerator != nullptr) m_toGenerator->Generate(context, output);
  else output.Clear();
  if (m_fromGenerator == nullptr) return;
  const float total = m_timeInTransition + m_timeRemaining;
  // With 0.1 s passed and 0.3 s left, t is 0.1 / 0.4 = 0.25. When both are 0 the transition counts
  // as finished, which also avoids dividing by zero.
  const float t = total > 0.0f ? std::clamp(m_timeInTransition / total, 0.0f, 1.0f) : 1.0f;
  hkbGeneratorOutput from = SizedLike(output);
  m_fromGenerator->Generate(context, from);
  // The source is the first operand, so weight 0 shows the source and weight 1 the target.
  BlendOutputs(from, output, ApplyBlendCurve(m_blendCurve, t), output);
}

// Moves the machine to another state, either as a blend or as a cut. The target becomes current at
// once in both cases; a blend only keeps the old state's generator active beside it until Update
// or a later change ends it. A transition to the current state does nothing and leaves a running
// blend alone.
void hkbStateMachine::StartTransition(hkbContext& context, int32_t toStateId, const hkbBlendingTransitionEffect* effect) {
  if (toStateId == m_currentStateId) return;
  // A blend still running ends where it is.
  if (m_transitionFromStateId >= 0) {
    // Only one source state can be recorded, so the older one is let go before a new blend may
    // take its place. The new blend starts from the current state alone, not from the mixed pose.
    if (hkbGenerator* from = GeneratorOfState(*this, m_transitionFromStateId)) from->Deactivate(context);
    m_transitionFromStateId = -1;
  }
  hkbGenerator* from = GeneratorOfState(*this, m_currentStateId);
  hkbGenerator* to = GeneratorOfState(*this, toStateId);
  // Kept because m_currentStateId is overwritten before the source of the blend is recorded.
  const int32_t fromStateId = m_currentStateId;
  // The exit is announced while the old state is still the current one, the entry after the new
  // one is current and active.
  NotifyStateListeners(context, *this, fromStateId, false);
  m_currentStateId = toStateId;
  // Two states may share one generator. It then simply keeps running; activating it again would
  // restart it, and deactivating it below would stop the new state.
  if (to != nullptr && to != from) to->Activate(context);
  NotifyStateListeners(context, *this, toStateId, true);
  // A blend needs an effect with a positive duration and two different generators. That also
  // ensures that the recorded source never shares the current state's generator, so ending the
  // blend cannot stop the current state.
  if (effect != nullptr && effect->m_duration > 0.0f && from != nullptr && from != to) {
    m_transitionFromStateId = fromStateId;
    m_transitionElapsed = 0;
    m_transitionDuration = effect->m_duration;
    m_transitionCurve = effect->m_blendCurve;
  } else if (from != nullptr && from != to) {
    // Without a blend the old generator stops here, after the new one has started.
    from->Deactivate(context);
  }
}

void hkbStateMachine::EndLastTransition(hkbContext& context) {
  if (m_transitionFromStateId < 0) return;
  hkbGenerator* from = GeneratorOfState(*this, m_transitionFromStateId);
  // A generator that also serves the current state must keep running, so only a different one is
  // deactivated.
  if (from != nullptr && from != GeneratorOfState(*this, m_currentStateId)) from->Deactivate(context);
  m_transitionFromStateId = -1;
}

// Starts a transition named by its indices. Neither its condition nor the target's m_enable is
// consulted here, unlike in the event and condition paths. True means that the transition and its
// target exist, even when the machine is already in the target state and nothing changes.
bool hkbStateMachine::StartTransitionAt(hkbContext& context, int32_t fromStateIndex, int32_t transitionIndex) {
  const hkbStateMachineTransitionInfo* transition = GetTransition(fromStateIndex, transitionIndex);
  if (transition == nullptr || FindState(transition->m_toStateId) == nullptr) return false;
  StartTransition(context, transition->m_toStateId, transition->m_transition);
  return true;
}

bool hkbStateMachine::RestartGlobalTransition(hkbContext& context, int32_t transitionIndex) {
  // A state index of -1 stands for the machine's wildcard transitions instead of a state's own.
  return StartTransitionAt(context, -1, transitionIndex);
}

// Jumps to a state without a blend. An unknown id is ignored before anything changes.
void hkbStateMachine::SetState(hkbContext& context, int32_t stateId) {
  if (FindState(stateId) == nullptr) return;
  // A running blend ends even when the requested state is already the current one, so the machine
  // shows that state alone afterwards.
  EndLastTransition(context);
  if (stateId == m_currentStateId) return;
  hkbGenerator* from = GeneratorOfState(*this, m_currentStateId);
  hkbGenerator* to = GeneratorOfState(*this, stateId);
  NotifyStateListeners(context, *this, m_currentStateId, false);
  // The old generator is stopped before the new one starts, the reverse of the order in
  // StartTransition, as no blend can need both.
  if (from != nullptr && from != to) from->Deactivate(context);
  m_currentStateId = stateId;
  if (to != nullptr && to != from) to->Activate(context);
  NotifyStateListeners(context, *this, stateId, true);
}

// Takes at most one transition per call and tells whether it took one.
bool hkbStateMachine::TryConditionTransitions(hkbContext& context) {
  // Transitions without an event are taken when their condition holds: the
  // current state's first, then the machine's wildcards.
  auto tryTransitions = [&](const std::vector<hkbStateMachineTransitionInfo*>& transitions) {
    for (const hkbStateMachineTransitionInfo* transition : transitions) {
      // Transitions bound to an event are left to HandleEvent. One with neither event nor
      // condition is skipped, as it would otherwise fire on every update.
      if (transition == nullptr || transition->m_eventId >= 0 || transition->m_condition == nullptr) continue;
      // Without this test a wildcard whose condition keeps holding would match again on each
      // update after its state was reached, and would hide the ones listed after it.
      if (transition->m_toStateId == m_currentStateId) continue;
      const hkbStateMachineStateInfo* target = FindState(transition->m_toStateId);
      // The condition is evaluated last, only for a target that exists and is enabled.
      if (target == nullptr || !target->m_enable || !transition->m_condition->IsTrue(context)) continue;
      StartTransition(context, transition->m_toStateId, transition->m_transition);
      return true;
    }
    return false;
  };
  const hkbStateMachineStateInfo* current = FindState(m_currentStateId);
  if (current != nullptr && tryTransitions(current->m_transitions)) return true;
  return tryTransitions(m_wildcardTransitions);
}

void hkbStateMachine::Update(hkbContext& context, float timestep) {
  // Conditions come first, so a transition taken now already advances in this update: with a 0.2 s
  // blend and a 0.05 s step, the first pose is at t = 0.25.
  TryConditionTransitions(context);
  if (m_transitionFromStateId >= 0) {
    hkbGenerator* from = GeneratorOfState(*this, m_transitionFromStateId);
    m_transitionElapsed += timestep;
    // A step as long as the blend ends it in the same update. The source is then deactivated
    // without a last update.
    if (m_transitionElapsed >= m_transitionDuration) {
      if (from != nullptr) from->Deactivate(context);
      m_transitionFromStateId = -1;
    } else if (from != nullptr) {
      // The source keeps moving while it fades out instead of freezing in its last pose.
      from->Update(context, timestep);
    }
  }
  // The current state is read after the transitions above, so a newly entered state gets this
  // timestep.
  if (hkbGenerator* generator = GeneratorOfState(*this, m_currentStateId)) generator->Update(context, timestep);
}

void hkbStateMachine::HandleEvent(hkbContext& context, const hkbEvent& event) {
  // The current state's transitions first, then the machine's wildcards.
  auto tryTransitions = [&](const std::vector<hkbStateMachineTransitionInfo*>& transitions) {
    for (const hkbStateMachineTransitionInfo* transition : transitions) {
      // The transition's id belongs to the graph and the event's is global, so it is translated
      // before comparing. This needs the owning graph to be the context's current one.
      if (transition == nullptr || context.ToGlobalEvent(transition->m_eventId) != event.GetId()) continue;
      const hkbStateMachineStateInfo* target = FindState(transition->m_toStateId);
      if (target == nullptr || !target->m_enable) continue;
      if (transition->m_condition != nullptr && !transition->m_condition->IsTrue(context)) continue;
      StartTransition(context, transition->m_toStateId, transition->m_transition);
      // Marks the event as used even if the target is already the current state and
      // StartTransition changes nothing.
      context.m_eventHandled = true;
      return true;
    }
    return false;
  };
  // The test for a non-negative id keeps an unset return event of -1 from matching. The source of
  // a running blend serves as the previous state, so a blend must be in progress.
  if (event.GetId() >= 0 && event.GetId() == context.ToGlobalEvent(m_returnToPreviousStateEventId) &&
      m_transitionFromStateId >= 0) {
    // The id is passed by value, so it survives StartTransition clearing the member. With no
    // effect this is a cut: the source is deactivated as the end of the old blend and then
    // activated again as the new current state.
    StartTransition(context, m_transitionFromStateId, nullptr);
    context.m_eventHandled = true;
    return;
  }
  const hkbStateMachineStateInfo* current = FindState(m_currentStateId);
  // An event that causes a transition stops here. Neither the wildcards nor the child generator
  // see it, so a nested machine reacts only to what this one leaves unused.
  if (current != nullptr && tryTransitions(current->m_transitions)) return;
  if (tryTransitions(m_wildcardTransitions)) return;
  HandleChild(context, GeneratorOfState(*this, m_currentStateId), event);
}

void hkbStateMachine::Generate(hkbContext& context, hkbGeneratorOutput& output) {
  // The current state's pose is the whole result unless a blend is running.
  hkbGenerator* to = GeneratorOfState(*this, m_currentStateId);
  if (to != nullptr) to->Generate(context, output);
  else output.Clear();
  if (m_transitionFromStateId < 0) return;
  hkbGenerator* from = GeneratorOfState(*this, m_transitionFromStateId);
  if (from == nullptr) return;
  hkbGeneratorOutput before = SizedLike(output);
  from->Generate(context, before);
  // The fading state is the first operand, matching GetTransitionWeight, which grows from 0 to 1
  // in favour of the current state.
  BlendOutputs(before, output, GetTransitionWeight(), output);
}

// Only the current state is asked, not one that is fading out.
float hkbStateMachine::GetTimeUntilEvent(const hkbContext& context) const {
  const hkbGenerator* generator = GeneratorOfState(*this, m_currentStateId);
  return generator != nullptr ? generator->GetTimeUntilEvent(context) : kNoEvent;
}

// ---- clip ----

const hkaAnimationBinding* hkbClipGenerator::FindBinding(const hkbContext& context) const {
  // An animation control brings its own binding and overrides the character's set, so the binding
  // index is not looked at then.
  if (m_animationControl != nullptr) return m_animationControl->GetAnimationBinding();
  const hkbCharacterSetup* setup = context.m_character != nullptr ? context.m_character->GetSetup() : nullptr;
  const hkbAnimationBindingSet* set = setup != nullptr ? setup->GetAnimationBindingSet() : nullptr;
  // The index is checked before the cast below, as a negative one would become a huge size_t.
  if (set == nullptr || m_animationBindingIndex < 0) return nullptr;
  const hkbAnimationBindingWithTriggers* entry = set->Get(size_t(m_animationBindingIndex));
  return entry != nullptr ? entry->GetBinding() : nullptr;
}

// Length of the clip's own timeline in seconds, before playback speed. An enforced duration wins;
// otherwise both crops come off the animation: 2.0 with crops of 0.25 and 0.5 leaves 1.25. Crops
// longer than the animation give 0, which Update treats as nothing to play.
float hkbClipGenerator::GetDuration(const hkbContext& context) const {
  if (m_enforcedDuration > 0.0f) return m_enforcedDuration;
  const hkaAnimationBinding* binding = FindBinding(context);
  if (binding == nullptr) return 0;
  return std::max(binding->m_duration - m_cropStartAmountLocalTime - m_cropEndAmountLocalTime, 0.0f);
}

void hkbClipGenerator::GetSyncInfo(const hkbContext& context, hkbGeneratorSyncInfo& info) const {
  const float speed = std::fabs(m_playbackSpeed);
  const float duration = GetDuration(context);
  // A 1.25 s clip at speed 2 makes 1.6 cycles per second. Direction does not matter, hence the
  // absolute speed above.
  info.m_baseFrequency = duration > 0.0f ? speed / duration : 0.0f;
}

void hkbClipGenerator::Activate(hkbContext& context) {
  const float duration = GetDuration(context);
  // Start times outside the clip are pulled to its nearer end.
  m_localTime = std::clamp(m_startTime, 0.0f, std::max(duration, 0.0f));
  m_atEnd = false;
}

// Moves the clip to a time without raising the triggers in between. NaN and infinite times are
// ignored, as neither wrapping nor clamping could give them a meaning.
void hkbClipGenerator::SetLocalTime(const hkbContext& context, float localTime) {
  if (!std::isfinite(localTime)) return;
  const float duration = std::max(GetDuration(context), 0.0f);
  const bool loops = m_mode == MODE_LOOPING || m_mode == MODE_PING_PONG;
  if (loops && duration > 0.0f) {
    localTime = std::fmod(localTime, duration);
    // fmod keeps the sign of its first operand: in a 2 s clip -0.5 stays -0.5 and becomes 1.5
    // here, while 5 wraps to 1.
    if (localTime < 0.0f) localTime += duration;
  }
  m_localTime = std::clamp(localTime, 0.0f, duration);
  // Setting a time before the end clears the flag, so a clip that had finished can play on.
  // Looping clips never count as ended.
  m_atEnd = !loops && duration > 0.0f && m_localTime >= duration;
}

void hkbClipGenerator::Deactivate(hkbContext& /*context*/) {}

void hkbClipGenerator::HandleEvent(hkbContext& /*context*/, const hkbEvent& /*event*/) {}

namespace {

// Raises the clip's triggers whose times lie in (from, to].
void RaiseTriggers(hkbContext& context, const hkbClipGenerator& clip, float from, float to, float duration) {
  for (const hkbClipGenerator::Trigger& trigger : clip.GetTriggers()) {
    // A time relative to the end is normally negative: -0.25 in a 2 s clip lands at 1.75.
    const float at = trigger.m_relativeToEndOfClip ? duration + trigger.m_localTime : trigger.m_localTime;
    // The interval is open at its start and closed at its end, so a trigger exactly on the border
    // of two steps is raised by the first one only. These ids are the graph's and are translated
    // on the way to the queue.
    if (at > from && at <= to) context.RaiseLocalEvent(trigger.m_eventId, nullptr, &clip);
  }
  // Triggers of the character's binding entry carry project ids.
  if (clip.GetAnimationControl() != nullptr || clip.m_animationBindingIndex < 0) return;
  const hkbCharacterSetup* setup = context.m_character != nullptr ? context.m_character->GetSetup() : nullptr;
  const hkbAnimationBindingSet* set = setup != nullptr ? setup->GetAnimationBindingSet() : nullptr;
  const hkbAnimationBindingWithTriggers* entry = set != nullptr ? set->Get(size_t(clip.m_animationBindingIndex)) : nullptr;
  hkbEventQueue* queue = context.GetEventQueue();
  if (entry == nullptr || queue == nullptr) return;
  for (const hkbAnimationBindingWithTriggers::Trigger& trigger : entry->GetTriggers()) {
    // Entry times count from the start of the uncropped animation, so the crop is taken off: 0.5
    // with a crop of 0.2 is due at 0.3 on the clip's timeline.
    const float at = trigger.m_localTime - clip.m_cropStartAmountLocalTime;
    if (at > from && at <= to && trigger.m_eventId >= 0) queue->Enqueue(hkbEvent(trigger.m_eventId, trigger.m_payload, &clip));
  }
}

}  // namespace

void hkbClipGenerator::Update(hkbContext& context, float timestep) {
  const float duration = GetDuration(context);
  // In user-controlled mode time does not advance here; it is set through SetLocalTime.
  if (!(duration > 0.0f) || !(timestep > 0.0f) || m_mode == MODE_USER_CONTROLLED) return;
  const float speed = std::isfinite(m_playbackSpeed) ? m_playbackSpeed : 1.0f;
  const float step = timestep * speed;
  const float from = m_localTime;
  float to = from + step;
  if (m_mode == MODE_LOOPING || m_mode == MODE_PING_PONG) {
    // Reaching the end exactly is not a wrap. The time then rests at the duration, and the next
    // step raises nothing for that border a second time.
    if (to > duration) {
      // A wrapping step is split in two. From 1.9 with a step of 0.2 in a 2 s clip, first (1.9,
      // 2.0] is raised, then the part up to 0.1 in the new cycle.
      RaiseTriggers(context, *this, from, duration, duration);
      to = std::fmod(to, duration);
      // The lower bound lies below 0 because the interval excludes its start; with 0 a trigger at
      // the very start would be missed on each new cycle.
      RaiseTriggers(context, *this, -1.0f, to, duration);
    } else {
      RaiseTriggers(context, *this, from, to, duration);
    }
    m_localTime = std::clamp(to, 0.0f, duration);
    return;
  }
  // A finished clip stays at its end and raises nothing more until Activate or SetLocalTime clears
  // the flag.
  if (m_atEnd) return;
  to = std::clamp(to, 0.0f, duration);
  RaiseTriggers(context, *this, from, to, duration);
  m_localTime = to;
  m_atEnd = to >= duration;
}

float hkbClipGenerator::GetTimeUntilEvent(const hkbContext& context) const {
  const float duration = GetDuration(context);
  // The trigger times on the clip's own timeline [0, duration].
  std::vector<float> times;
  for (const Trigger& trigger : m_triggers) {
    // An acyclic trigger keeps its stored time, which may lie beyond the duration, while the
    // others are clamped onto the timeline.
    if (trigger.m_acyclic) {
      times.push_back(trigger.m_localTime);
      continue;
    }
    const float at = trigger.m_relativeToEndOfClip ? duration + trigger.m_localTime : trigger.m_localTime;
    times.push_back(std::clamp(at, 0.0f, std::max(duration, 0.0f)));
  }
  if (m_animationControl == nullptr && m_animationBindingIndex >= 0) {
    const hkbCharacterSetup* setup = context.m_character != nullptr ? context.m_character->GetSetup() : nullptr;
    const hkbAnimationBindingSet* set = setup != nullptr ? setup->GetAnimationBindingSet() : nullptr;
    if (const hkbAnimationBindingWithTriggers* entry = set != nullptr ? set->Get(size_t(m_animationBindingIndex)) : nullptr)
      for (const auto& trigger : entry->GetTriggers())
        times.push_back(std::clamp(trigger.m_localTime - m_cropStartAmountLocalTime, 0.0f, std::max(duration, 0.0f)));
  }
  float speed = std::isfinite(m_playbackSpeed) ? m_playbackSpeed : 0.0f;
  // A clip that stands still or has no length reaches no trigger, and the divisions by speed below
  // need a non-zero value.
  if (times.empty() || speed == 0.0f || !(duration > 0.0f)) return kNoEvent;
  float now = m_localTime;
  // The extremes start at opposite ends so that any trigger replaces them. A side left empty keeps
  // a huge value and loses the minimum below.
  float earliestAhead = kNoEvent, latestAhead = -kNoEvent, earliestBehind = kNoEvent, latestBehind = -kNoEvent;
  for (float at : times) {
    // A trigger exactly at the current time counts as ahead and gives a wait of 0.
    if (at >= now) {
      earliestAhead = std::min(earliestAhead, at);
      latestAhead = std::max(latestAhead, at);
    } else {
      earliestBehind = std::min(earliestBehind, at);
      latestBehind = std::max(latestBehind, at);
    }
  }
  // Played backward, the clip runs forward on its mirrored timeline.
  if (speed < 0.0f) {
    speed = -speed;
    // Mirroring swaps the two sides: the latest trigger behind becomes the earliest ahead. In a 2
    // s clip at 0.5 playing at -1, a trigger at 0.2 maps to 1.8 and the time to 1.5, leaving 0.3
    // s. Both new values are computed before either old one is overwritten.
    now = duration - now;
    const float mirroredAhead = duration - latestBehind;
    earliestBehind = duration - latestAhead;
    earliestAhead = mirroredAhead;
  }
  // A looping clip reaches the first trigger behind on its next cycle; any
  // other reaches its end when no trigger lies ahead.
  const float until = m_mode == MODE_LOOPING
                          ? std::min((earliestAhead - now) / speed, (earliestBehind + duration - now) / speed)
                          : (std::min(earliestAhead, duration) - now) / speed;
  // Dividing the huge "none" value by a speed below 1 can overflow to infinity, and this brings it
  // back to kNoEvent. For the looping case: at 1.5 of a 2 s clip with its only trigger at 0.5, the
  // wait is 0.5 + 2 - 1.5 = 1 s.
  return std::min(until, kNoEvent);
}

void hkbClipGenerator::Generate(hkbContext& context, hkbGeneratorOutput& output) {
  const hkaSkeleton* skeleton = SkeletonOf(context);
  // Has to come first, since it resets the transform, validity bits and on-fraction that the lines
  // below fill in.
  output.SetDefaults();
  // A clip has no motion of its own: the character stays where it stands,
  // which the modifiers above it (a look-at's target) read.
  if (context.m_character != nullptr) output.m_worldFromModel = context.m_character->m_worldFromModel;
  // Without a skeleton there is no pose to give, and clearing makes the output invalid.
  if (skeleton == nullptr) {
    output.Clear();
    return;
  }
  // Bones without a track keep the reference pose.
  const int32_t bones = std::min(int32_t(skeleton->m_bones.size()), output.GetMaxBones());
  for (int32_t i = 0; i < bones; ++i) {
    output.m_pose[size_t(i)] = size_t(i) < skeleton->m_referencePose.size() ? skeleton->m_referencePose[size_t(i)]
                                                                          : hkQsTransform();
    // Every bone is valid, including those the animation does not move, so blends treat a clip's
    // pose as complete.
    output.m_boneValid[size_t(i)] = 1;
  }
  output.m_boneCount = bones;
  // From here on the output is valid: a clip without an animation still delivers the reference
  // pose.
  output.m_onFraction = 1.0f;
  const hkaAnimationBinding* binding = FindBinding(context);
  const hkaInterleavedUncompressedAnimation* animation = binding != nullptr ? binding->m_animation : nullptr;
  if (animation == nullptr) return;
  std::vector<hkQsTransform> transforms;
  std::vector<float> floats;
  // Local time starts after the crop, while the animation is sampled on its full timeline: crop
  // 0.25 and local time 1.0 read 1.25.
  animation->SampleTracks(m_cropStartAmountLocalTime + m_localTime, transforms, floats);
  auto boneOfTrack = [binding](size_t track) {
    const std::vector<int16_t>& indices = binding->m_transformTrackToBoneIndices;
    // An empty index list means that track n drives bone n. With a list, a track beyond its end
    // has no bone and gives -1, which the loops below drop.
    return track < indices.size() ? int32_t(indices[track]) : (indices.empty() ? int32_t(track) : -1);
  };
  // Character and setup are non-null here, as the skeleton checked above was reached through them.
  const hkbCharacterSetup* setup = context.m_character->GetSetup();
  if (const hkaSkeletonMapper* mapper = setup->GetRetargetingSkeletonMapperFor(*binding)) {
    // An animation made for another skeleton: its tracks pose that skeleton,
    // which the character's retargeting mapper carries onto this one.
    const hkaSkeleton& source = *mapper->m_mapping.m_skeletonA;
    std::vector<hkQsTransform> sourcePose(source.m_bones.size());
    // Source bones without a track need a sensible transform too, because the mapper takes the
    // whole source pose.
    for (size_t i = 0; i < sourcePose.size(); ++i) sourcePose[i] = source.getReferenceTransform(int(i));
    for (size_t track = 0; track < transforms.size(); ++track) {
      const int32_t bone = boneOfTrack(track);
      if (bone >= 0 && size_t(bone) < sourcePose.size()) sourcePose[size_t(bone)] = transforms[track];
    }
    std::vector<hkQsTransform> mapped;
    mapper->mapLocalPose(sourcePose, mapped);
    // The mapped pose replaces the reference pose only for bones that both the mapper's result and
    // the output cover.
    for (size_t i = 0; i < mapped.size() && i < size_t(bones); ++i) output.m_pose[i] = mapped[i];
  } else {
    for (size_t track = 0; track < transforms.size(); ++track) {
      const int32_t bone = boneOfTrack(track);
      if (bone >= 0 && bone < bones) output.m_pose[size_t(bone)] = transforms[track];
    }
  }
  // Float tracks go to the slot of the same number, with no index list in between. Slots beyond
  // the sampled ones keep the default of 0.
  for (size_t slot = 0; slot < floats.size() && slot < output.m_floatSlots.size(); ++slot)
    output.m_floatSlots[slot] = floats[slot];
}
