#pragma once
// QXPSysScaleModifier: sizes each particle from a curve over its life.
// QXPSysScaleCurve holds equally spaced samples of a size factor, the first at
// age 0 and the last at the end of life; clones share the curve.
#include <cstdint>
#include "Platform/Gamebryo/NiPSysModifier.h"
#include "Platform/Gamebryo/NiRefObject.h"

class QXPSysScaleCurve : public NiRefObject {
 public:
  QXPSysScaleCurve() = default;
  QXPSysScaleCurve(const QXPSysScaleCurve&) = delete;
  QXPSysScaleCurve& operator=(const QXPSysScaleCurve&) = delete;
  ~QXPSysScaleCurve() override;

  // Replaces the samples (count floats; may be null when count is 0).
  void SetValues(uint32_t count, const float* values);
  uint32_t GetCount() const { return m_uiCount; }
  const float* GetValues() const { return m_pfValues; }

  // The factor at life fraction x, clamped to [0, 1]; linear between samples.
  // A curve without samples gives 1 (the size stays the emitted one).
  float Evaluate(float x) const;

 private:
  uint32_t m_uiCount = 0;
  float* m_pfValues = nullptr;  // from the memory manager
};
using QXPSysScaleCurvePtr = NiPointer<QXPSysScaleCurve>;

class QXPSysScaleModifier : public NiPSysModifier {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  QXPSysScaleModifier() = default;

  QXPSysScaleCurve* GetCurve() const { return m_spCurve; }
  void SetCurve(QXPSysScaleCurve* curve) { m_spCurve = curve; }

  // size[i] = curve(age / life span) for every live particle (when the data has sizes and there is a curve).
  bool Update(float time, NiParticlesData* data) override;

  // Block: the modifier's, u32 count, count floats.
  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  // The modifier's comparison and the same curve object.
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  QXPSysScaleCurvePtr m_spCurve;
};
