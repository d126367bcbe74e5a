#pragma once
// hkbBehaviorGraph: one behaviour file's graph: its root generator and data.
// The graph is a generator itself, so a behaviour reference can play it.

#include "Platform/Havok/hkbBehaviorGraphData.h"
#include "Platform/Havok/hkbGenerator.h"
#include "Platform/Havok/hkbSymbolIdMap.h"
#include "Platform/Havok/hkpWorld.h"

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
  bool IsActive() const { return m_isActive; }
  // The project's words, 16-byte values (vectors, quaternions) by the index a word holds.
  std::vector<hkVector4> m_quadVariableValues;

 private:
  bool m_isActive = false;
  // The nodes a clone made (one reference each), released with it.
  std::vector<hkReferencedObject*> m_clonedObjects;
  friend class hkbGraphCloner;

  hkbSymbolIdMap* m_eventIdMap = nullptr;
  hkbSymbolIdMap* m_variableIdMap = nullptr;
  hkbSymbolIdMap* m_attributeIdMap = nullptr;
  hkbSymbolIdMap* m_characterPropertyIdMap = nullptr;
};
