/*
 * Walks a behaviour graph depth first and calls a functor on the way. InspectGraph checks that the
 * graph may be inspected, sets up the context and the first path, and starts Inspection::Walk,
 * which chooses a handler by node type; the handlers call Walk again for the children. Weights,
 * depth and tag travel in a path copied for each branch that changes them, so siblings do not
 * affect each other. The context and the set of visited nodes are shared by the whole walk. Bit 0
 * of the depth decides whether a node's active children are asked for or one is predicted by
 * SingleActiveChild.
 */
#include "QXAnimation/QXhkbGraphInspection.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include "Platform/Havok/hkbBehaviorReferenceGenerator.h"
#include "Platform/Havok/hkbBlenderGenerator.h"
#include "Platform/Havok/hkbBlenderGeneratorChild.h"
#include "Platform/Havok/hkbBlendingTransitionEffect.h"
#include "Platform/Havok/hkbManualSelectorGenerator.h"
#include "Platform/Havok/hkbModifierGenerator.h"
#include "Platform/Havok/hkbPoseMatchingGenerator.h"
#include "QXAnimation/QXBoneSwitchGenerator.h"
#include "QXAnimation/QXCyclicBlendTransitionGenerator.h"
#include "QXAnimation/QXOffsetAnimationGenerator.h"
#include "QXAnimation/QXSynchronizedClipGenerator.h"
#include "QXAnimation/QXiStateTaggingGenerator.h"
#include "QXAnimation/VLTGamebryoSequenceGenerator.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"

namespace QXhkbUtils {

namespace {

// The blender keeps children whose weight is 0 active.
constexpr uint16_t kDontDeactivateChildrenWithZeroWeights = 8;

std::string ClassName(const hkbNode& node) {
  int status = 0;
  // The demangler allocates the name with malloc, so it is copied into the string and then
  // released with free. If demangling fails, the raw type name is used.
  char* name = abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &status);
  std::string result = status == 0 && name != nullptr ? name : typeid(node).name();
  std::free(name);
  return result;
}

hkbGenerator* StartStateGenerator(const hkbStateMachine& machine, int32_t stateId) {
  const hkbStateMachineStateInfo* state = machine.FindState(stateId);
  return state != nullptr ? state->m_generator : nullptr;
}

// The one child of an inactive node that would become active.
hkbNode* SingleActiveChild(hkbNode* node) {
  if (auto* graph = dynamic_cast<hkbBehaviorGraph*>(node)) return graph->m_rootGenerator;
  if (auto* generator = dynamic_cast<hkbModifierGenerator*>(node)) return generator->m_generator;
  if (auto* machine = dynamic_cast<hkbStateMachine*>(node)) return StartStateGenerator(*machine, machine->m_startStateId);
  if (auto* selector = dynamic_cast<hkbManualSelectorGenerator*>(node)) {
    if (selector->m_generators.empty()) return nullptr;
    // With 3 generators an index of 7 becomes 2 and -1 becomes 0. The empty case has to leave
    // earlier, as the upper bound would be -1, below the lower one.
    const int index = std::clamp(int(selector->m_selectedGeneratorIndex), 0, int(selector->m_generators.size()) - 1);
    return selector->m_generators[size_t(index)];
  }
  if (auto* reference = dynamic_cast<hkbBehaviorReferenceGenerator*>(node)) return reference->GetBehavior();
  if (auto* cyclic = dynamic_cast<QXCyclicBlendTransitionGenerator*>(node)) return cyclic->m_pBlenderGenerator;
  if (auto* offset = dynamic_cast<QXOffsetAnimationGenerator*>(node)) return offset->m_pDefaultGenerator;
  if (auto* tagging = dynamic_cast<QXiStateTaggingGenerator*>(node)) {
    ReportWarning(WarningCategory::Animation,
                  "Found an iStateGenerator (%s) that is not a child of a state machine (or not removed later). ",
                  node->m_name.c_str());
    return tagging->m_pDefaultGenerator;
  }
  const int most = node->GetMaxNumChildren(0);
  std::vector<hkbNode*> children;
  node->GetChildren(0, children);
  if (most == 1) {
    // Also warns when there is no child at all, in which case null is returned and the walk ends
    // there.
    if (children.size() != 1)
      ReportWarning(WarningCategory::Animation,
                    "GraphInspectionInactiveHelper tried to get single child out of node %s, but more children are "
                    "there.  Chose first.",
                    node->m_name.c_str());
    return children.empty() ? nullptr : children[0];
  }
  // A node that may hold several children but has at most one needs no prediction.
  if (most <= 1 || children.size() <= 1) return children.empty() ? nullptr : children[0];
  ReportWarning(WarningCategory::Animation, "GraphInspectionInactiveHelper isn't handling %s type",
                ClassName(*node).c_str());
  QX_REPORT("Must update GraphInspectionInactiveHelper to include a new class type.");
  // With several children and no rule for the type, none is followed.
  return nullptr;
}

// The state of a single walk. It holds references to the options, functor and context, which must
// outlive it, and its visited set is never cleared, so a second walk needs a new object.
class Inspection {
 public:
  Inspection(const GraphInspectionOptions& options, GraphInspectionFunctor& functor, GraphInspectionContext& context)
      : m_options(options), m_functor(functor), m_context(context) {}

