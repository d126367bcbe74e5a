#pragma once
// phxHingeLimitsConstraint: the angle limits of a hinge without its pivot;
// its block's own fields are rotation A, rotation B, the minimum and the
// maximum angle (radians).

#include "Platform/Havok/hkpConstraintData.h"
#include "QXHavok/phxConstraint.h"

// The kind's construction info (hkpHingeLimitsData).
class phxHingeLimitsConstraintCinfo : public phxConstraintCinfo {
 public:
  void CloneData(hkpConstraintData* target, const NiCloningProcess& cloning) override;
  void Load(NiStream& stream) override;
  void Save(NiStream& stream) override;
  uint32_t EnsureData() override;
  hkpHingeLimitsData* Data() const { return static_cast<hkpHingeLimitsData*>(m_data); }
  void AddViewerStrings(NiViewerStringsArray* strings) const override;
};

class phxHingeLimitsConstraint : public phxConstraint {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxHingeLimitsConstraint() = default;
  static NiObject* CreateObject() { return new phxHingeLimitsConstraint(); }

 protected:
  phxConstraintCinfo* NewCinfo() const override { return MakeScrapCinfo<phxHingeLimitsConstraintCinfo>(); }
  phxConstraint* NewWrapper() const override { return new phxHingeLimitsConstraint(); }
};
