#pragma once
// phxRagdollConstraint: a ragdoll joint (cone, plane and twist limits,
// friction, an optional motor). Its block's own fields: transform A and
// transform B (twist axis, plane axis, third axis, pivot), the cone's
// maximum angle, the planes' minimum and maximum, the twist's minimum and
// maximum (radians), the maximum friction torque; from version 30 a motor
// block and, when it holds a motor, the motors' enabled byte. Load repairs
// the friction (0, and 100 before version 54, become 10), makes the axes
// unit and the rotations orthonormal, and scales pivots before version 47.

#include "Platform/Havok/hkpConstraintData.h"
#include "QXHavok/phxConstraint.h"

class phxRagdollConstraintCinfo : public phxConstraintCinfo {
 public:
  void CloneData(hkpConstraintData* target, const NiCloningProcess& cloning) override;
  void Load(NiStream& stream) override;
  void Save(NiStream& stream) override;
  uint32_t EnsureData() override;
  void AddViewerStrings(NiViewerStringsArray* strings) const override;
  hkpRagdollConstraintData* Data() const { return static_cast<hkpRagdollConstraintData*>(m_data); }
  // The friction torque that replaces 0 (and the old 100): the old-file unit factor x 100.
  static constexpr float kRepairedFriction = 10.0f;
};

class phxRagdollConstraint : public phxConstraint {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxRagdollConstraint() = default;
  static NiObject* CreateObject() { return new phxRagdollConstraint(); }

 protected:
  phxConstraintCinfo* NewCinfo() const override { return MakeScrapCinfo<phxRagdollConstraintCinfo>(); }
  phxConstraint* NewWrapper() const override { return new phxRagdollConstraint(); }
};
