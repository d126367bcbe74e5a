#pragma once
// NiPSysModifier: one step of a particle system's update (emission, ageing,
// forces...). A system runs its active modifiers in ascending order each
// update; new particles pass through every modifier's InitializeNewParticle.
// The modifier points at its system without owning it.
#include <cstdint>
#include "Platform/Gamebryo/NiFixedString.h"
#include "Platform/Gamebryo/NiObject.h"

class NiParticleSystem;
class NiParticlesData;

class NiPSysModifier : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  const NiFixedString& GetName() const { return m_kName; }
  void SetName(const NiFixedString& name) { m_kName = name; }
  // Modifiers run in ascending order.
  uint32_t GetOrder() const { return m_uiOrder; }
  void SetOrder(uint32_t order) { m_uiOrder = order; }
  NiParticleSystem* GetSystemPointer() const { return m_pkTarget; }
  virtual void SetSystemPointer(NiParticleSystem* target) { m_pkTarget = target; }
  bool GetActive() const { return m_bActive; }
  virtual void SetActive(bool active) { m_bActive = active; }

  // Changes the particles of data for the system time (seconds); false stops
  // the system's update for this frame.
  virtual bool Update(float time, NiParticlesData* data) = 0;
  // Prepares the new particle index of data.
  virtual void InitializeNewParticle(NiParticlesData* data, uint16_t index);
  // Forgets state kept between updates.
  virtual void Reset() {}

  // Block: name, order (u32), system (weak link), active (byte).
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  // The clone's system becomes the clone of this one's system, or stays this one's.
  void ProcessClone(NiCloningProcess& process) override;

 protected:
  NiPSysModifier() = default;
  void CopyMembers(NiPSysModifier* clone, NiCloningProcess& process);

  NiFixedString m_kName;
  uint32_t m_uiOrder = 0;
  NiParticleSystem* m_pkTarget = nullptr;
  bool m_bActive = true;
};
using NiPSysModifierPtr = NiPointer<NiPSysModifier>;
