#pragma once
// phxLimitedHingeConstraint: a hinge with angle limits, friction and an
// optional motor (a door's hinge). Its block's own fields: transform A and
// transform B (axle, first and second perpendicular, pivot), the minimum and
// maximum angle (radians), the maximum friction torque; above version 29 a
// motor block and, when it holds a motor, the motor's enabled byte. Load
// repairs the friction (0, and 10 before version 54, become 0.01), scales
// pivots before version 47 and makes the rotations orthonormal.

#include "Platform/Havok/hkpConstraintData.h"
#include "QXHavok/phxConstraint.h"

class phxLimitedHingeConstraintCinfo : public phxConstraintCinfo {
 public:
  void CloneData(hkpConstraintData* target, const NiCloningProcess& cloning) override;
  void Load(NiStream& stream) override;
  void Save(NiStream& stream) override;
  uint32_t EnsureData() override;
  void AddViewerStrings(NiViewerStringsArray* strings) const override;
  hkpLimitedHingeConstraintData* Data() const { return static_cast<hkpLimitedHingeConstraintData*>(m_data); }

  // The friction torque a hinge without friction (or the old default) gets.
  static constexpr float kRepairedFriction = 0.01f;
  static constexpr float kOldDefaultFriction = 10.0f;
};

class phxLimitedHingeConstraint : public phxConstraint {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxLimitedHingeConstraint() = default;
  static NiObject* CreateObject() { return new phxLimitedHingeConstraint(); }

 protected:
  phxConstraintCinfo* NewCinfo() const override { return MakeScrapCinfo<phxLimitedHingeConstraintCinfo>(); }
  phxConstraint* NewWrapper() const override { return new phxLimitedHingeConstraint(); }
};
