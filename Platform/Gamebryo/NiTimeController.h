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
  float m_fLastTime = 0.0f;
  float m_fWeightedLastTime = 0.0f;

 protected:
  NiTimeController() = default;
  void CopyMembers(NiTimeController* clone, NiCloningProcess& process);

 private:
  NiObjectNET* m_pkTarget = nullptr;
  NiPointer<NiTimeController> m_spNext;
};
