#pragma once
// phxVelocityConstraintMotor: the kit's hkpVelocityConstraintMotor with the engine's type name, viewer
// strings and stream form: after the motor type byte of a motor block, the
// force limits minForce and maxForce, then tau, velocityTarget and the one-byte useVelocityTargetFromConstraintTargets (floats converted
// one by one in the other byte order).

#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiViewerStrings.h"
#include "Platform/Havok/hkpConstraintMotor.h"
#include "QXHavok/phxConstraintMotorT.h"

class phxVelocityConstraintMotor : public phxConstraintMotorT<hkpVelocityConstraintMotor> {
 public:
  phxVelocityConstraintMotor();
  hkpConstraintMotor* clone() const override { return new phxVelocityConstraintMotor(*this); }
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  void LoadMotorFields(NiStream& stream);
  void SaveMotorFields(NiStream& stream) const { SaveFields(*this, stream); }
  // The fields of any kit motor of the kind, as SaveMotorFields writes them.
  static void SaveFields(const hkpVelocityConstraintMotor& motor, NiStream& stream);

 private:
  phxVelocityConstraintMotor(const phxVelocityConstraintMotor& other) : phxConstraintMotorT(other) {}
};
