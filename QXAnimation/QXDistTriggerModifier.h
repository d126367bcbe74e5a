#pragma once
// QXDistTriggerModifier: measures the character's distance from a target
// point on every modify and raises its event whenever that distance is at or
// below the trigger distance. Leaves the pose alone.

#include "Platform/Havok/hkbEventProperty.h"
#include "Platform/Havok/hkbModifier.h"
#include "Platform/Havok/hkpWorld.h"

class QXDistTriggerModifier : public hkbModifier {
 public:
  QXDistTriggerModifier() { m_userData |= 1; }
  void Read(hkxMemberReader& reader) override;
  void Modify(hkbContext& context, hkbGeneratorOutput& output) override;
  hkbNode* Clone(hkbNodeCloner& cloner) const override;
  BoundMember FindBoundMember(const std::string& path) override;

  hkVector4 m_targetPosition;
  float m_distance = 0;         // output: the distance last measured
  float m_distanceTrigger = 0;  // 0 to 1000000
  hkbEventProperty m_triggerEvent;
};
