#pragma once
// hkpMotorAction: spins a body about an axis of its own at a spin rate
// (radians per second), closing the gap by gain per second. Counted.

#include "Platform/Havok/hkpAction.h"

class hkpMotorAction : public hkpUnaryAction {
 public:
  hkpMotorAction(hkpEntity* body, const hkVector4& axis, float spinRate, float gain);
  void applyAction(float seconds) override;
  // The body's spin about the axis now (radians per second; 0 without a body in a world).
  float getCurrentSpin() const;

  hkVector4 m_axis;  // in the body's space; normalised by the constructor
  float m_spinRate;
  float m_gain;
  bool m_active = true;
};
