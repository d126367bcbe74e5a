#pragma once
// QXPSysStripUpdateModifier: updates each particle's strip (QXStripPSysData)
// once fUpdateDeltaTime seconds have passed since the strip's last update
// time; the strip itself decides whether a point is added or the newest one
// moves. A new particle starts a fresh strip. Loading puts it at order 8000.
#include "Platform/Gamebryo/NiPSysModifier.h"

class QXPSysStripUpdateModifier : public NiPSysModifier {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  QXPSysStripUpdateModifier() = default;

  // Adds points at the particles' positions; other data is left alone.
  bool Update(float time, NiParticlesData* data) override;
  void InitializeNewParticle(NiParticlesData* data, uint16_t index) override;

  float GetUpdateDeltaTime() const { return m_fUpdateDeltaTime; }
  void SetUpdateDeltaTime(float seconds) { m_fUpdateDeltaTime = seconds; }

  // Block: the modifier's, then fUpdateDeltaTime (float).
  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  float m_fUpdateDeltaTime = 0.0f;
};
