#pragma once
// QXPassByTargetTriggerModifier: raises its event once when the character,
// moving within a radius of a target, has passed it (the target lies behind
// its movement). The target and the direction come from the game's provider
// (QXIPassByTargetTriggerModifierSingleton); without one it does nothing.

#include "Platform/Havok/hkbEventProperty.h"
#include "Platform/Havok/hkbModifier.h"
#include "Platform/Havok/hkpWorld.h"

class QXPassByTargetTriggerModifier : public hkbModifier {
 public:
  QXPassByTargetTriggerModifier() { m_userData |= 1; }
  void Read(hkxMemberReader& reader) override;
  void Activate(hkbContext& context) override;
  void Modify(hkbContext& context, hkbGeneratorOutput& output) override;
  hkbNode* Clone(hkbNodeCloner& cloner) const override;
  BoundMember FindBoundMember(const std::string& path) override;

  hkVector4 m_targetPosition;
  float m_radius = 0;  // 0 to 999999
  hkVector4 m_movementDirection;
  hkbEventProperty m_triggerEvent;
  bool m_targetPassed = true;  // run-time
};
