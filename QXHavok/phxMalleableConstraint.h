#pragma once
// phxMalleableConstraint: another constraint held at a strength (how firmly
// the solver keeps it). Its block's own fields: the inner constraint as a
// nested record (phxConstraintManager: u32 kit type, then that kind's whole
// block with its own links and priority), then the f32 strength. A nested
// type without an info cannot be skipped (its length is not stored): such a
// block fails to load, and data that would write one fails the save.

#include "Platform/Havok/hkpConstraintData.h"
#include "QXHavok/phxConstraint.h"

class phxMalleableConstraintCinfo : public phxConstraintCinfo {
 public:
  void CloneData(hkpConstraintData* target, const NiCloningProcess& cloning) override;
  void Load(NiStream& stream) override;
  void Save(NiStream& stream) override;
  uint32_t EnsureData() override;
  void AddViewerStrings(NiViewerStringsArray* strings) const override;
  uint32_t GetNestedLinkCount() const override { return m_nestedLinkCount; }
  hkpMalleableConstraintData* Data() const { return static_cast<hkpMalleableConstraintData*>(m_data); }

  static const char* const kNothingWrappedMessage;

 private:
  uint32_t m_nestedLinkCount = 0;
};

class phxMalleableConstraint : public phxConstraint {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxMalleableConstraint() = default;
  static NiObject* CreateObject() { return new phxMalleableConstraint(); }

 protected:
  phxConstraintCinfo* NewCinfo() const override { return MakeScrapCinfo<phxMalleableConstraintCinfo>(); }
  phxConstraint* NewWrapper() const override { return new phxMalleableConstraint(); }
};
