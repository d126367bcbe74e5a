#pragma once
// phxRagdollLimitsConstraint: the angle limits of a ragdoll joint without
// its pivot. Its block's own fields: rotation A and rotation B (twist,
// plane, third axis), the cone's maximum angle, the planes' minimum and
// maximum, the twist's minimum and maximum (radians). No version rules.

#include "Platform/Havok/hkpConstraintData.h"
#include "QXHavok/phxConstraint.h"

class phxRagdollLimitsConstraintCinfo : public phxConstraintCinfo {
 public:
  void CloneData(hkpConstraintData* target, const NiCloningProcess& cloning) override;
  void Load(NiStream& stream) override;
  void Save(NiStream& stream) override;
  uint32_t EnsureData() override;
  void AddViewerStrings(NiViewerStringsArray* strings) const override;
  hkpRagdollLimitsData* Data() const { return static_cast<hkpRagdollLimitsData*>(m_data); }
};

class phxRagdollLimitsConstraint : public phxConstraint {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxRagdollLimitsConstraint() = default;
  static NiObject* CreateObject() { return new phxRagdollLimitsConstraint(); }

 protected:
  phxConstraintCinfo* NewCinfo() const override { return MakeScrapCinfo<phxRagdollLimitsConstraintCinfo>(); }
  phxConstraint* NewWrapper() const override { return new phxRagdollLimitsConstraint(); }
};
