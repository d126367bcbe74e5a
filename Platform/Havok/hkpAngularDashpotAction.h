#pragma once
// hkpAngularDashpotAction: a damped angular spring that keeps body B turned
// by m_rotation against body A (null B: against the world). Counted.

#include "Platform/Havok/hkpAction.h"

class hkpAngularDashpotAction : public hkpBinaryAction {
 public:
  hkpAngularDashpotAction(hkpEntity* entityA, hkpEntity* entityB, uintptr_t userData = 0);
  void applyAction(float seconds) override;

  // B's rotation in A's frame (x, y, z, w).
  hkVector4 m_rotation = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_strength = 0.1f;
  float m_damping = 0.01f;
};
