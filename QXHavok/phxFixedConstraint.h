#pragma once
// phxFixedConstraint: a generic constraint stored under its own name
// ("phxFixedConstraint"). The record carries no scheme; its data holds the
// two bodies where they stand when the constraint starts to simulate.

#include "QXHavok/phxGenericConstraint.h"

class phxFixedConstraintCinfo : public phxGenericConstraintCinfo {
 public:
  void CloneData(hkpConstraintData* target, const NiCloningProcess& cloning) override;
  uint32_t EnsureData() override;
  static hkpGenericConstraintData* NewFixedData();
};

class phxFixedConstraint : public phxGenericConstraint {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxFixedConstraint() = default;
  static NiObject* CreateObject() { return new phxFixedConstraint(); }

 protected:
  phxConstraintCinfo* NewCinfo() const override { return MakeScrapCinfo<phxFixedConstraintCinfo>(); }
  phxConstraint* NewWrapper() const override { return new phxFixedConstraint(); }
};
