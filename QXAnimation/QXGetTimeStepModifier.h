/*
 * Keeps the latest time step in a field that can be found by name through FindBoundMember; the
 * value stays until the next Update.
 */
#pragma once
// QXGetTimeStepModifier: timeStep = the update's time step (seconds).

#include "Platform/Havok/hkbModifier.h"

class QXGetTimeStepModifier : public hkbModifier {
 public:
  QXGetTimeStepModifier() { m_userData |= 2; }
  void Read(hkxMemberReader& reader) override;
  void Update(hkbContext& context, float timestep) override { (void)context; m_timeStep = timestep; }
  hkbNode* Clone(hkbNodeCloner& cloner) const override;
  BoundMember FindBoundMember(const std::string& path) override;

  float m_timeStep = 0;  // out
};
