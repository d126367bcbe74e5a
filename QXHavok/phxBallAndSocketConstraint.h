#pragma once
// phxBallAndSocketConstraint: a ball joint; its block's own fields are the
// pivots in body A's and body B's space (two vectors).

#include "Platform/Havok/hkpConstraintData.h"
#include "QXHavok/phxConstraint.h"

// The kind's construction info (hkpBallAndSocketConstraintData).
class phxBallAndSocketConstraintCinfo : public phxConstraintCinfo {
 public:
  void CloneData(hkpConstraintData* target, const NiCloningProcess& cloning) override;
  void Load(NiStream& stream) override;
  void Save(NiStream& stream) override;
  uint32_t EnsureData() override;
  hkpBallAndSocketConstraintData* Data() const { return static_cast<hkpBallAndSocketConstraintData*>(m_data); }
};

class phxBallAndSocketConstraint : public phxConstraint {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxBallAndSocketConstraint() = default;
  static NiObject* CreateObject() { return new phxBallAndSocketConstraint(); }

 protected:
  phxConstraintCinfo* NewCinfo() const override { return MakeScrapCinfo<phxBallAndSocketConstraintCinfo>(); }
  phxConstraint* NewWrapper() const override { return new phxBallAndSocketConstraint(); }
};
