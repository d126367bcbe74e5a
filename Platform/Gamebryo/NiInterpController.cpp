/*
 * Passes a time range on to each interpolator the controller holds, stepping over indices whose
 * interpolator is null.
 */
#include "Platform/Gamebryo/NiInterpController.h"

const NiRTTI NiInterpController::ms_RTTI("NiInterpController", &NiTimeController::ms_RTTI);

void NiInterpController::GuaranteeTimeRange(float start, float end) {
  for (uint16_t i = 0; i < GetInterpolatorCount(); ++i) {
    if (NiInterpolator* interpolator = GetInterpolator(i)) interpolator->GuaranteeTimeRange(start, end);
  }
}
