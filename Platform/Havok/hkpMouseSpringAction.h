#pragma once
// hkpMouseSpringAction: pulls one point of a rigid body towards a target
// point (the mouse) with a damped spring, applied by the world before each
// of its sub-steps while the action is in the world. Counted (a kit action).
// Units are the kit's.

#include "Platform/Havok/hkpAction.h"

class hkpRigidBody;

struct hkpMouseSpringActionCinfo {
  hkpRigidBody* m_body = nullptr;             // not owned; must outlive the action
  hkVector4 m_positionInRbLocal;              // the held point, in the body's frame
  hkVector4 m_mousePositionInWorld;           // the target point
  float m_springDamping = 0.5f;               // 0..1: how much of the point's velocity is cancelled
  float m_springElasticity = 0.3f;            // 0..1: how much of the gap is closed per step
  float m_maxRelativeForce = 250.0f;          // the largest pull, in multiples of the body's mass (m/s²)
  float m_objectDamping = 0.95f;              // the body's velocities are kept to this share each step
};

class hkpMouseSpringAction : public hkpUnaryAction {
 public:
  explicit hkpMouseSpringAction(const hkpMouseSpringActionCinfo& info);

  void setMousePosition(const hkVector4& position) { m_info.m_mousePositionInWorld = position; }
  const hkVector4& getMousePosition() const { return m_info.m_mousePositionInWorld; }
  void setSpringDamping(float damping) { m_info.m_springDamping = damping; }
  void setSpringElasticity(float elasticity) { m_info.m_springElasticity = elasticity; }
  void setMaxRelativeForce(float force) { m_info.m_maxRelativeForce = force; }
  const hkVector4& getPositionInRbLocal() const { return m_info.m_positionInRbLocal; }
  hkpRigidBody* getRigidBody() const { return hkpUnaryAction::getRigidBody(); }
  // The parameters (the body is the action's entity).
  hkpMouseSpringActionCinfo getCinfo() const;
  // One step of seconds: the impulse that moves the held point towards the mouse.
  void applyAction(float seconds) override;

 private:
  hkpMouseSpringActionCinfo m_info;
};
