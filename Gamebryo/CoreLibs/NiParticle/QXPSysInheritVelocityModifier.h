#pragma once
// QXPSysInheritVelocityModifier: new particles inherit the velocity of a
// moving target node. Each update measures the target's velocity from its
// world translation; a new particle, with the given chance (a percentage),
// gets that velocity times the multiplier, varied by the variation (a
// fraction of the multiplier). Order 1000.
#include <cfloat>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiPSysModifier.h"
#include "Platform/Gamebryo/NiPoint3.h"

class QXPSysInheritVelocityModifier : public NiPSysModifier {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  QXPSysInheritVelocityModifier();

  // Measures the target's velocity (the first update after construction or a
  // reset only records its position).
  bool Update(float time, NiParticlesData* data) override;
  void InitializeNewParticle(NiParticlesData* data, uint16_t index) override;
  // Forgets the last time and the velocity.
  void Reset() override;

  // The target is not counted: it belongs to the scene that holds the system.
  NiAVObject* GetTargetNode() const { return m_pkTargetNode; }
  void SetTargetNode(NiAVObject* node) { m_pkTargetNode = node; }
  const NiPoint3& GetVelocity() const { return m_kVelocity; }
  float GetChance() const { return m_fChance; }
  void SetChance(float percent) { m_fChance = percent; }
  float GetVelocityMultiplier() const { return m_fVelocityMultiplier; }
  void SetVelocityMultiplier(float multiplier) { m_fVelocityMultiplier = multiplier; }
  float GetVelocityVariation() const { return m_fVelocityVariation; }
  void SetVelocityVariation(float fraction) { m_fVelocityVariation = fraction; }

  // Block: the modifier's, then the target's link ID, chance, velocity
  // multiplier and velocity variation (floats).
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;
  void ProcessClone(NiCloningProcess& process) override;

 private:
  NiAVObject* m_pkTargetNode = nullptr;
  NiPoint3 m_kLastPosition;
  NiPoint3 m_kVelocity;
  float m_fLastTime = FLT_MAX;
  float m_fChance = 1.0f;
  float m_fVelocityMultiplier = 1.0f;
  float m_fVelocityVariation = 0.0f;
};
