#pragma once
// hkpDashpotAction: a damped spring of zero length that pulls a point of
// body A and a point of body B (null: a point of the world) together.
// Counted.

#include "Platform/Havok/hkpAction.h"

class hkpDashpotAction : public hkpBinaryAction {
 public:
  hkpDashpotAction(hkpEntity* entityA, hkpEntity* entityB, uintptr_t userData = 0);
  void applyAction(float seconds) override;

  // point[0] in body A's space, point[1] in body B's.
  hkVector4 m_point[2];
  float m_strength = 0.1f;
  float m_damping = 0.01f;
};
