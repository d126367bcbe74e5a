#pragma once
// phxGroupConstraint: a constraint wrapper over the plain constraint info
// (no constraint data of its own) that remembers the collision group its
// entity B had before ("EntityB Original Group"). Nothing gives it data, so
// it builds no kit constraint: it reports the bad construction info and
// keeps its record, so a save writes back its two links and its priority.

#include "QXHavok/phxConstraint.h"
#include "QXHavok/phxRigidBody.h"

class phxGroupConstraint : public phxConstraint {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxGroupConstraint() = default;
  static NiObject* CreateObject() { return new phxGroupConstraint(); }
  static constexpr uint32_t kCinfoSize = 20;

  int32_t GetEntityBOriginalGroup() const { return m_entityBOriginalGroup; }
  uint32_t GetCinfoSize() const override { return kCinfoSize; }
  // Without data: the report, and the record kept; with data: phxConstraint's.
  void CreateHavokObject(void* cinfo) override;
  // The entities and priority of the kept record when there is no kit constraint.
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  // Without a kit constraint the clone gets a copy of the kept record, its
  // bodies mapped to their clones.
  NiObject* CreateClone(NiCloningProcess& process) override;

 protected:
  phxConstraintCinfo* NewCinfo() const override { return MakeScrapCinfo<phxConstraintCinfo>(); }
  phxConstraint* NewWrapper() const override { return new phxGroupConstraint(); }

 private:
  int32_t m_entityBOriginalGroup = 0;
};
