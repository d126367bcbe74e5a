#pragma once
// hkbBehaviorGraph: one behaviour file's graph: its root generator and data.
// The graph is a generator itself, so a behaviour reference can play it.

#include <memory>
#include <unordered_map>

#include "Platform/Havok/hkbBehaviorGraphData.h"
#include "Platform/Havok/hkbGenerator.h"
#include "Platform/Havok/hkbSymbolIdMap.h"
#include "Platform/Havok/hkpWorld.h"

class hkbStateMachine;

class hkbBehaviorGraph : public hkbGenerator {
 public:
  int GetMaxNumChildren(uint32_t flags) const override;
  void GetChildren(uint32_t flags, std::vector<hkbNode*>& out) const override;
  void Read(hkxMemberReader& reader) override;
  void Activate(hkbContext& context) override;
  void Deactivate(hkbContext& context) override;
  void Update(hkbContext& context, float timestep) override;
  void HandleEvent(hkbContext& context, const hkbEvent& event) override;
  void Generate(hkbContext& context, hkbGeneratorOutput& output) override;
  float GetTimeUntilEvent(const hkbContext& context) const override;

  // The string data, null without data or names.
  const hkbBehaviorGraphStringData* GetStringData() const { return m_data != nullptr ? m_data->m_stringData : nullptr; }

  ~hkbBehaviorGraph() override;
  // Takes the maps of the graph's local indices (counted; null clears).
  void SetEventIdMap(hkbSymbolIdMap* map) { hkAssignReference(m_eventIdMap, map); }
  void SetVariableIdMap(hkbSymbolIdMap* map) { hkAssignReference(m_variableIdMap, map); }
  void SetAttributeIdMap(hkbSymbolIdMap* map) { hkAssignReference(m_attributeIdMap, map); }
  void SetCharacterPropertyIdMap(hkbSymbolIdMap* map) { hkAssignReference(m_characterPropertyIdMap, map); }
  const hkbSymbolIdMap* GetEventIdMap() const { return m_eventIdMap; }
  const hkbSymbolIdMap* GetVariableIdMap() const { return m_variableIdMap; }

  hkbGenerator* m_rootGenerator = nullptr;
  hkbBehaviorGraphData* m_data = nullptr;
  int8_t m_variableMode = 0;
  // Set by linking.
  bool m_isLinked = false;
  int32_t m_numStaticNodes = 0;
  int32_t m_nextUniqueId = 0;
  // Node IDs given back by nodes made while the graph runs, handed out again
  // before new ones (emptied when the graph's node IDs are assigned).
  std::vector<int16_t> m_uniqueIdPool;
  // An ID for a node made while the graph runs: one from the pool, else the
  // next unused one (-1 when the 16-bit IDs are used up).
  int16_t AllocateUniqueId();
  // Gives an ID back to the pool; an ID the graph did not hand out (a
  // static node's, one past those handed out, one already given back) is
  // ignored.
  void ReleaseUniqueId(int16_t id);

  // The project-wide table of the graph's state machines by node ID, through
  // which wildcard (global) transitions are found again (a saved transition
  // names its machine's ID): every machine reachable from the graph,
  // referenced behaviours' included. Made by PrepareAfterLinking when any
  // machine has wildcard transitions and filled as node IDs are assigned; a
  // clone's table names its own copies.
  struct GlobalTransitionData {
    std::unordered_map<int16_t, hkbStateMachine*> m_stateMachineIdMap;
  };
  std::unique_ptr<GlobalTransitionData> m_globalTransitionData;
  // The preparation of a root graph once its project is linked (before its
  // node IDs are assigned and before it is activated or cloned): makes or
  // drops the global transition data.
  void PrepareAfterLinking();
  // The word values of every project variable by global index (the root
  // graph's, made when it is linked).
  std::vector<int32_t> m_variableValueSet;
  // The graph's pseudo-random generator state (two words), copied into clones.
  uint32_t m_pseudoRandomSeed[2] = {0, 0};

  // A new graph for one character (the caller owns the reference): every
  // node reachable from this graph, behaviour references' graphs included,
  // is copied, so each character's graph keeps its own running state (clip
  // times, current states). The variable values and id maps are copied too.
  hkbBehaviorGraph* Clone() const;
  // (the node copy through a cloner stays reachable on a graph too)
  using hkbGenerator::Clone;
  // A copy of the nodes below node (node included) for a node that runs a
  // second copy of a child itself. owner receives a new graph that owns the
  // copies (the caller releases it; the copies go with it). With idSource
  // (the character's graph, once linked) every copy takes a unique ID of its
  // own from it, which ReleaseUniqueIds gives back.
  static hkbNode* CloneSubtree(const hkbNode* node, hkbBehaviorGraph*& owner, hkbBehaviorGraph* idSource = nullptr);
  // Gives the IDs the copies of owner (a CloneSubtree owner) took from this
  // graph back to its pool.
  void ReleaseUniqueIds(hkbBehaviorGraph& owner);
  bool IsActive() const { return m_isActive; }
  // The project's words, 16-byte values (vectors, quaternions) by the index a word holds.
  std::vector<hkVector4> m_quadVariableValues;
  // The program's owner of this graph (a character's animation graph), or
  // null; pointer-sized, unlike the node's 32-bit user data.
  void* m_owner = nullptr;
  // This copy's node for a node of the loaded graph it was cloned from (the
  // node itself when it was not copied or this graph is no copy).
  hkbNode* GetCloneOf(const hkbNode* templateNode) const;
  // Asked by a running node to re-collect the active nodes (a child set
  // changed); the next Update refreshes them.
  bool m_updateActiveNodes = false;
  // Refreshes the active nodes now and clears the request.
  void UpdateActiveNodes(hkbContext& context);
  // Sets a state machine of this graph to the state at once (SetState) and
  // asks for the active nodes to be refreshed.
  void SetStateOfStateMachine(hkbContext& context, hkbStateMachine& machine, int32_t stateId);
  // The state machine of this graph (referenced behaviours not searched)
  // whose node ID is nodeId, null when none.
  hkbStateMachine* FindStateMachine(int16_t nodeId) const;
  // Whether a node of this copy binds members to variables (set by Clone).
  bool m_hasVariableBindings = false;

 private:
  bool m_isActive = false;
  // The nodes a clone made (one reference each), released with it.
  std::vector<hkReferencedObject*> m_clonedObjects;
  // The unique IDs a subtree copy's nodes took from another graph.
  std::vector<int16_t> m_takenUniqueIds;
  std::unordered_map<const hkbNode*, hkbNode*> m_clones;
  friend class hkbGraphCloner;

  hkbSymbolIdMap* m_eventIdMap = nullptr;
  hkbSymbolIdMap* m_variableIdMap = nullptr;
  hkbSymbolIdMap* m_attributeIdMap = nullptr;
  hkbSymbolIdMap* m_characterPropertyIdMap = nullptr;
};
