#pragma once
// NiFloatInterpController: a single-interpolator controller that drives one
// float of its target from a float interpolator.

#include "Platform/Gamebryo/NiSingleInterpController.h"

class NiFloatInterpController : public NiSingleInterpController {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  bool InterpolatorIsCorrectType(NiInterpolator* interpolator, uint16_t index) const override;
  // A float interpolator posed at the target's current value.
  NiInterpolator* CreatePoseInterpolator(uint16_t index = 0) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;

 protected:
  NiFloatInterpController() = default;
  // The target's current value of the driven float.
  virtual void GetTargetFloatValue(float& value) = 0;
};
