#pragma once
// NiPSysColliderManager: the modifier that runs a chain of colliders (owned)
// over every live particle each update; a particle that collides with a
// die-on-collide collider is removed.
#include "Platform/Gamebryo/NiPSysCollider.h"
#include "Platform/Gamebryo/NiPSysModifier.h"

class NiPSysColliderManager : public NiPSysModifier {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiPSysColliderManager() = default;

  NiPSysCollider* GetColliders() const { return m_spColliders; }
  // Puts collider at the head of the chain.
  void AddCollider(NiPSysCollider* collider);

  bool Update(float time, NiParticlesData* data) override;

  // Block: the modifier's, then the first collider (link).
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  NiObject* CreateClone(NiCloningProcess& process) override;
  void ProcessClone(NiCloningProcess& process) override;

 private:
  NiPSysColliderPtr m_spColliders;
};
