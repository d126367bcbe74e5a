#pragma once
// phxPrismaticConstraint: body B slides along an axis of body A. Its block's
// own fields: transform A and transform B (sliding frame and pivot), the
// lower and upper limit along the axis, the maximum friction force; from
// version 30 a motor block and, when it holds a motor, its enabled byte.
// Pivots are never converted for old versions.

#include "Platform/Havok/hkpConstraintData.h"
#include "QXHavok/phxConstraint.h"

class phxPrismaticConstraintCinfo : public phxConstraintCinfo {
 public:
  void CloneData(hkpConstraintData* target, const NiCloningProcess& cloning) override;
  void Load(NiStream& stream) override;
  void Save(NiStream& stream) override;
  uint32_t EnsureData() override;
  hkpPrismaticConstraintData* Data() const { return static_cast<hkpPrismaticConstraintData*>(m_data); }
};

class phxPrismaticConstraint : public phxConstraint {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxPrismaticConstraint() = default;
  static NiObject* CreateObject() { return new phxPrismaticConstraint(); }
  // A constraint with friction keeps a solver runtime.
  void CreateHavokObject(void* cinfo) override;

 protected:
  phxConstraintCinfo* NewCinfo() const override { return MakeScrapCinfo<phxPrismaticConstraintCinfo>(); }
  phxConstraint* NewWrapper() const override { return new phxPrismaticConstraint(); }
};
