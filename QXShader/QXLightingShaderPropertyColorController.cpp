/*
 * Samples an interpolator and writes the resulting colour to a lighting shader property or its
 * material, and reads the same colour back on request. The controlled variable picks the
 * destination in both directions, so GetTargetPoint3Value and Update have to agree on its meaning.
 */
#include "QXShader/QXLightingShaderPropertyColorController.h"

#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXShader/QXShaderControllerUpdate.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"

const NiRTTI QXLightingShaderPropertyColorController::ms_RTTI("QXLightingShaderPropertyColorController",
                                                              &NiPoint3InterpController::ms_RTTI);

namespace {
constexpr int kMemoryContextShaders = 30;
}  // namespace

NiObject* QXLightingShaderPropertyColorController::CreateObject() {
  MemoryContextTracker tracker(kMemoryContextShaders, false, __FILE__, __LINE__);
  return new QXLightingShaderPropertyColorController;
}

QXLightingShaderProperty* QXLightingShaderPropertyColorController::GetTargetProperty() const {
  return NiDynamicCast<QXLightingShaderProperty>(GetTarget());
}

bool QXLightingShaderPropertyColorController::TargetIsRequiredType() const {
  return NiIsKindOf(&QXLightingShaderProperty::ms_RTTI, GetTarget());
}

NiObject* QXLightingShaderPropertyColorController::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXLightingShaderPropertyColorController;
  CopyVariableMembers(clone, process);
  return clone;
}

// Without a matching property, variable or material, value is left as the caller set it.
void QXLightingShaderPropertyColorController::GetTargetPoint3Value(NiPoint3& value) {
  QXLightingShaderProperty* property = GetTargetProperty();
  if (property == nullptr) return;
  const float* colour = nullptr;
  if (m_uiControlledVariable == 1) {
    colour = property->GetEmitColor();
  } else if (m_uiControlledVariable == 0 && property->GetLightingMaterial() != nullptr) {
    colour = property->GetLightingMaterial()->m_afSpecularColor;
  }
  if (colour != nullptr) value = NiPoint3(colour[0], colour[1], colour[2]);
}

void QXLightingShaderPropertyColorController::Update(float time) {
  // The variable is checked first, so Advance is not called for one that names no colour.
  if (!HasTarget(m_uiControlledVariable) || !QXShaderControllerUpdate::Advance(*this, time)) return;
  QXLightingShaderProperty* property = GetTargetProperty();
  NiPoint3 value(0.0f, 0.0f, 0.0f);
  // When the interpolator returns false the colour keeps its previous value; the zero start value
  // is never written in its place.
  if (property == nullptr || !m_spInterpolator->Update(m_fScaledTime, property, value)) return;
  const float colour[3] = {value.x, value.y, value.z};
  if (m_uiControlledVariable == 1) {
    property->SetEmitColor(colour);
  } else if (QXLightingShaderMaterial* material = property->GetLightingMaterial()) {
    // Only variable 0 gets here, as HasTarget lets through just 0 and 1. The specular colour
    // belongs to the material, so without a lighting material the sample is dropped.
    for (int i = 0; i < 3; ++i) material->m_afSpecularColor[i] = colour[i];
  }
}
