#pragma once
// phxSpringDamperConstraintMotor: the kit's hkpSpringDamperConstraintMotor with the engine's type name, viewer
// strings and stream form: after the motor type byte of a motor block, the
// force limits minForce and maxForce, then springConstant and springDamping (floats converted
// one by one in the other byte order).

#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiViewerStrings.h"
#include "Platform/Havok/hkpConstraintMotor.h"
#include "QXHavok/phxConstraintMotorT.h"

class phxSpringDamperConstraintMotor : public phxConstraintMotorT<hkpSpringDamperConstraintMotor> {
 public:
  phxSpringDamperConstraintMotor();
  hkpConstraintMotor* clone() const override { return new phxSpringDamperConstraintMotor(*this); }
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  void LoadMotorFields(NiStream& stream);
  void SaveMotorFields(NiStream& stream) const { SaveFields(*this, stream); }
  // The fields of any kit motor of the kind, as SaveMotorFields writes them.
  static void SaveFields(const hkpSpringDamperConstraintMotor& motor, NiStream& stream);

 private:
  phxSpringDamperConstraintMotor(const phxSpringDamperConstraintMotor& other) : phxConstraintMotorT(other) {}
};
