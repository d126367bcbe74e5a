#pragma once
// QXPSysLODModifier: scales a particle system's emission and particle size by
// the shader LOD level of the system's fade node: full below the begin
// distance, the end scales beyond the end distance, in between a straight
// blend. A fade node that ignores fading leaves both scales at 1.
// Block: the modifier's, then begin and end distance (stored three times the
// level they stand for), end emit scale, end size scale. Loading sets order 1.
#include "Platform/Gamebryo/NiPSysModifier.h"

class QXPSysLODModifier : public NiPSysModifier {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  QXPSysLODModifier() = default;

  bool Update(float time, NiParticlesData* data) override;

  // In memory: the LOD levels (a third of the stored values).
  float GetBeginDistance() const { return m_fBeginDistance; }
  float GetEndDistance() const { return m_fEndDistance; }
  float GetEndEmitScale() const { return m_fEndEmitScale; }
  float GetEndSizeScale() const { return m_fEndSizeScale; }
  void SetDistances(float begin, float end) {
    m_fBeginDistance = begin;
    m_fEndDistance = end;
  }
  void SetEndScales(float emit, float size) {
    m_fEndEmitScale = emit;
    m_fEndSizeScale = size;
  }
  // The emit and size scales for a shader LOD level.
  void ComputeScales(float level, float& emit, float& size) const;

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  float m_fBeginDistance = 1.0f;
  float m_fEndDistance = 1.0f;
  float m_fEndEmitScale = 1.0f;
  float m_fEndSizeScale = 1.0f;
};
