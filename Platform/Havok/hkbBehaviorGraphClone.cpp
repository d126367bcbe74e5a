// hkbBehaviorGraph::Clone: copies a loaded graph's nodes for one character.
// The copies point at each other as the originals do; the data a graph only
// reads (string data, bindings, triggers' payloads) stays shared.

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "Platform/Havok/hkbBehaviorGraph.h"
#include "Platform/Havok/hkbBehaviorReferenceGenerator.h"
#include "Platform/Havok/hkbBlenderGenerator.h"
#include "Platform/Havok/hkbClipGenerator.h"
#include "Platform/Havok/hkbManualSelectorGenerator.h"
#include "Platform/Havok/hkbModifierGenerator.h"
#include "Platform/Havok/hkbStateMachine.h"

// Copies a node graph depth first, starting from FillGraph or CloneChild. Node looks a source up
// in m_copies, then lets it copy itself, and otherwise falls back to Make, which calls Node again
// for the children. Everything made here is owned by the one graph given to the constructor, even
// the nodes of nested graphs, so releasing that graph releases the whole copy.
class hkbGraphCloner : public hkbNodeCloner {
 public:
  explicit hkbGraphCloner(hkbBehaviorGraph& clone) : m_clone(clone) {}

  hkbNode* CloneChild(const hkbNode* source) override { return Node(source); }
  // Takes over the caller's reference without adding one; the graph's destructor drops it.
  void Own(hkReferencedObject* object) override { m_clone.m_clonedObjects.push_back(object); }
  hkbBehaviorGraph* GetGraph() override { return &m_clone; }
  const std::unordered_map<const hkbNode*, hkbNode*>& GetCopies() const { return m_copies; }
  // The copies of the nodes by their originals, for the graph's lookup.
  void Publish() {
    // Must run after the copying, since it hands over the map as it stands. Nodes that Make shares
    // are not in it, and GetCloneOf returns those unchanged.
    for (const auto& [source, copy] : m_copies) {
      m_clone.m_clones[source] = copy;
      m_clone.m_hasVariableBindings |= copy->GetVariableBindingSet() != nullptr;
    }
  }

  // Fills graph as a copy of source, registered before its nodes are copied.
  void FillGraph(const hkbBehaviorGraph& source, hkbBehaviorGraph& graph) {
    // Used for the root and for nested graphs alike. The ID pool and the global transition table
    // are not filled here; Clone adds them to the root alone.
    CopyNode(source, graph);
    graph.m_data = source.m_data;
    graph.m_variableMode = source.m_variableMode;
    graph.m_isLinked = source.m_isLinked;
    graph.m_numStaticNodes = source.m_numStaticNodes;
    graph.m_nextUniqueId = source.m_nextUniqueId;
    graph.m_variableValueSet = source.m_variableValueSet;
    graph.m_quadVariableValues = source.m_quadVariableValues;
    graph.m_pseudoRandomSeed[0] = source.m_pseudoRandomSeed[0];
    graph.m_pseudoRandomSeed[1] = source.m_pseudoRandomSeed[1];
    // The maps are shared but counted: each setter takes a reference for this graph, which its
    // destructor drops.
    graph.SetEventIdMap(source.m_eventIdMap);
    graph.SetVariableIdMap(source.m_variableIdMap);
    graph.SetAttributeIdMap(source.m_attributeIdMap);
    graph.SetCharacterPropertyIdMap(source.m_characterPropertyIdMap);
    // Has to come before the root generator is copied, so that a node below which leads back to
    // this graph finds the copy instead of starting another one.
    m_copies[&source] = &graph;
    graph.m_rootGenerator = Generator(source.m_rootGenerator);
  }

 private:
  template <class T>
  T* Own(T* object) {
    m_clone.m_clonedObjects.push_back(object);
    return object;
  }

  // Listeners of a copied state: each kind decides what the copy holds.
  static void CopyListeners(const hkbStateMachineStateInfo& source, hkbStateMachineStateInfo& copy) {
    for (hkbStateListener* listener : source.m_listeners) {
      if (listener == nullptr) continue;
      hkbStateListener* cloned = listener->Clone();
      copy.AddListener(cloned);
      // Drops the reference Clone handed out, now that the copied state has the listener.
      if (cloned != nullptr) cloned->removeReference();
    }
  }

