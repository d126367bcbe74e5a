#pragma once
// QXOffsetAnimationGenerator: the default generator's pose with an offset
// added on top, sampled from the additive animation of an offset clip at a
// position that fOffsetVariable selects within [start, end]. The animation
// is sampled again only when the selected frame changes.

#include <vector>

#include "Platform/Havok/hkQsTransform.h"
#include "Platform/Havok/hkbGenerator.h"

class QXOffsetAnimationGenerator : public hkbGenerator {
 public:
  QXOffsetAnimationGenerator() = default;
  void Read(hkxMemberReader& reader) override;
  int GetMaxNumChildren(uint32_t flags) const override;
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

  // Samples the offsets when the selected frame changed.
  void ComputeOffsets(hkbContext& context);
  // Adds the offsets onto the output's pose.
  void ApplyOffsets(hkbGeneratorOutput& output) const;

  hkbGenerator* m_pDefaultGenerator = nullptr;
  hkbGenerator* m_pOffsetClipGenerator = nullptr;  // an hkbClipGenerator; only its binding is used
  float m_fOffsetVariable = 0;
  float m_fOffsetRangeStart = 0;
  float m_fOffsetRangeEnd = 1.0f;
  // Run-time.
  std::vector<hkQsTransform> m_BoneOffsetA;
  std::vector<int16_t> m_BoneIndexA;
  float m_fCurrentPercentage = 0;
  uint32_t m_iCurrentFrame = 0xFFFFFFFFu;
  bool m_bZeroOffset = true;
  bool m_bOffsetValid = false;
  // The time and frame of the last sampling (for tests and the sync query).
  float m_sampledTime = 0;
};
