#pragma once
// NiBlendBoolInterpolator: blends the bool values of its entries by their normalised weights: true when the entries that are true weigh at least one half.
// With one filled entry that entry's value is used as it is.

#include "Platform/Gamebryo/NiBlendInterpolator.h"

class NiBlendBoolInterpolator : public NiBlendInterpolator {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiBlendBoolInterpolator() = default;
  NiBlendBoolInterpolator(bool managerControlled, float weightThreshold)
      : NiBlendInterpolator(managerControlled, weightThreshold) {}

  using NiInterpolator::Update;
  bool Update(float time, NiObjectNET* target, bool& value) override;
  bool IsBoolValueSupported() const override { return true; }

  NiObject* CreateClone(NiCloningProcess& process) override;
};

using NiBlendBoolInterpolatorPtr = NiPointer<NiBlendBoolInterpolator>;