  bool Walk(hkbNode* node, const GraphInspectionPath& path) {
    if (node == nullptr) return false;
    if (path.m_depth != 0 && !m_options.m_searchInactive)
      QX_REPORT("Precondition: If you are searching into inactive nodes, the behavior has to be updated.");
    const bool inactive = (path.m_depth & 1) != 0;
    bool result = false;
    // A node is handled in full on the first path that reaches it. One shared by two branches is
    // therefore reported with the weights and depth of the first, and order among siblings
    // matters.
    if (!m_visited.emplace(node, true).second) {
      // Modifiers shared by inactive branches are reported at each.
      if (inactive && !node->IsGenerator() && m_options.m_visitModifiers) {
        result = m_functor.VisitNode(m_context, node, path);
        result |= WalkAll(node, 0, path);
      }
      return result;
    }
    // Restored at the end, so that siblings of a nested graph see the outer graph again. A return
    // added in between would have to restore it too.
    hkbBehaviorGraph* const saved = m_context.m_behavior;
    auto* graph = dynamic_cast<hkbBehaviorGraph*>(node);
    if (graph != nullptr && m_options.m_searchInactive) m_context.m_behavior = graph;
    if (auto* clip = dynamic_cast<hkbClipGenerator*>(node)) {
      // Clips end the walk whether or not they are reported: this branch is taken before the
      // general child handling.
      if (m_options.m_visitClips) result = m_functor.VisitClipGenerator(m_context, clip, path, m_options.m_timeOffset);
    } else if (dynamic_cast<VLTGamebryoSequenceGenerator*>(node) != nullptr) {
      if (m_options.m_visitClips) result = m_functor.VisitSequenceGenerator(m_context, node, path);
    } else if (auto* synchronized = dynamic_cast<QXSynchronizedClipGenerator*>(node)) {
      if (m_options.m_visitClips) {
        // This answer is dropped; the result comes from the wrapped clip, which is reported
        // directly instead of through Walk and so is not marked as visited.
        m_functor.VisitSynchronizedClipGenerator(m_context, node, path);
        if (auto* wrapped = dynamic_cast<hkbClipGenerator*>(synchronized->m_pClipGenerator))
          result = m_functor.VisitClipGenerator(m_context, wrapped, path, m_options.m_timeOffset);
      }
    } else if (auto* boneSwitch = dynamic_cast<QXBoneSwitchGenerator*>(node)) {
      result = Walk(boneSwitch->m_pDefaultGenerator, path);
      for (const QXBoneSwitchGeneratorBoneData* data : boneSwitch->m_ChildrenA) {
        if (data == nullptr) continue;
        GraphInspectionPath next = path;
        // The per-bone generators keep the pose weight but add nothing to the world-from-model
        // motion, which is left to the default generator.
        next.m_worldFromModelWeight = 0;
        result |= Walk(data->m_pGenerator, next);
      }
    } else if (dynamic_cast<hkbPoseMatchingGenerator*>(node) != nullptr) {
      // A pose matcher plays one candidate: every candidate is followed in
      // an inactive branch, the current match in an active one.
      if (inactive) {
        result = WalkAll(node, m_options.m_visitModifiers ? 0u : uint32_t(hkbNode::FLAG_GENERATORS_ONLY), path);
      } else {
        result = m_functor.VisitPoseMatchingGenerator(m_context, node, path);
        result |= WalkChildren(node, path);
      }
    } else if (auto* blender = dynamic_cast<hkbBlenderGenerator*>(node)) {
      result = WalkBlender(*blender, path);
    } else if (auto* machine = dynamic_cast<hkbStateMachine*>(node);
               machine != nullptr && m_options.m_enterStateMachines && WalkStates(*machine, path, result)) {
    } else if (inactive && m_options.m_allSelectorChildren && dynamic_cast<hkbManualSelectorGenerator*>(node)) {
      result = WalkAll(node, m_options.m_visitModifiers ? 0u : static_cast<uint32_t>(hkbNode::FLAG_GENERATORS_ONLY), path);
    } else if (!node->IsGenerator() && m_options.m_visitModifiers) {
      result = m_functor.VisitNode(m_context, node, path);
      result |= inactive ? WalkAll(node, 0, path) : WalkChildren(node, path);
    } else if (auto* modified = dynamic_cast<hkbModifierGenerator*>(node);
               modified != nullptr && m_options.m_visitModifiers && inactive) {
      // Walked here by hand, since SingleActiveChild would give the generator alone and the
      // modifier would be missed.
      result = Walk(modified->m_modifier, path);
      result |= Walk(modified->m_generator, path);
    } else {
      result = WalkChildren(node, path);
    }
    m_context.m_behavior = saved;
    return result;
  }

