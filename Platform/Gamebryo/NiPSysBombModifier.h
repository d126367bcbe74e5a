#pragma once
// NiPSysBombModifier: pushes every live particle away from a bomb object (a
// scene object, not owned; the origin without one) by delta V units per
// second, weakened with distance by the decay: push / (1 + decay * distance).
#include "Platform/Gamebryo/NiPSysModifier.h"

class NiAVObject;

class NiPSysBombModifier : public NiPSysModifier {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiPSysBombModifier() = default;

  NiAVObject* GetBombObj() const { return m_pkBombObj; }
  void SetBombObj(NiAVObject* object) { m_pkBombObj = object; }

  bool Update(float time, NiParticlesData* data) override;

  float m_fDeltaV = 0.0f;
  float m_fDecay = 0.0f;

  // Block: the modifier's, the bomb object (weak link), delta V, decay.
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  NiObject* CreateClone(NiCloningProcess& process) override;
  // The clone's bomb object becomes its clone when it has one.
  void ProcessClone(NiCloningProcess& process) override;

 private:
  NiAVObject* m_pkBombObj = nullptr;
};
