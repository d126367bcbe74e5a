#pragma once
// QXiStateTaggingGenerator: marks the state whose generator it is with an
// iState and its priority. The tagging pass (QXiStateTaggingUtils) takes it
// out of its state when the project is linked; one left in a graph passes
// its child's pose through.

#include "Platform/Havok/hkbGenerator.h"

class QXiStateTaggingGenerator : public hkbGenerator {
 public:
  QXiStateTaggingGenerator() { m_userData |= 1; }
  void Read(hkxMemberReader& reader) override;
  int GetMaxNumChildren(uint32_t flags) const override { (void)flags; return m_pDefaultGenerator != nullptr ? 1 : 0; }
  void GetChildren(uint32_t flags, std::vector<hkbNode*>& out) const override;
  void Activate(hkbContext& context) override;
  void Deactivate(hkbContext& context) override;
  void Update(hkbContext& context, float timestep) override;
  void HandleEvent(hkbContext& context, const hkbEvent& event) override;
  void Generate(hkbContext& context, hkbGeneratorOutput& output) override;
  float GetTimeUntilEvent(const hkbContext& context) const override;
  // The cycle of the generator it wraps (none without one), so a tweener above it lasts that cycle.
  void GetSyncInfo(const hkbContext& context, hkbGeneratorSyncInfo& info) const override;
  bool IsValid(const hkbCharacter* character, std::string& error) const override;
  hkbNode* Clone(hkbNodeCloner& cloner) const override;
  BoundMember FindBoundMember(const std::string& path) override;

  hkbGenerator* m_pDefaultGenerator = nullptr;
  int32_t m_iStateToSetAs = 0;
  int32_t m_iPriority = 0;
};
