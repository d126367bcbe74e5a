#pragma once
// QXNiAlphaPropertyTestRefController: animates the alpha-test reference of a
// kit alpha property: the interpolated value clamped to [0, 255] and
// truncated toward zero (NaN gives 0). Its stream is the single-interpolator controller's.

#include "Platform/Gamebryo/NiFloatInterpController.h"

class NiAlphaProperty;

class QXNiAlphaPropertyTestRefController : public NiFloatInterpController {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // The model stream's factory.
  static NiObject* CreateObject();

  QXNiAlphaPropertyTestRefController() = default;

  NiObject* CreateClone(NiCloningProcess& process) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  void Update(float time) override;
  // Only alpha properties (and derived classes).
  bool TargetIsRequiredType() const override;
  // The test reference as a float; 0 without a target.
  void GetTargetFloatValue(float& value) override;
  // The reference a value stores: clamped to [0, 255], truncated toward zero;
  // NaN stores 0.
  static uint8_t ToReference(float value);
};
