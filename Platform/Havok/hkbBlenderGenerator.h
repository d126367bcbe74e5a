#pragma once
// hkbBlenderGenerator: blends the poses of its children by weight.

#include "Platform/Havok/hkbBlenderGeneratorChild.h"
#include "Platform/Havok/hkbGenerator.h"

class hkbBlenderGenerator : public hkbGenerator {
 public:
  // The blend parameter picks the two children to blend (a parametric blend).
  static constexpr uint16_t FLAG_PARAMETRIC_BLEND = 16;

  int GetMaxNumChildren(uint32_t flags) const override;
  void GetChildren(uint32_t flags, std::vector<hkbNode*>& out) const override;
  void Read(hkxMemberReader& reader) override;
  void Activate(hkbContext& context) override;
  void Deactivate(hkbContext& context) override;
  void Update(hkbContext& context, float timestep) override;
  void HandleEvent(hkbContext& context, const hkbEvent& event) override;
  void Generate(hkbContext& context, hkbGeneratorOutput& output) override;
  float GetTimeUntilEvent(const hkbContext& context) const override;
  // The children's cycles averaged by their weights (children of weight 0 left out).
  void GetSyncInfo(const hkbContext& context, hkbGeneratorSyncInfo& info) const override;
  BoundMember FindBoundMember(const std::string& path) override {
    if (path == "blendParameter") return {&m_blendParameter, BoundMember::REAL, false};
    return {};
  }

  std::vector<hkbBlenderGeneratorChild*> m_children;
  float m_referencePoseWeightThreshold = 0;
  float m_blendParameter = 0;
  uint16_t m_flags = 0;
};