  // The binding set is shared, and the ID stays that of the source, so a lookup by node ID works
  // the same in a clone. CloneSubtree may replace the ID afterwards.
  static void CopyNode(const hkbNode& source, hkbNode& copy) {
    copy.m_name = source.m_name;
    copy.m_userData = source.m_userData;
    copy.m_id = source.m_id;
    copy.SetVariableBindingSet(source.GetVariableBindingSet());
    copy.m_cloneState = hkbNode::CLONE_STATE_CLONE;
  }

  // The cast holds because Node returns either the source itself or a copy of the same kind.
  hkbGenerator* Generator(const hkbGenerator* source) { return static_cast<hkbGenerator*>(Node(source)); }

  hkbNode* Node(const hkbNode* source) {
    if (source == nullptr) return nullptr;
    // A node with two parents is copied at the first visit and found here at the second, so both
    // parents' copies point at one copy.
    if (auto found = m_copies.find(source); found != m_copies.end()) return found->second;
    // A node kind that copies itself registers its copy through Own and
    // then asks for its children.
    if (hkbNode* own = source->Clone(*this)) {
      // CopyNode is not called on this path: apart from the clone state, the node's own Clone
      // decides what is carried over.
      own->m_cloneState = hkbNode::CLONE_STATE_CLONE;
      m_copies[source] = own;
      return own;
    }
    hkbNode* copy = Make(*source);
    return copy;
  }

  // Registers the copy before its children are copied (shared children and
  // back links resolve to it).
  template <class T>
  T* Start(const T& source) {
    T* copy = Own(new T());
    CopyNode(source, *copy);
    m_copies[&source] = copy;
    return copy;
  }

