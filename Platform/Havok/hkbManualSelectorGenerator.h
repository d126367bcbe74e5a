#pragma once
// hkbManualSelectorGenerator: plays the one of its generators that its
// selected index names.

#include "Platform/Havok/hkbGenerator.h"

class hkbManualSelectorGenerator : public hkbGenerator {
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
  // The selected index may be bound to a variable; it takes effect when the selector activates.
  BoundMember FindBoundMember(const std::string& path) override {
    if (path == "selectedGeneratorIndex") return {&m_selectedGeneratorIndex, BoundMember::INT8, false};
    return {};
  }

  std::vector<hkbGenerator*> m_generators;
  int8_t m_selectedGeneratorIndex = 0;
  int8_t m_currentGeneratorIndex = 0;
};
