#pragma once
// QXLightingShaderPropertyColorController: animates a colour of a lighting
// shader property: controlled variable 0 the material's specular colour, 1
// the property's emit colour (through SetEmitColor). Other variables name no
// value and are refused on load.
// Stream: the single-interpolator controller's fields, then the variable (u32).

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3InterpController.h"
#include "QXShader/QXShaderVariableController.h"

class QXLightingShaderProperty;

class QXLightingShaderPropertyColorController : public QXShaderVariableController<NiPoint3InterpController> {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // The model stream's factory (controlled variable 0).
  static NiObject* CreateObject();

  QXLightingShaderPropertyColorController() = default;

  NiObject* CreateClone(NiCloningProcess& process) override;
  void Update(float time) override;
  // Only lighting shader properties (and derived classes).
  bool TargetIsRequiredType() const override;
  // The specular colour (0) or the emit colour (1) now.
  void GetTargetPoint3Value(NiPoint3& value) override;

  static bool HasTarget(uint32_t variable) { return variable <= 1; }
  bool NamesValue(uint32_t variable) const override { return HasTarget(variable); }


 private:
  QXLightingShaderProperty* GetTargetProperty() const;
};