 private:
  bool WalkAll(hkbNode* node, uint32_t flags, const GraphInspectionPath& path) {
    std::vector<hkbNode*> children;
    node->GetChildren(flags, children);
    bool result = false;
    // The |= does not short-circuit: a true result from one child does not keep the others from
    // being walked.
    for (hkbNode* child : children) result |= Walk(child, path);
    return result;
  }

  // A node of an inactive branch of a running graph takes the character's
  // bound variables first, as it would when it became active.
  void CopyBoundVariables(hkbNode& node) {
    if (m_options.m_inactiveGraph || node.GetVariableBindingSet() == nullptr) return;
    // Of the bound nodes, only these kinds are refreshed: their members decide which child is
    // followed or with what weight.
    if (dynamic_cast<hkbStateMachine*>(&node) == nullptr && dynamic_cast<hkbManualSelectorGenerator*>(&node) == nullptr &&
        dynamic_cast<hkbBehaviorReferenceGenerator*>(&node) == nullptr && dynamic_cast<hkbBlenderGenerator*>(&node) == nullptr)
      return;
    // The values come from the character's own behaviour graph, not from the nested graph the walk
    // may be in.
    if (hkbBehaviorGraph* values = m_context.m_character != nullptr ? m_context.m_character->GetBehavior() : nullptr)
      node.CopyVariablesToMembers(*values);
  }

  bool WalkChildren(hkbNode* node, const GraphInspectionPath& path) {
    if ((path.m_depth & 1) != 0) {
      // Must come before the prediction, which reads the start state or selected index that a
      // variable may be bound to.
      CopyBoundVariables(*node);
      return Walk(SingleActiveChild(node), path);
    }
    // During a transition two states play at once, so both are walked with their shares instead of
    // the plain list of active children.
    if (auto* machine = dynamic_cast<hkbStateMachine*>(node); machine != nullptr && machine->HasActiveTransitions())
      return WalkTransition(*machine, path);
    return WalkAll(node,
                   hkbNode::FLAG_ACTIVE_ONLY | (m_options.m_visitModifiers ? 0u : uint32_t(hkbNode::FLAG_GENERATORS_ONLY)),
                   path);
  }

  // A machine blending from one state to another: the state blended to
  // weighs the transition's weight (its elapsed time plus the offset along
  // its curve), the state blended from the rest.
  bool WalkTransition(hkbStateMachine& machine, const GraphInspectionPath& path) {
    // Stays 0 when there is no duration, which avoids a division by zero. With 0.2 elapsed, an
    // offset of 0.1 and a duration of 0.4, t is 0.75; if the curve also gives 0.75, the current
    // state weighs 0.75 and the one left 0.25.
    float t = 0.0f;
    if (machine.m_transitionDuration > 0.0f)
      t = std::clamp((machine.m_transitionElapsed + m_options.m_timeOffset) / machine.m_transitionDuration, 0.0f, 1.0f);
    const float w = hkbBlendingTransitionEffect::ApplyBlendCurve(machine.m_transitionCurve, t);
    const std::pair<int32_t, float> sides[] = {{machine.m_currentStateId, w}, {machine.m_transitionFromStateId, 1.0f - w}};
    bool result = false;
    for (const auto& [stateId, weight] : sides) {
      const hkbStateMachineStateInfo* state = machine.FindState(stateId);
      // A side without a generator is skipped, and its share is not given to the other.
      if (state == nullptr || state->m_generator == nullptr) continue;
      GraphInspectionPath next = path;
      next.m_poseWeight *= weight;
      next.m_worldFromModelWeight *= weight;
      result |= Walk(state->m_generator, next);
    }
    return result;
  }

