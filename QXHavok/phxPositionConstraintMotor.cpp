/*
 * Reads and writes a position motor's six floats in one fixed order, so LoadMotorFields and
 * SaveFields have to change together or older blocks read back shifted.
 */
#include "QXHavok/phxPositionConstraintMotor.h"

#include "QXHavok/phxConstraintCinfo.h"

const NiRTTI phxPositionConstraintMotor::ms_RTTI("phxPositionConstraintMotor", nullptr);

phxPositionConstraintMotor::phxPositionConstraintMotor() : phxConstraintMotorT(0.0f) {}

void phxPositionConstraintMotor::LoadMotorFields(NiStream& stream) {
  m_minForce = phxReadFloat(stream);
  m_maxForce = phxReadFloat(stream);
  m_tau = phxReadFloat(stream);
  m_damping = phxReadFloat(stream);
  m_proportionalRecoveryVelocity = phxReadFloat(stream);
  m_constantRecoveryVelocity = phxReadFloat(stream);
}

// Takes the kit's own motor type and is static, so a motor that is no phxPositionConstraintMotor
// can be written in the same form.
void phxPositionConstraintMotor::SaveFields(const hkpPositionConstraintMotor& motor, NiStream& stream) {
  phxWriteFloat(stream, motor.m_minForce);
  phxWriteFloat(stream, motor.m_maxForce);
  phxWriteFloat(stream, motor.m_tau);
  phxWriteFloat(stream, motor.m_damping);
  phxWriteFloat(stream, motor.m_proportionalRecoveryVelocity);
  phxWriteFloat(stream, motor.m_constantRecoveryVelocity);
}
