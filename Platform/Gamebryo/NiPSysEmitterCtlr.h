#pragma once
// NiPSysEmitterCtlr: drives an emitter (the controlled modifier) with a birth
// rate in particles per second from its float interpolator. The emitter is
// active over the controller's key span [low key time, high key time]; each
// update emits the particles born since the previous update's key time
// (particle k is born at k / rate seconds after the span's start).
#include "Platform/Gamebryo/NiPSysModifierCtlr.h"

class NiPSysEmitter;

class NiPSysEmitterCtlr : public NiPSysModifierCtlr {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiPSysEmitterCtlr() = default;

  NiPSysEmitter* GetEmitter() const;

  // The particles born in the key-time interval [previous, now] of an emitter
  // active over [start, end] with birth rate (per second): first is the
  // index of the first birth (trunc(t0 * rate)), limit the key time
  // min(now, end) - start. Zero when the interval holds no birth.
  struct Emission {
    int32_t m_iCount = 0;
    int32_t m_iFirst = 0;
    float m_fLimit = 0.0f;
  };
  static Emission ComputeEmission(float previous, float now, float start, float end, float rate);

  void Update(float time) override;

  NiObject* CreateClone(NiCloningProcess& process) override;

 protected:
  void CopyMembers(NiPSysEmitterCtlr* clone, NiCloningProcess& process);
  // Advances the timing (active flag, frequency, phase, cycle); false when
  // there is nothing to do. previous receives the last key time (the span's
  // start after a wrap of the cycle).
  bool AdvanceTime(float time, float& previous);
  // The birth rate from the interpolator at key time; false without one.
  bool GetBirthRate(float keyTime, float& rate);

  // Key time of the previous emission (the span's start before the first).
  float m_fLastScaledTime = -3.4028235e38f;
};
