#pragma once
// QXFrustumFOVController: animates a camera's field of view from a float
// interpolator. The value v is the frustum's right extent at unit distance
// (the tangent of half the horizontal angle); every update rewrites the
// frustum as left -v, right v, top 0.75·v, bottom -0.75·v (always 4:3),
// keeping near, far and the orthographic flag. Its stream is the
// single-interpolator controller's.

#include "Platform/Gamebryo/NiFloatInterpController.h"

class QXFrustumFOVController : public NiFloatInterpController {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  QXFrustumFOVController() = default;

  void Update(float time) override;
  // Only cameras (NiCamera and derived classes).
  bool TargetIsRequiredType() const override;

  NiObject* CreateClone(NiCloningProcess& process) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;

 protected:
  // The camera frustum's right extent: the value Update writes back.
  void GetTargetFloatValue(float& value) override;
};
