#pragma once
// NiBlendFloatInterpolator: blends the float values of its entries as a sum weighted by their normalised weights.
// With one filled entry that entry's value is used as it is.

#include "Platform/Gamebryo/NiBlendInterpolator.h"

class NiBlendFloatInterpolator : public NiBlendInterpolator {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiBlendFloatInterpolator() = default;
  NiBlendFloatInterpolator(bool managerControlled, float weightThreshold)
      : NiBlendInterpolator(managerControlled, weightThreshold) {}

  using NiInterpolator::Update;
  bool Update(float time, NiObjectNET* target, float& value) override;
  bool IsFloatValueSupported() const override { return true; }

  NiObject* CreateClone(NiCloningProcess& process) override;
};

using NiBlendFloatInterpolatorPtr = NiPointer<NiBlendFloatInterpolator>;
