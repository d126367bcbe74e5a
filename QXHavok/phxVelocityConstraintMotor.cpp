/*
 * Sets the start values of a velocity motor and moves its fields to and from a stream, where
 * loading and saving must keep one order: four floats, then a byte.
 */
#include "QXHavok/phxVelocityConstraintMotor.h"

#include "QXHavok/phxConstraintCinfo.h"

const NiRTTI phxVelocityConstraintMotor::ms_RTTI("phxVelocityConstraintMotor", nullptr);

phxVelocityConstraintMotor::phxVelocityConstraintMotor() {
  m_type = TYPE_VELOCITY;
  m_minForce = -1000000.0f;
  m_maxForce = 1000000.0f;
  m_tau = 0.8f;
  m_velocityTarget = 1.0f;
  m_useVelocityTargetFromConstraintTargets = false;
}

void phxVelocityConstraintMotor::LoadMotorFields(NiStream& stream) {
  m_minForce = phxReadFloat(stream);
  m_maxForce = phxReadFloat(stream);
  m_tau = phxReadFloat(stream);
  m_velocityTarget = phxReadFloat(stream);
  uint8_t useTargets = 0;
  stream.Read(useTargets);
  // Any non-zero byte loads as true and is saved as 1, so a stored 5 comes back as 1.
  m_useVelocityTargetFromConstraintTargets = useTargets != 0;
}

void phxVelocityConstraintMotor::SaveFields(const hkpVelocityConstraintMotor& motor, NiStream& stream) {
  phxWriteFloat(stream, motor.m_minForce);
  phxWriteFloat(stream, motor.m_maxForce);
  phxWriteFloat(stream, motor.m_tau);
  phxWriteFloat(stream, motor.m_velocityTarget);
  stream.Write(uint8_t(motor.m_useVelocityTargetFromConstraintTargets ? 1 : 0));
}
