#pragma once
// QXLimbIKModifier: keeps a limb (the bones from startBoneIndex to
// endBoneIndex) out of the ground: casts a short ray down past each bone
// through the game's QXILimbIKModifierSingleton, finds the bone that sinks
// deepest and pitches the limb's first bone up toward the angle that lifts
// it to the surface, with a gain and within a limit. Does nothing while no
// instance is published.

#include "Platform/Havok/hkbModifier.h"

class QXLimbIKModifier : public hkbModifier {
 public:
  void Read(hkxMemberReader& reader) override;
  void Activate(hkbContext& context) override;
  void Update(hkbContext& context, float timestep) override;
  void Deactivate(hkbContext& context) override;
  void Modify(hkbContext& context, hkbGeneratorOutput& output) override;
  bool IsValid(const hkbCharacter* character, std::string& error) const override;
  hkbNode* Clone(hkbNodeCloner& cloner) const override;
  BoundMember FindBoundMember(const std::string& path) override;

  // The published instance's physics-to-world scale, 1 without one.
  static float GetPhysicsToWorldScale();

  float m_limitAngleDegrees = 90;  // 0 to 180
  float m_currentAngle = 0;        // run-time: the pitch applied, radians
  int16_t m_startBoneIndex = -1;
  int16_t m_endBoneIndex = -1;
  float m_gain = 0.5f;         // 0 to 1
  float m_boneRadius = 0.8f;   // physics units, 0 to 10
  float m_castOffset = 3.0f;   // physics units, 0 to 50
  float m_timeStep = 0;        // run-time
  void* m_pSkeletonMemory = nullptr;  // run-time, always null
};
