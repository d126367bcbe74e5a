#pragma once
// QXLightingShaderPropertyFloatController: animates one float of a lighting
// shader property (its emissive multiple) or of its material, chosen by the
// controlled variable: 0 refraction power, 1 sub-surface rolloff, 2 rim light
// power, 3 and 8 the material class's third word, 4 to 7 its fourth to
// seventh, 9 specular power, 10 specular colour scale, 11 the property's
// emissive multiple, 12 material alpha, 16 to 19 the class's first to fourth
// word, 20 to 23 texture-coordinate offset U, scale U, offset V, scale V
// (written into the copy the next frame draws with). Class words are the
// class's floats (tints, sparkle and parallax values, eye centres, the
// environment scale); a word without a float drives nothing. Other variables
// name no value and are refused on load.
// Stream: the single-interpolator controller's fields, then the variable (u32).

#include <cstdint>

#include "Platform/Gamebryo/NiFloatInterpController.h"
#include "QXShader/QXShaderVariableController.h"

class QXLightingShaderMaterial;
class QXLightingShaderProperty;

class QXLightingShaderPropertyFloatController : public QXShaderVariableController<NiFloatInterpController> {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // The model stream's factory (controlled variable 0).
  static NiObject* CreateObject();

  QXLightingShaderPropertyFloatController() = default;

  NiObject* CreateClone(NiCloningProcess& process) override;
  void LinkObject(NiStream& stream) override;
  void Update(float time) override;
  // Only lighting shader properties (and derived classes).
  bool TargetIsRequiredType() const override;
  // The value Update writes: the emissive multiple, the first texture-coordinate pair's value, or the material float.
  void GetTargetFloatValue(float& value) override;

  // Whether variable names a value of this class (0-12, 16-23).
  static bool HasTarget(uint32_t variable) { return variable <= 12 || (variable >= 16 && variable <= 23); }
  bool NamesValue(uint32_t variable) const override { return HasTarget(variable); }
  // The material float of variable (0-10, 12, 16-19), or null.
  static float* GetMaterialFloat(QXLightingShaderMaterial* material, uint32_t variable);


 private:
  QXLightingShaderProperty* GetTargetProperty() const;
};
