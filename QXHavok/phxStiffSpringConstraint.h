#pragma once
// phxStiffSpringConstraint: a rod of fixed length between two pivots; its
// block's own fields are both pivots (vectors) and the length (f32).

#include "Platform/Havok/hkpConstraintData.h"
#include "QXHavok/phxConstraint.h"

// The kind's construction info (hkpStiffSpringConstraintData).
class phxStiffSpringConstraintCinfo : public phxConstraintCinfo {
 public:
  void CloneData(hkpConstraintData* target, const NiCloningProcess& cloning) override;
  void Load(NiStream& stream) override;
  void Save(NiStream& stream) override;
  uint32_t EnsureData() override;
  hkpStiffSpringConstraintData* Data() const { return static_cast<hkpStiffSpringConstraintData*>(m_data); }
};

class phxStiffSpringConstraint : public phxConstraint {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxStiffSpringConstraint() = default;
  static NiObject* CreateObject() { return new phxStiffSpringConstraint(); }

 protected:
  phxConstraintCinfo* NewCinfo() const override { return MakeScrapCinfo<phxStiffSpringConstraintCinfo>(); }
  phxConstraint* NewWrapper() const override { return new phxStiffSpringConstraint(); }
};
