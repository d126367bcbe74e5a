#pragma once
// hkOrientHingedBodyAction: the engine's own kit action that turns a hinged
// body about its hinge axis until its forward axis points as closely as it
// can towards a target direction. Each step while active it measures the
// signed angle from the forward axis to the target (projected into the
// hinge plane), stores it and applies an angular impulse of the angle's
// strength, damped by the body's spin. It starts inactive with a zero
// target; the owner sets the target and the active flag. Counted.

#include <vector>

#include "Platform/Havok/hkpAction.h"

class hkOrientHingedBodyAction : public hkpUnaryAction {
 public:
  hkOrientHingedBodyAction(hkpEntity* body, const hkVector4& hingeAxis, const hkVector4& forwardAxis, float strength,
                           float damping, uintptr_t userData = 0);
  // One simulation step of seconds (nothing while inactive).
  void applyAction(float seconds) override;
  // With exactly one new entity and no new phantom: a new inactive action on
  // it with the same axes, gains, user data and target (the caller holds
  // its reference); otherwise null.
  hkOrientHingedBodyAction* clone(const std::vector<hkpEntity*>& newEntities,
                                  const std::vector<const void*>& newPhantoms) const;
  // The signed angle from fw to the target projected into the plane normal
  // to hw (all world space; hw and fw unit vectors): steps 3 to 5 of the apply.
  static float ComputeAngle(const hkVector4& hw, const hkVector4& fw, const hkVector4& target);

  hkVector4 m_hingeAxis;    // body space
  hkVector4 m_forwardAxis;  // body space
  hkVector4 m_targetDirection;  // world space
  float m_strength;
  float m_damping;
  float m_currentAngle = 0.0f;
  bool m_active = false;
};
