/*
 * Accepts only point3 interpolators in slot 0, and can make one that holds the target's present
 * value.
 */
#include "Platform/Gamebryo/NiPoint3InterpController.h"

#include "Platform/Gamebryo/NiPoint3Interpolator.h"

const NiRTTI NiPoint3InterpController::ms_RTTI("NiPoint3InterpController", &NiSingleInterpController::ms_RTTI);

bool NiPoint3InterpController::InterpolatorIsCorrectType(NiInterpolator* interpolator, uint16_t index) const {
  return index == 0 && interpolator && interpolator->IsPoint3ValueSupported();
}

NiInterpolator* NiPoint3InterpController::CreatePoseInterpolator(uint16_t) {
  // The pose stays at zero if the target's GetTargetPoint3Value writes nothing.
  NiPoint3 value(0.0f, 0.0f, 0.0f);
  GetTargetPoint3Value(value);
  return new NiPoint3Interpolator(value);
}

void NiPoint3InterpController::GetViewerStrings(NiViewerStringsArray* strings) {
  NiSingleInterpController::GetViewerStrings(strings);
  if (strings) strings->push_back(std::string(ms_RTTI.GetName()));
}
