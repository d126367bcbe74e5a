#pragma once
// NiPSysVolumeEmitter: an emitter whose particles start inside a volume
// placed at an emitter object (a scene object, not owned). The derived class
// gives the position inside the volume; this class carries it by the emitter
// object's world rotation and translation (and the emitter scale).
#include "Platform/Gamebryo/NiPSysEmitter.h"

class NiAVObject;

class NiPSysVolumeEmitter : public NiPSysEmitter {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  NiAVObject* GetEmitterObj() const { return m_pkEmitterObj; }
  virtual void SetEmitterObj(NiAVObject* object) { m_pkEmitterObj = object; }
  // Scales the volume positions (1 by default).
  float GetEmitterScale() const { return m_fEmitterScale; }
  void SetEmitterScale(float scale) { m_fEmitterScale = scale; }

  // Block: the emitter's, then the emitter object (weak link).
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  // The clone's emitter object becomes its clone when it has one.
  void ProcessClone(NiCloningProcess& process) override;

 protected:
  NiPSysVolumeEmitter() = default;
  void CopyMembers(NiPSysVolumeEmitter* clone, NiCloningProcess& process);

  void ComputeInitialPositionAndVelocity(NiPoint3& position, NiPoint3& velocity) override;
  // The position inside the volume in the emitter object's space (the origin
  // by default); may also change the velocity.
  virtual void ComputeVolumeInitialPositionAndVelocity(NiPoint3& position, NiPoint3& velocity);

  NiAVObject* m_pkEmitterObj = nullptr;
  float m_fEmitterScale = 1.0f;
};
using NiPSysVolumeEmitterPtr = NiPointer<NiPSysVolumeEmitter>;
