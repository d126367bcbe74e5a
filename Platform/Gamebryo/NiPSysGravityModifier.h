#pragma once
// NiPSysGravityModifier: accelerates every live particle along an axis of a
// gravity object (a scene object, not owned; world axes without one) by
// strength units per second squared, for the time since its last update.
#include "Platform/Gamebryo/NiPSysModifier.h"
#include "Platform/Gamebryo/NiPoint3.h"

class NiAVObject;

class NiPSysGravityModifier : public NiPSysModifier {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiPSysGravityModifier() = default;

  NiAVObject* GetGravityObj() const { return m_pkGravityObj; }
  void SetGravityObj(NiAVObject* object) { m_pkGravityObj = object; }

  bool Update(float time, NiParticlesData* data) override;

  NiPoint3 m_kGravityAxis = NiPoint3(0.0f, 0.0f, -1.0f);
  float m_fStrength = 1.0f;

  // Block: the modifier's, the gravity object (weak link), the axis, the strength.
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  NiObject* CreateClone(NiCloningProcess& process) override;
  // The clone's gravity object becomes its clone when it has one.
  void ProcessClone(NiCloningProcess& process) override;

 private:
  NiAVObject* m_pkGravityObj = nullptr;
};
