#pragma once
// QXLightingShaderPropertyColorController: animates a colour of a lighting
// shader property: controlled variable 0 the material's specular colour, 1
// the property's emit colour (through SetEmitColor). Other variables name no
// value and are refused on load.
// Stream: the single-interpolator controller's fields, then the variable (u32).

#include <cstdint>
#include <string>

#include "Platform/Gamebryo/NiPoint3InterpController.h"

class QXLightingShaderProperty;

class QXLightingShaderPropertyColorController : public NiPoint3InterpController {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // The model stream's factory (controlled variable 0).
  static NiObject* CreateObject();

  QXLightingShaderPropertyColorController() = default;

  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  void Update(float time) override;
  // Only lighting shader properties (and derived classes).
  bool TargetIsRequiredType() const override;
  // The specular colour (0) or the emit colour (1) now.
  void GetTargetPoint3Value(NiPoint3& value) override;

  std::string GetControlledName() const { return std::to_string(m_uiControlledVariable); }
  static bool HasTarget(uint32_t variable) { return variable <= 1; }

  uint32_t m_uiControlledVariable = 0;

 private:
  QXLightingShaderProperty* GetTargetProperty() const;
};
