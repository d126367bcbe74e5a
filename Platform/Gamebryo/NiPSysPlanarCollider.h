#pragma once
#include "Platform/Gamebryo/NiPSysCollider.h"

// A plane through the collider object's position, facing its local +Z.
class NiPSysPlanarCollider : public NiPSysCollider {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();
  NiPSysPlanarCollider() = default;

  // Collides when the particle is behind the plane and moving further back.
  bool Resolve(const NiPoint3& position, NiPoint3& velocity) override;
  NiObject* CreateClone(NiCloningProcess& process) override;
};