  // Tries the known kinds in turn. A cast also matches derived classes, so one that does not copy
  // itself would become a plain base object here and lose its added members. A new kind with
  // running state needs its own Clone or a branch here, or else all characters share that state.
  hkbNode* Make(const hkbNode& source) {
    if (auto* clip = dynamic_cast<const hkbClipGenerator*>(&source)) {
      hkbClipGenerator* copy = Start(*clip);
      copy->m_animationName = clip->m_animationName;
      copy->m_cropStartAmountLocalTime = clip->m_cropStartAmountLocalTime;
      copy->m_cropEndAmountLocalTime = clip->m_cropEndAmountLocalTime;
      copy->m_startTime = clip->m_startTime;
      copy->m_playbackSpeed = clip->m_playbackSpeed;
      copy->m_enforcedDuration = clip->m_enforcedDuration;
      copy->m_animationBindingIndex = clip->m_animationBindingIndex;
      copy->m_mode = clip->m_mode;
      copy->m_flags = clip->m_flags;
      copy->SetAnimationControl(clip->GetAnimationControl());
      for (const hkbClipGenerator::Trigger& t : clip->GetTriggers())
        copy->AddTrigger(t.m_localTime, t.m_eventId, t.m_relativeToEndOfClip, t.m_acyclic, t.m_isAnnotation);
      return copy;
    }
    if (auto* machine = dynamic_cast<const hkbStateMachine*>(&source)) {
      hkbStateMachine* copy = Start(*machine);
      copy->m_startStateId = machine->m_startStateId;
      // The current state is carried over as an ID, so it also names the matching state in the
      // copy.
      copy->m_currentStateId = machine->m_currentStateId;
      copy->m_returnToPreviousStateEventId = machine->m_returnToPreviousStateEventId;
      copy->m_randomTransitionEventId = machine->m_randomTransitionEventId;
      copy->m_startStateMode = machine->m_startStateMode;
      // A null state is pushed as null, which keeps the positions equal to the source's.
      for (const hkbStateMachineStateInfo* state : machine->m_states) copy->m_states.push_back(State(state));
      for (const hkbStateMachineTransitionInfo* t : machine->m_wildcardTransitions)
        copy->m_wildcardTransitions.push_back(Transition(t));
      return copy;
    }
    if (auto* blender = dynamic_cast<const hkbBlenderGenerator*>(&source)) {
      hkbBlenderGenerator* copy = Start(*blender);
      copy->m_referencePoseWeightThreshold = blender->m_referencePoseWeightThreshold;
      copy->m_blendParameter = blender->m_blendParameter;
      copy->m_flags = blender->m_flags;
      for (const hkbBlenderGeneratorChild* child : blender->m_children) {
        if (child == nullptr) {
          // An empty slot is kept so that the later children do not move to other indices.
          copy->m_children.push_back(nullptr);
          continue;
        }
        // Child records are owned but not registered in m_copies; just the generators below them
        // are shared between parents.
        auto* childCopy = Own(new hkbBlenderGeneratorChild());
        childCopy->m_weight = child->m_weight;
        childCopy->m_worldFromModelWeight = child->m_worldFromModelWeight;
        childCopy->m_generator = Generator(child->m_generator);
        copy->m_children.push_back(childCopy);
      }
      return copy;
    }
    if (auto* selector = dynamic_cast<const hkbManualSelectorGenerator*>(&source)) {
      hkbManualSelectorGenerator* copy = Start(*selector);
      copy->m_selectedGeneratorIndex = selector->m_selectedGeneratorIndex;
      copy->m_currentGeneratorIndex = selector->m_currentGeneratorIndex;
      for (const hkbGenerator* generator : selector->m_generators) copy->m_generators.push_back(Generator(generator));
      return copy;
    }
    if (auto* modifierGenerator = dynamic_cast<const hkbModifierGenerator*>(&source)) {
      hkbModifierGenerator* copy = Start(*modifierGenerator);
      // Modifiers with running state copy themselves; others are shared.
      copy->m_modifier = static_cast<hkbModifier*>(Node(modifierGenerator->m_modifier));
      copy->m_generator = Generator(modifierGenerator->m_generator);
      return copy;
    }
    if (auto* reference = dynamic_cast<const hkbBehaviorReferenceGenerator*>(&source)) {
      hkbBehaviorReferenceGenerator* copy = Start(*reference);
      copy->m_behaviorName = reference->m_behaviorName;
      if (const hkbBehaviorGraph* behavior = reference->GetBehavior()) {
        // Going through Node means that two references to the same behaviour graph end up with one
        // common copy.
        auto* graph = static_cast<hkbBehaviorGraph*>(Node(behavior));
        copy->SetBehavior(graph);
      }
      return copy;
    }
    if (auto* graph = dynamic_cast<const hkbBehaviorGraph*>(&source)) {
      // Start is not used because FillGraph copies the node members and registers the graph
      // itself.
      hkbBehaviorGraph* copy = Own(new hkbBehaviorGraph());
      FillGraph(*graph, *copy);
      return copy;
    }
    // A node kind without running state: the copy is the original.
    return const_cast<hkbNode*>(&source);
  }

  // States are not registered either, so this makes a new copy on each call; their generators
  // still resolve through m_copies.
  hkbStateMachineStateInfo* State(const hkbStateMachineStateInfo* source) {
    if (source == nullptr) return nullptr;
    auto* copy = Own(new hkbStateMachineStateInfo());
    copy->m_name = source->m_name;
    copy->m_stateId = source->m_stateId;
    copy->m_probability = source->m_probability;
    copy->m_enable = source->m_enable;
    copy->m_generator = Generator(source->m_generator);
    for (const hkbStateMachineTransitionInfo* t : source->m_transitions) copy->m_transitions.push_back(Transition(t));
    CopyListeners(*source, *copy);
    return copy;
  }

  // Targets are state IDs, not pointers, so nothing has to be redirected to the copied states.
  hkbStateMachineTransitionInfo* Transition(const hkbStateMachineTransitionInfo* source) {
    if (source == nullptr) return nullptr;
    auto* copy = Own(new hkbStateMachineTransitionInfo());
    // The effect is only read.
    copy->m_transition = source->m_transition;
    copy->m_condition = source->m_condition;
    copy->m_eventId = source->m_eventId;
    copy->m_toStateId = source->m_toStateId;
    copy->m_toNestedStateId = source->m_toNestedStateId;
    copy->m_flags = source->m_flags;
    return copy;
  }