  bool WalkBlender(hkbBlenderGenerator& blender, const GraphInspectionPath& path) {
    if ((path.m_depth & 1) != 0) CopyBoundVariables(blender);
    const bool keep = (blender.m_flags & kDontDeactivateChildrenWithZeroWeights) != 0;
    bool result = false;
    for (const hkbBlenderGeneratorChild* child : blender.m_children) {
      if (child == nullptr) continue;
      const float w = child->m_weight;
      if (!(m_options.m_includeZeroWeightChildren || w > 0 || keep)) continue;
      GraphInspectionPath next = path;
      // Weights are multiplied as they stand, not divided by their sum: two children of weight 1
      // under a path of 0.5 get 0.5 each. The world-from-model share has a factor of its own: 0.5
      // with a factor of 0.2 passes on 0.1 of the path's.
      next.m_poseWeight *= w;
      next.m_worldFromModelWeight *= w * child->m_worldFromModelWeight;
      // A child of weight 0 counts as inactive unless the blender keeps such children running, so
      // below it the active child is predicted.
      if (w == 0 && !keep) next.m_depth |= 1;
      result |= Walk(child->m_generator, next);
    }
    return result;
  }

  // False when the callback declines: the machine is then an ordinary node.
  bool WalkStates(hkbStateMachine& machine, const GraphInspectionPath& path, bool& result) {
    std::vector<GraphInspectionState> states;
    states.reserve(5);
    // Leaves before result is touched, so the caller's chain of cases can go on as if this one had
    // not been tried.
    if (!m_functor.VisitStateMachine(m_context, &machine, path, states)) return false;
    // An active machine is compared by its current state, and so is any machine when the whole
    // graph is inactive. In an inactive branch of a running graph it is the start state, the one
    // the machine would enter.
    const bool current = (path.m_depth & 1) == 0 || m_options.m_inactiveGraph;
    hkbGenerator* reference =
        StartStateGenerator(machine, current ? machine.m_currentStateId : machine.m_startStateId);
    // The machine still counts as handled, so its children are not walked another way.
    if (!m_options.m_searchInactive) return true;
    for (const GraphInspectionState& state : states) {
      if (state.m_generator == nullptr) continue;
      hkbBehaviorGraph* const saved = m_context.m_behavior;
      if (state.m_behavior != nullptr) m_context.m_behavior = state.m_behavior;
      GraphInspectionPath next = path;
      next.m_tag = state.m_tag;
      // Clears bit 0, then adds 3: one level more in the higher bits, and bit 0 set. So 0 and 1
      // both become 3, and 3 becomes 5. The reference state keeps the machine's own depth; if that
      // state has no generator, each listed state goes a level down.
      if (state.m_generator != reference) next.m_depth = uint16_t((path.m_depth & ~1u) + 3);
      result |= Walk(state.m_generator, next);
      m_context.m_behavior = saved;
    }
    return true;
  }

  const GraphInspectionOptions& m_options;
  GraphInspectionFunctor& m_functor;
  GraphInspectionContext& m_context;
  std::unordered_map<const hkbNode*, bool> m_visited;
};

}  // namespace

bool InspectGraph(const GraphInspectionOptions& options, hkbCharacter& character, hkbBehaviorGraph* graph,
                  bool active, GraphInspectionFunctor& functor) {
  if (graph == nullptr) return false;
  // A graph that is not running is refused unless the caller declares it inactive, because the
  // walk would otherwise ask its nodes for active children.
  if (!active && !options.m_inactiveGraph) {
    ReportWarning(WarningCategory::Animation,
                  "Calling GraphInspection without the graph being active.  This would fire an assert, but since "
                  "it's happening currently, it fails and becomes a warning.");
    return false;
  }
  GraphInspectionContext context;
  context.m_character = &character;
  context.m_behavior = graph;
  GraphInspectionPath path;
  // Depth 1 marks the root as inactive with no state level counted yet, so children are predicted
  // from the start.
  path.m_depth = options.m_inactiveGraph ? 1 : 0;
  Inspection inspection(options, functor, context);
  return inspection.Walk(graph, path);
}

}  // namespace QXhkbUtils
