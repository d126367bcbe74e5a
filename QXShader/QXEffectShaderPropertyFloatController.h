#pragma once
// QXEffectShaderPropertyFloatController: animates one of ten floats of an
// effect shader property's material, chosen by the controlled index: 0 base
// colour scale, 1 and 2 the falloff start and stop angles (the value in
// degrees; the material keeps the cosine), 3 and 4 the falloff start and
// stop opacities, 5 the material alpha (SetMaterialAlpha), 6 to 9
// texture-coordinate offset U, scale U, offset V, scale V of the pair the
// frame parity selects. The material is the property's current one, so a
// shared material changes for every property sharing it. Indices of 10 or
// more name no value and are refused on load.
// Stream: the single-interpolator controller's fields, then the index (u32).

#include <cstdint>

#include "Platform/Gamebryo/NiFloatInterpController.h"
#include "QXShader/QXShaderVariableController.h"

class QXEffectShaderProperty;

class QXEffectShaderPropertyFloatController : public QXShaderVariableController<NiFloatInterpController> {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // The model stream's factory (index 0).
  static NiObject* CreateObject();

  QXEffectShaderPropertyFloatController() = default;

  NiObject* CreateClone(NiCloningProcess& process) override;
  void LinkObject(NiStream& stream) override;
  void Update(float time) override;
  // Only effect shader properties (and derived classes).
  bool TargetIsRequiredType() const override;
  // The stored value (cosines for 1 and 2, the first pair for 6 to 9).
  void GetTargetFloatValue(float& value) override;

  static bool HasTarget(uint32_t index) { return index <= 9; }
  bool NamesValue(uint32_t index) const override { return HasTarget(index); }


 private:
  QXEffectShaderProperty* GetTargetProperty() const;
};
