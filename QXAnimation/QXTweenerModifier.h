#pragma once
// QXTweenerModifier: moves the character's world transform from where it
// stood at activation to a target position and rotation over a duration,
// either a fixed one or one cycle of the generator it wraps (for sliding an
// actor onto a mark while an animation plays). Leaves the pose alone.

#include "Platform/Havok/hkbModifier.h"

class QXTweenerModifier : public hkbModifier {
 public:
  void Read(hkxMemberReader& reader) override;
  void Activate(hkbContext& context) override;
  void Update(hkbContext& context, float timestep) override;
  void HandleChildSyncInfo(hkbContext& context, const hkbGeneratorSyncInfo& info) override;
  void Modify(hkbContext& context, hkbGeneratorOutput& output) override;
  hkbNode* Clone(hkbNodeCloner& cloner) const override;
  BoundMember FindBoundMember(const std::string& path) override;

  bool m_tweenPosition = true;
  bool m_tweenRotation = true;
  bool m_useTweenDuration = false;
  float m_tweenDuration = 0;  // seconds, 0 to 128
  hkVector4 m_targetPosition;
  hkQuaternion m_targetRotation;
  // Run-time.
  float m_duration = 0;
  hkQsTransform m_startTransform;
  float m_time = 0;
};
