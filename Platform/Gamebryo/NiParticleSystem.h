#pragma once
// NiParticleSystem: a geometry leaf whose data is an NiParticlesData and whose
// particles are driven by a list of modifiers (owned, kept in ascending
// order). Particles live in world space (the default) or in the system's own
// space. An update runs the controllers (emitter controllers emit), the
// world data, then every active modifier in order; afterwards each live
// particle's last update time is the update time.
#include <vector>
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiPSysModifier.h"
#include "Platform/Gamebryo/NiParticlesData.h"

class NiParticleSystem : public NiGeometry {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiParticleSystem() = default;

  // The particle data (the model data as particles), or null.
  NiParticlesData* GetParticleData() const;

  bool GetWorldSpace() const { return m_bWorldSpace; }
  void SetWorldSpace(bool worldSpace) { m_bWorldSpace = worldSpace; }

  // Inserts modifier by its order (after modifiers of the same order) and points it at this system.
  void AddModifier(NiPSysModifier* modifier);
  void RemoveModifier(NiPSysModifier* modifier);
  uint32_t GetModifierCount() const { return static_cast<uint32_t>(m_kModifiers.size()); }
  NiPSysModifier* GetModifierAt(uint32_t index) const {
    return index < m_kModifiers.size() ? static_cast<NiPSysModifier*>(m_kModifiers[index]) : nullptr;
  }
  NiPSysModifier* GetModifierByName(const NiFixedString& name) const;

  // Runs the active modifiers at time (seconds), then stamps the particles' last update time.
  void UpdateSystem(float time);
  // Resets every modifier and removes all particles.
  void ResetParticleSystem();

  void UpdateDownwardPass(float time, bool updateControllers, uint32_t flags) override;

  // Level-of-detail scales (1 at full detail): emitters multiply their birth
  // rate by the emit scale and each new particle's size by the size scale.
  // Setting the emit scale keeps the old one as the previous scale.
  float GetLODEmitScale() const { return m_fLODEmitScale; }
  float GetPreviousLODEmitScale() const { return m_fPreviousLODEmitScale; }
  void SetLODEmitScale(float scale) {
    m_fPreviousLODEmitScale = m_fLODEmitScale;
    m_fLODEmitScale = scale;
  }
  float GetLODSizeScale() const { return m_fLODSizeScale; }
  void SetLODSizeScale(float scale) { m_fLODSizeScale = scale; }

  // Block: the geometry's, world space (byte), modifier links (u32 count + ids).
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;
  // Every modifier and the data take part in the cloning.
  void ProcessClone(NiCloningProcess& process) override;

 protected:
  void CopyMembers(NiParticleSystem* clone, NiCloningProcess& process);

  std::vector<NiPSysModifierPtr> m_kModifiers;
  bool m_bWorldSpace = true;
  float m_fLODEmitScale = 1.0f;
  float m_fPreviousLODEmitScale = 1.0f;
  float m_fLODSizeScale = 1.0f;
};
using NiParticleSystemPtr = NiPointer<NiParticleSystem>;
