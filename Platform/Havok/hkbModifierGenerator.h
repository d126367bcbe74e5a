/*
 * Declares a generator node that pairs one modifier with one generator and overrides the running
 * calls as well as the child queries.
 */
#pragma once
// hkbModifierGenerator: a generator whose pose a modifier changes.

#include "Platform/Havok/hkbGenerator.h"
#include "Platform/Havok/hkbModifier.h"

class hkbModifierGenerator : public hkbGenerator {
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

  // Both are plain links set by Read and not owned here; GetChildren leaves out whichever is null.
  hkbModifier* m_modifier = nullptr;
  hkbGenerator* m_generator = nullptr;
};
