#pragma once
// phxGenericConstraint: a constraint over a default generic kit data; its
// block is the common part alone (16 bytes), no scheme is stored. It has no
// model-stream factory; phxFixedConstraint is its stored kind.

#include "Platform/Havok/hkpConstraintData.h"
#include "QXHavok/phxConstraint.h"

class phxGenericConstraintCinfo : public phxConstraintCinfo {
 public:
  void CloneData(hkpConstraintData* target, const NiCloningProcess& cloning) override;
  uint32_t EnsureData() override;
};

class phxGenericConstraint : public phxConstraint {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxGenericConstraint() = default;

 protected:
  phxConstraintCinfo* NewCinfo() const override { return MakeScrapCinfo<phxGenericConstraintCinfo>(); }
  phxConstraint* NewWrapper() const override { return new phxGenericConstraint(); }
};
