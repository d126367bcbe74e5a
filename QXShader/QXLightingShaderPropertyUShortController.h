#pragma once
// QXLightingShaderPropertyUShortController: a 16-bit value controller of a
// lighting shader property that model files carry but the renderer does not
// animate: it loads, saves and clones its controlled variable, and every
// update only warns (MODELS) "QXLightingShaderPropertyUShortController is
// unsupported". Variables other than 0 name no value and are refused on load.
// Stream: the single-interpolator controller's fields, then the variable (u32).

#include <cstdint>

#include "Platform/Gamebryo/NiFloatInterpController.h"
#include "QXShader/QXShaderVariableController.h"

class QXLightingShaderPropertyUShortController : public QXShaderVariableController<NiFloatInterpController> {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // The model stream's factory (controlled variable 0).
  static NiObject* CreateObject();

  QXLightingShaderPropertyUShortController() = default;

  NiObject* CreateClone(NiCloningProcess& process) override;
  void LinkObject(NiStream& stream) override;
  // Warns; the target is never changed.
  void Update(float time) override;
  bool TargetIsRequiredType() const override;
  // No lighting material value is a 16-bit word, so the value is left as it is.
  void GetTargetFloatValue(float& value) override;

  static bool HasTarget(uint32_t variable) { return variable == 0; }
  bool NamesValue(uint32_t variable) const override { return HasTarget(variable); }

};
