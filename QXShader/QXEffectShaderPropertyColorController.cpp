/*
 * Plays a three-component interpolator into the red, green and blue of an effect shader material.
 * Each Update checks the controlled index, advances the controller's time, asks the interpolator
 * for a value and writes it into the material the target property holds at that moment.
 * GetTargetPoint3Value reads the same three floats back.
 */
#include "QXShader/QXEffectShaderPropertyColorController.h"

#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXShader/QXShaderControllerUpdate.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"

const NiRTTI QXEffectShaderPropertyColorController::ms_RTTI("QXEffectShaderPropertyColorController",
                                                            &NiPoint3InterpController::ms_RTTI);

namespace {
constexpr int kMemoryContextStream = 58;
}  // namespace

NiObject* QXEffectShaderPropertyColorController::CreateObject() {
  MemoryContextTracker tracker(kMemoryContextStream, false, __FILE__, __LINE__);
  return new QXEffectShaderPropertyColorController;
}

// Null when there is no target or it is of another class, so callers test the result.
QXEffectShaderProperty* QXEffectShaderPropertyColorController::GetTargetProperty() const {
  return NiDynamicCast<QXEffectShaderProperty>(GetTarget());
}

bool QXEffectShaderPropertyColorController::TargetIsRequiredType() const {
  return NiIsKindOf(&QXEffectShaderProperty::ms_RTTI, GetTarget());
}

NiObject* QXEffectShaderPropertyColorController::CreateClone(NiCloningProcess& process) {
  MemoryContextTracker tracker(kMemoryContextStream, false, __FILE__, __LINE__);
  auto* clone = new QXEffectShaderPropertyColorController;
  CopyVariableMembers(clone, process);
  return clone;
}

void QXEffectShaderPropertyColorController::GetTargetPoint3Value(NiPoint3& value) {
  QXEffectShaderProperty* property = GetTargetProperty();
  // Without a property or material the caller's value stays as it was; nothing is zeroed.
  const QXEffectShaderMaterial* material = property != nullptr ? property->GetEffectMaterial() : nullptr;
  if (material != nullptr) value = NiPoint3(material->m_afBaseColor[0], material->m_afBaseColor[1], material->m_afBaseColor[2]);
}

void QXEffectShaderPropertyColorController::Update(float time) {
  // The index is tested first, so a controller whose index names no value does not even advance
  // its time.
  if (!HasTarget(m_uiControlledVariable) || !QXShaderControllerUpdate::Advance(*this, time)) return;
  QXEffectShaderProperty* property = GetTargetProperty();
  NiPoint3 value(0.0f, 0.0f, 0.0f);
  // If the interpolator yields no value, the zero placed in value above is not written and the
  // material keeps its last colour.
  if (property == nullptr || !m_spInterpolator->Update(m_fScaledTime, property, value)) return;
  if (QXEffectShaderMaterial* material = property->GetEffectMaterial()) {
    material->m_afBaseColor[0] = value.x;
    material->m_afBaseColor[1] = value.y;
    material->m_afBaseColor[2] = value.z;
  }
}