  hkbBehaviorGraph& m_clone;
  // Original to copy, for this one cloning run; it ends cycles as well as keeping shared nodes
  // shared.
  std::unordered_map<const hkbNode*, hkbNode*> m_copies;
};

hkbBehaviorGraph* hkbBehaviorGraph::Clone() const {
  // The root copy owns every node copied below it, sub-graphs included.
  auto* root = new hkbBehaviorGraph();
  hkbGraphCloner cloner(*root);
  // The order matters: FillGraph makes the copies, Publish gives them to the root, and GetCloneOf
  // below needs them there.
  cloner.FillGraph(*this, *root);
  cloner.Publish();
  root->m_owner = nullptr;
  // Goes together with the next ID that FillGraph copied. With 13 as next ID and 11 in the pool,
  // the clone hands out 11 and then 13, as the source would.
  root->m_uniqueIdPool = m_uniqueIdPool;
  // The keys stay the same because copies keep their IDs; only the machines are swapped for the
  // clone's own.
  if (m_globalTransitionData != nullptr) {
    root->m_globalTransitionData = std::make_unique<GlobalTransitionData>();
    for (const auto& [id, machine] : m_globalTransitionData->m_stateMachineIdMap)
      root->m_globalTransitionData->m_stateMachineIdMap[id] = static_cast<hkbStateMachine*>(root->GetCloneOf(machine));
  }
  return root;
}

// The owner is created even for a null node, and it only holds the copies: its root generator
// stays null and Publish is not called. The result can be node itself when its kind is shared.
hkbNode* hkbBehaviorGraph::CloneSubtree(const hkbNode* node, hkbBehaviorGraph*& owner, hkbBehaviorGraph* idSource) {
  owner = new hkbBehaviorGraph();
  hkbGraphCloner cloner(*owner);
  hkbNode* copy = cloner.CloneChild(node);
  // A graph whose IDs were never assigned hands out none.
  if (idSource != nullptr && idSource->m_isLinked) {
    // Nodes without running state are shared, not copied: they keep theirs.
    std::vector<std::pair<const hkbNode*, hkbNode*>> copies;
    for (const auto& [source, made] : cloner.GetCopies())
      if (made != source) copies.emplace_back(source, made);
    // The map has no fixed iteration order, so sorting by the source's ID makes the assignment
    // repeatable. With an empty pool and 20 as next ID, sources 4, 7 and 9 get 20, 21 and 22.
    std::sort(copies.begin(), copies.end(),
              [](const auto& a, const auto& b) { return a.first->m_id < b.first->m_id; });
    for (const auto& [source, made] : copies) {
      made->m_id = idSource->AllocateUniqueId();
      // A failed allocation leaves the copy with -1, which is not an ID to give back.
      if (made->m_id >= 0) owner->m_takenUniqueIds.push_back(made->m_id);
    }
  }
  return copy;
}

// Call it on the graph that was the ID source, and before the owner is released, since the list
// lives in the owner. Clearing the list makes a second call do nothing.
void hkbBehaviorGraph::ReleaseUniqueIds(hkbBehaviorGraph& owner) {
  for (const int16_t id : owner.m_takenUniqueIds) ReleaseUniqueId(id);
  owner.m_takenUniqueIds.clear();
}

int16_t hkbBehaviorGraph::AllocateUniqueId() {
  if (!m_uniqueIdPool.empty()) {
    // The ID given back last is reused first.
    const int16_t id = m_uniqueIdPool.back();
    m_uniqueIdPool.pop_back();
    return id;
  }
  // The highest ID handed out is 32766; at INT16_MAX the counter stops and just the pool can
  // supply more.
  if (m_nextUniqueId < 0 || m_nextUniqueId >= INT16_MAX) return -1;
  return int16_t(m_nextUniqueId++);
}

void hkbBehaviorGraph::ReleaseUniqueId(int16_t id) {
  // With 100 static nodes and 103 as next ID, only 100 to 102 are accepted.
  if (id < m_numStaticNodes || id >= m_nextUniqueId) return;
  // A duplicate in the pool would later give two live nodes the same ID.
  if (std::find(m_uniqueIdPool.begin(), m_uniqueIdPool.end(), id) != m_uniqueIdPool.end()) return;
  m_uniqueIdPool.push_back(id);
}
