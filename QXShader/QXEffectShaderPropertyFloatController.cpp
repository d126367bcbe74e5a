/*
 * Plays a float interpolator into one value of an effect shader property, chosen by the controlled
 * index. Indices 0 to 4 map to material fields through MaterialFloat, 5 goes through the
 * property's alpha functions, and 6 to 9 go to texture coordinates through TexCoordValue. Update
 * writes and GetTargetFloatValue reads, and both must split the index range in the same way.
 */
#include "QXShader/QXEffectShaderPropertyFloatController.h"

#include <cmath>

#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXMathConstants.h"
#include "QXShader/QXShaderControllerUpdate.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"

const NiRTTI QXEffectShaderPropertyFloatController::ms_RTTI("QXEffectShaderPropertyFloatController",
                                                            &NiFloatInterpController::ms_RTTI);

namespace {

constexpr int kMemoryContextShaders = 30;
constexpr int kMemoryContextStream = 58;

// The material float of index 0-4, or null.
float* MaterialFloat(QXEffectShaderMaterial* material, uint32_t index) {
  if (material == nullptr) return nullptr;
  switch (index) {
    case 0: return &material->m_fBaseColorScale;
    case 1: return &material->m_fFalloffStartAngle;
    case 2: return &material->m_fFalloffStopAngle;
    case 3: return &material->m_fFalloffStartOpacity;
    case 4: return &material->m_fFalloffStopOpacity;
    // Indices 5 to 9 end here as well; the callers must handle them before they ask for a material
    // field.
    default: return nullptr;
  }
}

}  // namespace

NiObject* QXEffectShaderPropertyFloatController::CreateObject() {
  MemoryContextTracker tracker(kMemoryContextStream, false, __FILE__, __LINE__);
  return new QXEffectShaderPropertyFloatController;
}

QXEffectShaderProperty* QXEffectShaderPropertyFloatController::GetTargetProperty() const {
  return NiDynamicCast<QXEffectShaderProperty>(GetTarget());
}

bool QXEffectShaderPropertyFloatController::TargetIsRequiredType() const {
  return NiIsKindOf(&QXEffectShaderProperty::ms_RTTI, GetTarget());
}

NiObject* QXEffectShaderPropertyFloatController::CreateClone(NiCloningProcess& process) {
  MemoryContextTracker tracker(kMemoryContextStream, false, __FILE__, __LINE__);
  auto* clone = new QXEffectShaderPropertyFloatController;
  CopyVariableMembers(clone, process);
  return clone;
}

void QXEffectShaderPropertyFloatController::LinkObject(NiStream& stream) {
  MemoryContextTracker tracker(kMemoryContextShaders, false, __FILE__, __LINE__);
  // The base class does the linking; this override only puts it under another memory context.
  NiFloatInterpController::LinkObject(stream);
}

void QXEffectShaderPropertyFloatController::GetTargetFloatValue(float& value) {
  QXEffectShaderProperty* property = GetTargetProperty();
  // On a missing property, material or coordinate the caller's value is left untouched.
  if (property == nullptr) return;
  const uint32_t index = m_uiControlledVariable;
  if (index == 5) {
    value = property->GetMaterialAlpha();
  } else if (index >= 6 && index <= 9) {
    if (float* at = QXShaderControllerUpdate::TexCoordValue(property->GetMaterial(), 0, index - 6)) value = *at;
  } else if (float* at = MaterialFloat(property->GetEffectMaterial(), index)) {
    // For 1 and 2 this is the cosine that Update stored: an animated 60 degrees reads back as 0.5,
    // not as 60.
    value = *at;
  }
}

void QXEffectShaderPropertyFloatController::Update(float time) {
  if (!HasTarget(m_uiControlledVariable) || !QXShaderControllerUpdate::Advance(*this, time)) return;
  QXEffectShaderProperty* property = GetTargetProperty();
  float value = 0.0f;
  // A failed interpolation leaves the target as it was; the 0 above is never written for it.
  if (property == nullptr || !m_spInterpolator->Update(m_fScaledTime, property, value)) return;
  const uint32_t index = m_uiControlledVariable;
  if (index == 5) {
    property->SetMaterialAlpha(value);
  } else if (index >= 6) {
    // HasTarget has already limited the index to 9, so index - 6 is 0 to 3; index 8 gives 2, the
    // offset V. Only the pair of the current frame parity is written, and the other pair keeps its
    // earlier value.
    const uint32_t pair = QXShaderManager::GetFrameParity();
    if (float* at = QXShaderControllerUpdate::TexCoordValue(property->GetMaterial(), pair, index - 6)) *at = value;
  } else if (float* at = MaterialFloat(property->GetEffectMaterial(), index)) {
    *at = (index == 1 || index == 2) ? std::cos(value * QXMath::kPi / 180.0f) : value;
  }
}
