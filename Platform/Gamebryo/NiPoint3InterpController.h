#pragma once
// NiPoint3InterpController: a single-interpolator controller that drives a
// three-component value (a colour) of its target from a point3 interpolator.

#include "Platform/Gamebryo/NiSingleInterpController.h"

class NiPoint3InterpController : public NiSingleInterpController {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  bool InterpolatorIsCorrectType(NiInterpolator* interpolator, uint16_t index) const override;
  // A point3 interpolator posed at the target's current value.
  NiInterpolator* CreatePoseInterpolator(uint16_t index = 0) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;

 protected:
  NiPoint3InterpController() = default;
  // The target's current value of the driven three components.
  virtual void GetTargetPoint3Value(NiPoint3& value) = 0;
};
