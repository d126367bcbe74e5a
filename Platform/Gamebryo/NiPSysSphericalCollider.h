#pragma once
#include "Platform/Gamebryo/NiPSysCollider.h"

// A sphere of m_fRadius around the collider object's position.
class NiPSysSphericalCollider : public NiPSysCollider {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();
  NiPSysSphericalCollider() = default;

  float m_fRadius = 1.0f;

  // Collides when the particle is inside the sphere and moving inward.
  bool Resolve(const NiPoint3& position, NiPoint3& velocity) override;
  // Block: the collider's, then the radius.
  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  NiObject* CreateClone(NiCloningProcess& process) override;
};
