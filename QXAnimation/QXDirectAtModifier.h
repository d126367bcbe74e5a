#pragma once
// QXDirectAtModifier: turns a chain of bones (spine and neck, say) so that
// the character faces a target: the heading and pitch of the target seen
// from a source point, relative to the character's forward direction, are
// limited, offset, smoothed with on and off gains and spread evenly over
// the chain. The target comes from the game's provider
// (QXIDirectAtModifierSingleton) when one is published.

#include <vector>

#include "Platform/Havok/hkbModifier.h"
#include "Platform/Havok/hkpWorld.h"

class QXDirectAtModifier : public hkbModifier {
 public:
  void Read(hkxMemberReader& reader) override;
  void Activate(hkbContext& context) override;
  void Update(hkbContext& context, float timestep) override;
  void Deactivate(hkbContext& context) override;
  void Modify(hkbContext& context, hkbGeneratorOutput& output) override;
  hkbNode* Clone(hkbNodeCloner& cloner) const override;
  BoundMember FindBoundMember(const std::string& path) override;

  bool m_directAtTarget = true;
  int16_t m_sourceBoneIndex = -1;  // -1: the character's position
  int16_t m_startBoneIndex = -1;
  int16_t m_endBoneIndex = -1;
  float m_limitHeadingDegrees = 90;  // 0 to 180
  float m_limitPitchDegrees = 90;    // 0 to 180
  float m_offsetHeadingDegrees = 0;  // -180 to 180
  float m_offsetPitchDegrees = 0;    // -180 to 180
  float m_onGain = 0.05f;
  float m_offGain = 0.05f;
  hkVector4 m_targetLocation;
  uint32_t m_userInfo = 0;
  bool m_directAtCamera = false;
  float m_directAtCameraX = 0, m_directAtCameraY = 0, m_directAtCameraZ = 0;
  bool m_active = false;              // output
  float m_currentHeadingOffset = 0;   // output, radians
  float m_currentPitchOffset = 0;     // output, radians
  // Run-time.
  float m_timeStep = 0;
  void* m_pSkeletonMemory = nullptr;  // always null
  bool m_hasTarget = false;
  hkVector4 m_directAtTargetLocation;
  std::vector<int16_t> m_boneChainIndices;
};
