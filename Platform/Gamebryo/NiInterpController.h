#pragma once
// NiInterpController: a time controller whose values come from
// interpolators, addressed by index or by an interpolator ID (a name). A
// manager-controlled controller (flag MANAGER_CONTROLLED_MASK) is driven by
// the sequences of a controller manager. Writes nothing beyond the time
// controller's fields.

#include <cstdint>

#include "Platform/Gamebryo/NiFixedString.h"
#include "Platform/Gamebryo/NiInterpolator.h"
#include "Platform/Gamebryo/NiTimeController.h"

class NiBlendInterpolator;

class NiInterpController : public NiTimeController {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // The index answered when no interpolator has an ID.
  static constexpr uint16_t INVALID_INDEX = 0xFFFF;

  virtual uint16_t GetInterpolatorCount() const = 0;
  // The ID of the interpolator at index (may be null).
  virtual const char* GetInterpolatorID(uint16_t index = 0) = 0;
  virtual uint16_t GetInterpolatorIndex(const char* id) const = 0;
  virtual uint16_t GetInterpolatorIndex(const NiFixedString& id) const = 0;
  virtual NiInterpolator* GetInterpolator(uint16_t index = 0) const = 0;
  virtual void SetInterpolator(NiInterpolator* interpolator, uint16_t index = 0) = 0;
  // Whether interpolator supplies the value kind this controller needs at index.
  virtual bool InterpolatorIsCorrectType(NiInterpolator* interpolator, uint16_t index) const = 0;
  // A new interpolator posed at the target's current value (null when the class has none).
  virtual NiInterpolator* CreatePoseInterpolator(uint16_t index = 0) = 0;
  // Forwards the range to every interpolator.
  virtual void GuaranteeTimeRange(float start, float end);

 protected:
  NiInterpController() = default;
};

using NiInterpControllerPtr = NiPointer<NiInterpController>;
