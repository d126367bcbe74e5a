#pragma once
// QXPSysMultiTargetEmitterCtlr: an emitter controller that emits into many
// places at once. It refers to a master particle system (not counted) whose
// emitter objects register there; each update it counts the particles born
// since the previous update and lets the master emit them from at most
// "Max Full Emitters" of its emitter objects, the nearest to the camera.
#include <vector>
#include "Platform/Gamebryo/NiPSysEmitterCtlr.h"

class QXMasterParticleSystem;

class QXPSysMultiTargetEmitterCtlr : public NiPSysEmitterCtlr {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  QXPSysMultiTargetEmitterCtlr() = default;

  QXMasterParticleSystem* GetMaster() const { return m_pkMaster; }
  void SetMaster(QXMasterParticleSystem* master) { m_pkMaster = master; }
  uint16_t GetMaxFullEmitters() const { return m_usMaxFullEmitters; }
  void SetMaxFullEmitters(uint16_t count) { m_usMaxFullEmitters = count; }

  // Particles per emitter object for n births, T registered objects and M
  // max full emitters: min(M * n, T * n) / T, at most 100 and at least 1.
  static uint16_t ComputeCountPerEmitter(int32_t births, uint32_t registered, uint16_t maxFullEmitters);

  // Without registered emitter objects only the time is kept current.
  void Update(float time) override;

  // Block: the emitter controller's, max full emitters (u16; 0 loads as 1), the master (link id).
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  // The emitter controller's comparison, the same master object and equal max full emitters.
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;
  // The clone points at the master's clone, or at this one's master when it has none.
  void ProcessClone(NiCloningProcess& process) override;

 private:
  // Ages of the particles of one emission (scratch).
  std::vector<float> m_kBirthTimes;
  QXMasterParticleSystem* m_pkMaster = nullptr;
  uint16_t m_usMaxFullEmitters = 0;
};
