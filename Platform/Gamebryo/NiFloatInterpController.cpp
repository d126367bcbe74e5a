/*
 * Ties a controller to one float interpolator: it accepts only those that support float values,
 * and can make one that holds the target's present value.
 */
#include "Platform/Gamebryo/NiFloatInterpController.h"

#include "Platform/Gamebryo/NiFloatInterpolator.h"

const NiRTTI NiFloatInterpController::ms_RTTI("NiFloatInterpController", &NiSingleInterpController::ms_RTTI);

bool NiFloatInterpController::InterpolatorIsCorrectType(NiInterpolator* interpolator, uint16_t index) const {
  return index == 0 && interpolator && interpolator->IsFloatValueSupported();
}

NiInterpolator* NiFloatInterpController::CreatePoseInterpolator(uint16_t) {
  float value = 0.0f;
  // value starts at 0, so the pose is defined even if the target's override writes nothing.
  GetTargetFloatValue(value);
  return new NiFloatInterpolator(value);
}

void NiFloatInterpController::GetViewerStrings(NiViewerStringsArray* strings) {
  NiSingleInterpController::GetViewerStrings(strings);
  if (strings) strings->push_back(std::string(ms_RTTI.GetName()));
}
