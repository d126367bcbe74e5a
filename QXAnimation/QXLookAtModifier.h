#pragma once
// QXLookAtModifier: makes a character look at a point (a world position or
// the camera's): its look chain (spine, neck, head) shares the turn, each
// bone within its own limit, and its eye bones aim straight at the point.
// When the point leaves the cone around the last bone's forward axis (plus
// a threshold) it raises its event once and stops looking, or keeps looking
// toward the cone's edge. The frame's work is QXLookAtModifierUtils'.

#include <vector>

#include "Platform/Havok/hkbEventProperty.h"
#include "Platform/Havok/hkbModifier.h"
#include "QXAnimation/QXLookAtModifierBoneData.h"

class QXLookAtModifier : public hkbModifier {
 public:
  void Read(hkxMemberReader& reader) override;
  void Activate(hkbContext& context) override;
  void Update(hkbContext& context, float timestep) override;
  void Deactivate(hkbContext& context) override;
  void Modify(hkbContext& context, hkbGeneratorOutput& output) override;
  bool IsValid(const hkbCharacter* character, std::string& error) const override;
  hkbNode* Clone(hkbNodeCloner& cloner) const override;
  BoundMember FindBoundMember(const std::string& path) override;

  bool m_lookAtTarget = true;
  std::vector<QXLookAtModifierBoneData> m_bones;
  std::vector<QXLookAtModifierBoneData> m_eyeBones;
  float m_limitAngleDegrees = 90;           // 0 to 180
  float m_limitAngleThresholdDegrees = 0;   // 0 to 180
  bool m_continueLookOutsideOfLimit = false;
  float m_onGain = 0.05f;
  float m_offGain = 0.05f;
  bool m_useBoneGains = true;
  hkVector4 m_targetLocation;
  bool m_targetOutsideLimits = false;  // output
  hkbEventProperty m_targetOutOfLimitEvent;
  bool m_lookAtCamera = false;
  float m_lookAtCameraX = 0, m_lookAtCameraY = 0, m_lookAtCameraZ = 0;
  // Run-time.
  float m_timeStep = 0;
  bool m_ballBonesValid = false;
  void* m_pSkeletonMemory = nullptr;  // always null
};
