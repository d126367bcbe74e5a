#pragma once
// phxHingeConstraint: a hinge; its block's own fields are transform A and
// transform B (hinge axis, two perpendicular axes, pivot). Files before
// version 47 store the pivots in old units (x 0.1 on load).

#include "Platform/Havok/hkpConstraintData.h"
#include "QXHavok/phxConstraint.h"

// The kind's construction info (hkpHingeConstraintData).
class phxHingeConstraintCinfo : public phxConstraintCinfo {
 public:
  void CloneData(hkpConstraintData* target, const NiCloningProcess& cloning) override;
  void Load(NiStream& stream) override;
  void Save(NiStream& stream) override;
  uint32_t EnsureData() override;
  hkpHingeConstraintData* Data() const { return static_cast<hkpHingeConstraintData*>(m_data); }
  void AddViewerStrings(NiViewerStringsArray* strings) const override;
};

class phxHingeConstraint : public phxConstraint {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxHingeConstraint() = default;
  static NiObject* CreateObject() { return new phxHingeConstraint(); }

 protected:
  phxConstraintCinfo* NewCinfo() const override { return MakeScrapCinfo<phxHingeConstraintCinfo>(); }
  phxConstraint* NewWrapper() const override { return new phxHingeConstraint(); }
};
