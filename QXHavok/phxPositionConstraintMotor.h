#pragma once
// phxPositionConstraintMotor: the kit's hkpPositionConstraintMotor with the engine's type name, viewer
// strings and stream form: after the motor type byte of a motor block, the
// force limits minForce and maxForce, then tau, damping, proportionalRecoveryVelocity and constantRecoveryVelocity (floats converted
// one by one in the other byte order).

#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiViewerStrings.h"
#include "Platform/Havok/hkpConstraintMotor.h"
#include "QXHavok/phxConstraintMotorT.h"

class phxPositionConstraintMotor : public phxConstraintMotorT<hkpPositionConstraintMotor> {
 public:
  phxPositionConstraintMotor();
  hkpConstraintMotor* clone() const override { return new phxPositionConstraintMotor(*this); }
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  void LoadMotorFields(NiStream& stream);
  void SaveMotorFields(NiStream& stream) const { SaveFields(*this, stream); }
  // The fields of any kit motor of the kind, as SaveMotorFields writes them.
  static void SaveFields(const hkpPositionConstraintMotor& motor, NiStream& stream);

 private:
  phxPositionConstraintMotor(const phxPositionConstraintMotor& other) : phxConstraintMotorT(other) {}
};
