#pragma once
// QXInterpValueModifier: result = source + gain factor × (target − source)
// each update (the gain is per 1/30 s step; QXModifierRules::GainFactor).

#include "Platform/Havok/hkbModifier.h"

class QXInterpValueModifier : public hkbModifier {
 public:
  QXInterpValueModifier() { m_userData |= 2; }
  void Read(hkxMemberReader& reader) override;
  void Activate(hkbContext& context) override;
  void Update(hkbContext& context, float timestep) override;
  hkbNode* Clone(hkbNodeCloner& cloner) const override;
  BoundMember FindBoundMember(const std::string& path) override;

  float m_source = 0;
  float m_target = 0;
  float m_result = 0;  // out
  float m_gain = 0;    // 0 to 1
  float m_timeStep = 0;  // run-time
};
