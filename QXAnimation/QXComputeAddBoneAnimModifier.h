#pragma once
// QXComputeAddBoneAnimModifier: the local transform of one bone of the
// generated pose relative to the skeleton's reference pose (R⁻¹ × local),
// split into translation, rotation and scale outputs. The pose is only read.

#include "Platform/Havok/hkQsTransform.h"
#include "Platform/Havok/hkbModifier.h"

class QXComputeAddBoneAnimModifier : public hkbModifier {
 public:
  QXComputeAddBoneAnimModifier() { m_userData |= 1; }
  void Read(hkxMemberReader& reader) override;
  void Modify(hkbContext& context, hkbGeneratorOutput& output) override;
  bool IsValid(const hkbCharacter* character, std::string& error) const override;
  hkbNode* Clone(hkbNodeCloner& cloner) const override;
  BoundMember FindBoundMember(const std::string& path) override;

  int16_t m_boneIndex = -1;
  hkVector4 m_translationLSOut = {0, 0, 0, 0};      // out
  hkQuaternion m_rotationLSOut;                    // out, identity
  hkVector4 m_scaleLSOut = {1, 1, 1, 0};           // out
};
