#pragma once
// The physics kit's constraint motors: a motor drives one constrained degree
// of freedom towards a target within its force limits. Counted; a motor is
// shared by the constraint data that hold it. The motor type numbers are the
// kit's. Units are the kit's (newtons, metres, radians, seconds).

#include <cstdint>

#include "Platform/Havok/hkReferencedObject.h"

class hkpConstraintMotor : public hkReferencedObject {
 public:
  enum MotorType : uint8_t {
    TYPE_INVALID = 0,
    TYPE_POSITION = 1,
    TYPE_VELOCITY = 2,
    TYPE_SPRING_DAMPER = 3,
    TYPE_CALLBACK = 4,
  };
  uint8_t getType() const { return m_type; }
  // A new motor of the same class and values (one reference for the caller).
  virtual hkpConstraintMotor* clone() const = 0;

  uint8_t m_type = TYPE_INVALID;
};

// The force limits all of the kit's driving motors share.
class hkpLimitedForceConstraintMotor : public hkpConstraintMotor {
 public:
  void setMaxForce(float force) { m_maxForce = force; }
  void setMinForce(float force) { m_minForce = force; }
  float m_minForce = -1000000.0f;
  float m_maxForce = 1000000.0f;
};

// Drives towards a target position like a stiff, damped spring.
class hkpPositionConstraintMotor : public hkpLimitedForceConstraintMotor {
 public:
  explicit hkpPositionConstraintMotor(float currentPosition = 0.0f) : m_currentPosition(currentPosition) {
    m_type = TYPE_POSITION;
  }
  hkpConstraintMotor* clone() const override { return new hkpPositionConstraintMotor(*this); }
  float m_tau = 0.8f;
  float m_damping = 1.0f;
  float m_proportionalRecoveryVelocity = 2.0f;
  float m_constantRecoveryVelocity = 1.0f;
  float m_currentPosition = 0.0f;

 protected:
  hkpPositionConstraintMotor(const hkpPositionConstraintMotor& other) { CopyFrom(other); }
  void CopyFrom(const hkpPositionConstraintMotor& other) {
    m_type = other.m_type, m_minForce = other.m_minForce, m_maxForce = other.m_maxForce;
    m_tau = other.m_tau, m_damping = other.m_damping;
    m_proportionalRecoveryVelocity = other.m_proportionalRecoveryVelocity;
    m_constantRecoveryVelocity = other.m_constantRecoveryVelocity;
    m_currentPosition = other.m_currentPosition;
  }
};

// Drives towards a target velocity.
class hkpVelocityConstraintMotor : public hkpLimitedForceConstraintMotor {
 public:
  hkpVelocityConstraintMotor() { m_type = TYPE_VELOCITY; }
  hkpConstraintMotor* clone() const override { return new hkpVelocityConstraintMotor(*this); }
  float m_tau = 0.8f;
  float m_velocityTarget = 0.0f;
  bool m_useVelocityTargetFromConstraintTargets = false;

 protected:
  hkpVelocityConstraintMotor(const hkpVelocityConstraintMotor& other) { CopyFrom(other); }
  void CopyFrom(const hkpVelocityConstraintMotor& other) {
    m_type = other.m_type, m_minForce = other.m_minForce, m_maxForce = other.m_maxForce;
    m_tau = other.m_tau, m_velocityTarget = other.m_velocityTarget;
    m_useVelocityTargetFromConstraintTargets = other.m_useVelocityTargetFromConstraintTargets;
  }
};

// A spring of the given constant and damping towards the target.
class hkpSpringDamperConstraintMotor : public hkpLimitedForceConstraintMotor {
 public:
  hkpSpringDamperConstraintMotor() { m_type = TYPE_SPRING_DAMPER; }
  hkpConstraintMotor* clone() const override { return new hkpSpringDamperConstraintMotor(*this); }
  float m_springConstant = 0.0f;
  float m_springDamping = 0.0f;

 protected:
  hkpSpringDamperConstraintMotor(const hkpSpringDamperConstraintMotor& other) { CopyFrom(other); }
  void CopyFrom(const hkpSpringDamperConstraintMotor& other) {
    m_type = other.m_type, m_minForce = other.m_minForce, m_maxForce = other.m_maxForce;
    m_springConstant = other.m_springConstant, m_springDamping = other.m_springDamping;
  }
};

// A motor whose force comes from a caller's function; the stream form keeps none of it.
class hkpCallbackConstraintMotor : public hkpLimitedForceConstraintMotor {
 public:
  hkpCallbackConstraintMotor() { m_type = TYPE_CALLBACK; }
  hkpConstraintMotor* clone() const override {
    auto* copy = new hkpCallbackConstraintMotor();
    copy->m_minForce = m_minForce, copy->m_maxForce = m_maxForce;
    return copy;
  }
};

// Holds a motor reference in a constraint atom: setting takes a reference on
// the new motor and drops the one on the old.
inline void hkpSetMotor(hkpConstraintMotor*& slot, hkpConstraintMotor* motor) {
  if (motor == slot) return;
  if (motor != nullptr) motor->addReference();
  if (slot != nullptr) slot->removeReference();
  slot = motor;
}
