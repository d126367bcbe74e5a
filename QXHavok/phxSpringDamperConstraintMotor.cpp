/*
 * Reads and writes a spring-damper motor's four floats one by one; both functions must keep the
 * same order, since nothing in the stream marks which value is which.
 */
#include "QXHavok/phxSpringDamperConstraintMotor.h"

#include "QXHavok/phxConstraintCinfo.h"

// The null parent ends the type chain here.
const NiRTTI phxSpringDamperConstraintMotor::ms_RTTI("phxSpringDamperConstraintMotor", nullptr);

phxSpringDamperConstraintMotor::phxSpringDamperConstraintMotor() = default;

void phxSpringDamperConstraintMotor::LoadMotorFields(NiStream& stream) {
  m_minForce = phxReadFloat(stream);
  m_maxForce = phxReadFloat(stream);
  m_springConstant = phxReadFloat(stream);
  m_springDamping = phxReadFloat(stream);
}

void phxSpringDamperConstraintMotor::SaveFields(const hkpSpringDamperConstraintMotor& motor, NiStream& stream) {
  phxWriteFloat(stream, motor.m_minForce);
  phxWriteFloat(stream, motor.m_maxForce);
  phxWriteFloat(stream, motor.m_springConstant);
  phxWriteFloat(stream, motor.m_springDamping);
}
