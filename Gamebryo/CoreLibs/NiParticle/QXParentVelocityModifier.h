#pragma once
// QXParentVelocityModifier: makes a particle system's particles move with the
// node that carries the system. It estimates the parent node's velocity from
// frame to frame and adds it, damped, to the live particles; new particles
// start with it and are moved back by one step of it. Runs at order 3000.
#include "Platform/Gamebryo/NiPSysModifier.h"
#include "Platform/Gamebryo/NiPoint3.h"

class QXParentVelocityModifier : public NiPSysModifier {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  QXParentVelocityModifier();

  bool Update(float time, NiParticlesData* data) override;
  void InitializeNewParticle(NiParticlesData* data, uint16_t index) override;
  // The parent velocity becomes zero.
  void Reset() override;

  float GetDamping() const { return m_fDamping; }
  void SetDamping(float damping) { m_fDamping = damping; }
  const NiPoint3& GetParentVelocity() const { return m_kParentVelocity; }
  float GetTimeStep() const { return m_fTimeStep; }

  // Block: the modifier's, then the damping (float).
  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  float m_fTimeStep = 0.0f;
  float m_fLastUpdateTime = 0.0f;
  float m_fDamping = 0.0f;
  NiPoint3 m_kLastParentPosition;
  NiPoint3 m_kParentVelocity;
};
