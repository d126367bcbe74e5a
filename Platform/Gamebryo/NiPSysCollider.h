#pragma once
// NiPSysCollider: one collision shape of a particle system, placed at a
// collider object (a scene object, not owned). Colliders form a chain (each
// owns the next) held by an NiPSysColliderManager. A colliding particle's
// velocity is reflected and scaled by the bounce; it may die on collision.
#include "Platform/Gamebryo/NiObject.h"
#include "Platform/Gamebryo/NiPoint3.h"

class NiAVObject;
class NiPSysModifier;

class NiPSysCollider : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // Reflects velocity when position (particle space) collides; true on a collision.
  virtual bool Resolve(const NiPoint3& position, NiPoint3& velocity) = 0;

  NiAVObject* GetColliderObj() const { return m_pkColliderObj; }
  void SetColliderObj(NiAVObject* object) { m_pkColliderObj = object; }
  NiPSysModifier* GetSpawnModifier() const { return m_pkSpawnModifier; }
  void SetSpawnModifier(NiPSysModifier* modifier) { m_pkSpawnModifier = modifier; }
  NiPSysCollider* GetNext() const { return m_spNext; }
  void SetNext(NiPSysCollider* next) { m_spNext = next; }

  float m_fBounce = 1.0f;
  bool m_bSpawnOnCollide = false;
  bool m_bDieOnCollide = false;

  // Block: bounce, spawn on collide, die on collide (bytes), the spawn
  // modifier and the collider object (weak links), the next collider (link).
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  // The clone's spawn modifier and collider object become their clones when
  // they have one; the next collider takes part in the cloning.
  void ProcessClone(NiCloningProcess& process) override;

 protected:
  NiPSysCollider() = default;
  void CopyMembers(NiPSysCollider* clone, NiCloningProcess& process);
  // The reflection of velocity about unit normal, scaled by the bounce.
  NiPoint3 Reflect(const NiPoint3& velocity, const NiPoint3& normal) const;

  NiAVObject* m_pkColliderObj = nullptr;
  NiPSysModifier* m_pkSpawnModifier = nullptr;
  NiPointer<NiPSysCollider> m_spNext;
};
using NiPSysColliderPtr = NiPointer<NiPSysCollider>;
