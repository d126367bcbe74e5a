#pragma once
// NiBlendTransformInterpolator: blends the transform values of its entries by
// their normalised weights: translations and scales as weighted sums,
// rotations as a weighted sum of sign-aligned quaternions, normalised. A
// component no entry supplies stays absent.

#include "Platform/Gamebryo/NiBlendInterpolator.h"

class NiBlendTransformInterpolator : public NiBlendInterpolator {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiBlendTransformInterpolator() = default;
  NiBlendTransformInterpolator(bool managerControlled, float weightThreshold)
      : NiBlendInterpolator(managerControlled, weightThreshold) {}

  using NiInterpolator::Update;
  bool Update(float time, NiObjectNET* target, NiQuatTransform& value) override;
  bool IsTransformValueSupported() const override { return true; }

  NiObject* CreateClone(NiCloningProcess& process) override;
};

using NiBlendTransformInterpolatorPtr = NiPointer<NiBlendTransformInterpolator>;
