#pragma once
// phxWheelConstraint: a wheel on a suspension; its block's own fields are
// both suspension transforms, both steering rotations, the initial axle and
// steering axis in B, the suspension limits and softness (f32 each).

#include "Platform/Havok/hkpConstraintData.h"
#include "QXHavok/phxConstraint.h"

// The kind's construction info (hkpWheelConstraintData).
class phxWheelConstraintCinfo : public phxConstraintCinfo {
 public:
  void CloneData(hkpConstraintData* target, const NiCloningProcess& cloning) override;
  void Load(NiStream& stream) override;
  void Save(NiStream& stream) override;
  uint32_t EnsureData() override;
  hkpWheelConstraintData* Data() const { return static_cast<hkpWheelConstraintData*>(m_data); }
};

class phxWheelConstraint : public phxConstraint {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxWheelConstraint() = default;
  static NiObject* CreateObject() { return new phxWheelConstraint(); }

 protected:
  phxConstraintCinfo* NewCinfo() const override { return MakeScrapCinfo<phxWheelConstraintCinfo>(); }
  phxConstraint* NewWrapper() const override { return new phxWheelConstraint(); }
};
