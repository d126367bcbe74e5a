#pragma once
// QXEffectShaderPropertyColorController: animates the red, green and blue of
// an effect shader property's material base colour (controlled index 0; its
// alpha is kept). Other indices name no value and are refused on load.
// Stream: the single-interpolator controller's fields, then the index (u32).

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3InterpController.h"
#include "QXShader/QXShaderVariableController.h"

class QXEffectShaderProperty;

class QXEffectShaderPropertyColorController : public QXShaderVariableController<NiPoint3InterpController> {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // The model stream's factory (index 0).
  static NiObject* CreateObject();

  QXEffectShaderPropertyColorController() = default;

  NiObject* CreateClone(NiCloningProcess& process) override;
  void Update(float time) override;
  // Only effect shader properties (and derived classes).
  bool TargetIsRequiredType() const override;
  // The base colour's red, green and blue.
  void GetTargetPoint3Value(NiPoint3& value) override;

  static bool HasTarget(uint32_t index) { return index == 0; }
  bool NamesValue(uint32_t index) const override { return HasTarget(index); }


 private:
  QXEffectShaderProperty* GetTargetProperty() const;
};
