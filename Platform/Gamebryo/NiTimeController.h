#pragma once
// NiTimeController: the base of the kit's animation controllers. A controller
// drives one target object (not owned) and owns the next controller of its
// target's chain. It carries the flag word and seven time fields; concrete
// controllers add their own members and Update.

#include <cstdint>

#include "Platform/Gamebryo/NiObject.h"

class NiObjectNET;

class NiTimeController : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  NiObjectNET* GetTarget() const { return m_pkTarget; }
  virtual void SetTarget(NiObjectNET* target) { m_pkTarget = target; }
  NiTimeController* GetNext() const { return m_spNext; }
  void SetNext(NiTimeController* next) { m_spNext = next; }
  uint16_t GetFlags() const { return m_uFlags; }
  void SetFlags(uint16_t flags) { m_uFlags = flags; }
  // Moves the controlled values to time (seconds).
  virtual void Update(float time) = 0;
  // Whether target is an object this controller can drive (any object by default).
  virtual bool TargetIsRequiredType() const { return true; }

  // Bits of the flag word.
  enum Flag : uint16_t {
    APP_INIT_MASK = 0x0001,
    CYCLE_TYPE_MASK = 0x0006,
    ACTIVE_MASK = 0x0008,
    DIRECTION_MASK = 0x0010,
    MANAGER_CONTROLLED_MASK = 0x0020,
    COMPUTE_SCALED_TIME_MASK = 0x0040,
    FORCE_UPDATE_MASK = 0x0080,
  };
  // How time outside the key range maps into it (bits 1-2 of the flag word).
  enum CycleType : uint16_t { LOOP = 0, REVERSE = 1, CLAMP = 2 };

  bool GetActive() const { return (m_uFlags & ACTIVE_MASK) != 0; }
  void SetActive(bool active) { SetFlagBit(ACTIVE_MASK, active); }
  bool GetManagerControlled() const { return (m_uFlags & MANAGER_CONTROLLED_MASK) != 0; }
  void SetManagerControlled(bool managed) { SetFlagBit(MANAGER_CONTROLLED_MASK, managed); }
  bool GetForceUpdate() const { return (m_uFlags & FORCE_UPDATE_MASK) != 0; }
  void SetForceUpdate(bool force) { SetFlagBit(FORCE_UPDATE_MASK, force); }
  CycleType GetCycleType() const { return static_cast<CycleType>((m_uFlags & CYCLE_TYPE_MASK) >> 1); }
  void SetCycleType(CycleType type) {
    m_uFlags = static_cast<uint16_t>((m_uFlags & ~CYCLE_TYPE_MASK) | ((type << 1) & CYCLE_TYPE_MASK));
  }
  float GetScaledTime() const { return m_fScaledTime; }

  // Application time to key time: time * frequency + phase, mapped into the
  // key range [low key time, high key time] by the cycle type.
  float ComputeScaledTime(float time) const;
  // The kit's update test: true when there is nothing to do at time (the
  // controller is inactive, or time equals the last time and no update is
  // forced). Otherwise it records time as the last time, computes the scaled
  // time, clears the forced update and answers false.
  bool DontDoUpdate(float time);

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void ProcessClone(NiCloningProcess& process) override;

  uint16_t m_uFlags = 0;
  float m_fFrequency = 1.0f;
  float m_fPhase = 0.0f;
  float m_fLoKeyTime = 0.0f;
  float m_fHiKeyTime = 0.0f;
  float m_fStartTime = 0.0f;
  // Application time of the last update; starts as the most negative float (never updated).
  float m_fLastTime = -3.4028235e38f;
  float m_fWeightedLastTime = 0.0f;
  // Key time of the last update (NiQuatTransform's invalid marker when manager-controlled).
  float m_fScaledTime = 0.0f;

 protected:
  NiTimeController() = default;
  void CopyMembers(NiTimeController* clone, NiCloningProcess& process);
  void SetFlagBit(uint16_t mask, bool on) {
    m_uFlags = static_cast<uint16_t>(on ? (m_uFlags | mask) : (m_uFlags & ~mask));
  }

 private:
  NiObjectNET* m_pkTarget = nullptr;
  NiPointer<NiTimeController> m_spNext;
};
