#pragma once
// QXSpeedSamplerModifier: speedOut = the speed sampler database's speed for
// (state, direction, goalSpeed) of the character's project, or goalSpeed
// when there is no database.

#include "Platform/Havok/hkbModifier.h"

class QXSpeedSamplerModifier : public hkbModifier {
 public:
  QXSpeedSamplerModifier() { m_userData |= 2; }
  void Read(hkxMemberReader& reader) override;
  void Update(hkbContext& context, float timestep) override;
  hkbNode* Clone(hkbNodeCloner& cloner) const override;
  BoundMember FindBoundMember(const std::string& path) override;

  int32_t m_state = -1;
  float m_direction = 0;
  float m_goalSpeed = 0;
  float m_speedOut = 0;  // out
};
