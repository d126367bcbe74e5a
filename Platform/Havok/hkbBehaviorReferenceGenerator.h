#pragma once
// hkbBehaviorReferenceGenerator: plays another behaviour file's graph, named
// relative to the project folder. The graph is handed over when the project
// loads (a counted reference; the other file's entry must stay held).

#include "Platform/Havok/hkbBehaviorGraph.h"

class hkbBehaviorReferenceGenerator : public hkbGenerator {
 public:
  ~hkbBehaviorReferenceGenerator() override;

  int GetMaxNumChildren(uint32_t flags) const override;
  void GetChildren(uint32_t flags, std::vector<hkbNode*>& out) const override;
  void Read(hkxMemberReader& reader) override;
  void Activate(hkbContext& context) override;
  void Deactivate(hkbContext& context) override;
  void Update(hkbContext& context, float timestep) override;
  void HandleEvent(hkbContext& context, const hkbEvent& event) override;
  void Generate(hkbContext& context, hkbGeneratorOutput& output) override;
  float GetTimeUntilEvent(const hkbContext& context) const override;

  // Takes a reference to graph (null clears), releasing the one held.
  void SetBehavior(hkbBehaviorGraph* graph);
  hkbBehaviorGraph* GetBehavior() const { return m_behavior; }

  std::string m_behaviorName;

 private:
  hkbBehaviorGraph* m_behavior = nullptr;
};
