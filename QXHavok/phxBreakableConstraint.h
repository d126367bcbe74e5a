#pragma once
// phxBreakableConstraint: a constraint that breaks once the solver needs
// more than its threshold to hold it. Its block's own fields: a nested
// constraint record (phxConstraintManager: u32 kit type, then that kind's
// whole block with two null entity links), the threshold (f32) and the
// remove-when-broken byte. A nested type without an info cannot be skipped
// (its length is not stored): such a block fails to load, and data that
// would write one fails the save.

#include "Platform/Havok/hkpConstraintData.h"
#include "QXHavok/phxConstraint.h"

class phxBreakableConstraintCinfo : public phxConstraintCinfo {
 public:
  void CloneData(hkpConstraintData* target, const NiCloningProcess& cloning) override;
  void Load(NiStream& stream) override;
  void Save(NiStream& stream) override;
  uint32_t EnsureData() override;
  void AddViewerStrings(NiViewerStringsArray* strings) const override;
  uint32_t GetNestedLinkCount() const override { return m_nestedLinkCount; }
  hkpBreakableConstraintData* Data() const { return static_cast<hkpBreakableConstraintData*>(m_data); }

  static const char* const kNothingWrappedMessage;

 private:
  uint32_t m_nestedLinkCount = 0;
};

class phxBreakableConstraint : public phxConstraint {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxBreakableConstraint() = default;
  static NiObject* CreateObject() { return new phxBreakableConstraint(); }

 protected:
  phxConstraintCinfo* NewCinfo() const override { return MakeScrapCinfo<phxBreakableConstraintCinfo>(); }
  phxConstraint* NewWrapper() const override { return new phxBreakableConstraint(); }
};
