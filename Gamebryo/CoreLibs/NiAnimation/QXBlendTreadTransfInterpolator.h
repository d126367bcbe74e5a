#pragma once
// QXBlendTreadTransfInterpolator: blends the phase advances of the tread
// interpolators of several sequences by their normalised weights and
// accumulates them into fCurrLerp, the tread's phase, kept within [0, 1].
// Its stream, comparison and array are the kit blend interpolator's.

#include "Platform/Gamebryo/NiBlendInterpolator.h"

class QXBlendTreadTransfInterpolator : public NiBlendInterpolator {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  QXBlendTreadTransfInterpolator() = default;

  // The accumulated phase, 0 to 1.
  float GetCurrLerp() const { return fCurrLerp; }
  void SetCurrLerp(float lerp) { fCurrLerp = lerp; }

  using NiInterpolator::Update;
  // Advances the phase; value is marked absent (or normalised when one source left a rotation).
  bool Update(float time, NiObjectNET* target, NiQuatTransform& value) override;
  bool IsTransformValueSupported() const override { return false; }

  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  // Adds delta to the phase and wraps it once into [0, 1].
  void AdvancePhase(float delta);

  float fCurrLerp = 0.0f;
};
