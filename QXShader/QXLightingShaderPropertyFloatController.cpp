/*
 * Animates one float of a lighting shader property, chosen by the controlled variable. Depending
 * on that number the value lives in the property, in its texture coordinate data, in the common
 * material fields or in fields of one material class. GetMaterialFloat and ClassWord turn the
 * number into a pointer for the last two, which lets reading and writing share one mapping. Null
 * from them means that this material has no such value, and the callers then do nothing.
 */
#include "QXShader/QXLightingShaderPropertyFloatController.h"

#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXShader/QXShaderControllerUpdate.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/Shaders/QXLightingShaderMaterialEnvmap.h"
#include "QXShader/Shaders/QXLightingShaderMaterialEye.h"
#include "QXShader/Shaders/QXLightingShaderMaterialFaceTint.h"
#include "QXShader/Shaders/QXLightingShaderMaterialHair.h"
#include "QXShader/Shaders/QXLightingShaderMaterialMultiLayerParallax.h"
#include "QXShader/Shaders/QXLightingShaderMaterialParallaxOcc.h"
#include "QXShader/Shaders/QXLightingShaderMaterialSnow.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"

const NiRTTI QXLightingShaderPropertyFloatController::ms_RTTI("QXLightingShaderPropertyFloatController",
                                                              &NiFloatInterpController::ms_RTTI);

namespace {

constexpr int kMemoryContextShaders = 30;

// The float at a word of the material class's own values (counting each
// texture reference as one word, as the class's stream does), or null.
float* ClassWord(QXLightingShaderMaterial* material, uint32_t word) {
  // The material's run-time class decides what a word means, so one word number reaches different
  // fields: word 2 is the environment scale here, m_fScale in the parallax occlusion material and
  // the third tint component in the hair material.
  if (auto* eye = dynamic_cast<QXLightingShaderMaterialEye*>(material)) {
    if (word == 2) return &eye->m_fEnvironmentScale;
    // Subtracting the first word of the run gives the array index: word 4 is m_afLeftEyeCenter[1].
    if (word >= 3 && word <= 5) return &eye->m_afLeftEyeCenter[word - 3];
    if (word >= 6 && word <= 8) return &eye->m_afRightEyeCenter[word - 6];
    return nullptr;
  }
  if (auto* envmap = dynamic_cast<QXLightingShaderMaterialEnvmap*>(material)) {
    return word == 2 ? &envmap->m_fEnvironmentScale : nullptr;
  }
  if (auto* occlusion = dynamic_cast<QXLightingShaderMaterialParallaxOcc*>(material)) {
    if (word == 1) return &occlusion->m_fMaxPasses;
    return word == 2 ? &occlusion->m_fScale : nullptr;
  }
  if (auto* tint = dynamic_cast<QXLightingShaderMaterialFaceTint*>(material)) {
    // The word is unsigned, so the upper bound alone keeps the index within 0 to 2.
    return word < 3 ? &tint->m_afTintColor[word] : nullptr;
  }
  if (auto* hair = dynamic_cast<QXLightingShaderMaterialHair*>(material)) {
    return word < 3 ? &hair->m_afTintColor[word] : nullptr;
  }
  if (auto* snow = dynamic_cast<QXLightingShaderMaterialSnow*>(material)) {
    return word < 4 ? &snow->m_afSparkleParams[word] : nullptr;
  }
  if (auto* layers = dynamic_cast<QXLightingShaderMaterialMultiLayerParallax*>(material)) {
    float* const words[5] = {&layers->m_fLayerThickness, &layers->m_fRefractionScale, &layers->m_fInnerLayerUScale,
                             &layers->m_fInnerLayerVScale, &layers->m_fEnvironmentScale};
    // Word 3 is the layer thickness and word 7 the environment scale. The range is tested before
    // the subtraction, which would wrap round for words below 3.
    return word >= 3 && word <= 7 ? words[word - 3] : nullptr;
  }
  // The LOD landscape's third word is a texture reference, the others have no floats there.
  return nullptr;
}

}  // namespace

NiObject* QXLightingShaderPropertyFloatController::CreateObject() {
  MemoryContextTracker tracker(kMemoryContextShaders, false, __FILE__, __LINE__);
  return new QXLightingShaderPropertyFloatController;
}

float* QXLightingShaderPropertyFloatController::GetMaterialFloat(QXLightingShaderMaterial* material,
                                                                 uint32_t variable) {
  if (material == nullptr) return nullptr;
  // The cases that return a member directly work for any lighting material; those that go through
  // ClassWord give null unless the material's class has a float at that word.
  switch (variable) {
    case 0: return &material->m_fRefractionPower;
    case 1: return &material->m_fSubSurfaceRolloff;
    case 2: return &material->m_fRimLightPower;
    case 3: case 8: case 18: return ClassWord(material, 2);
    case 4: case 19: return ClassWord(material, 3);
    // Variables 5, 6 and 7 become words 4, 5 and 6, following on from variable 4 at word 3. In the
    // multilayer parallax material, variable 5 is therefore the refraction scale.
    case 5: case 6: case 7: return ClassWord(material, variable - 1);
    case 9: return &material->m_fSpecularPower;
    case 10: return &material->m_fSpecularColorScale;
    case 12: return &material->m_fMaterialAlpha;
    // Variables 16 and 17 become words 0 and 1, the first two tint components or sparkle
    // parameters in the classes that have them.
    case 16: case 17: return ClassWord(material, variable - 16);
    // Variables 11 and 20 to 23 also end here, since their values are not in these fields;
    // GetTargetFloatValue and Update handle them before calling this.
    default: return nullptr;
  }
}

QXLightingShaderProperty* QXLightingShaderPropertyFloatController::GetTargetProperty() const {
  return NiDynamicCast<QXLightingShaderProperty>(GetTarget());
}

bool QXLightingShaderPropertyFloatController::TargetIsRequiredType() const {
  return NiIsKindOf(&QXLightingShaderProperty::ms_RTTI, GetTarget());
}

NiObject* QXLightingShaderPropertyFloatController::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXLightingShaderPropertyFloatController;
  CopyVariableMembers(clone, process);
  return clone;
}

void QXLightingShaderPropertyFloatController::LinkObject(NiStream& stream) {
  // The tracker stays in scope until the base class has finished linking.
  MemoryContextTracker tracker(kMemoryContextShaders, false, __FILE__, __LINE__);
  NiFloatInterpController::LinkObject(stream);
}

// Value is left untouched when the target or the wanted float does not exist, so the caller's own
// value stands.
void QXLightingShaderPropertyFloatController::GetTargetFloatValue(float& value) {
  QXLightingShaderProperty* property = GetTargetProperty();
  if (property == nullptr) return;
  const uint32_t variable = m_uiControlledVariable;
  if (variable == 11) {
    value = property->m_fEmissiveMultiple;
  } else if (variable >= 20 && variable <= 23) {
    // Variables 20 to 23 become indexes 0 to 3 of the texture coordinate values.
    if (float* at = QXShaderControllerUpdate::TexCoordValue(property->GetMaterial(), 0, variable - 20)) value = *at;
  } else if (float* at = GetMaterialFloat(property->GetLightingMaterial(), variable)) {
    value = *at;
  }
}

void QXLightingShaderPropertyFloatController::Update(float time) {
  if (!HasTarget(m_uiControlledVariable) || !QXShaderControllerUpdate::Advance(*this, time)) return;
  QXLightingShaderProperty* property = GetTargetProperty();
  float value = 0.0f;
  // A false result from the interpolator leaves the target's float as it was.
  if (property == nullptr || !m_spInterpolator->Update(m_fScaledTime, property, value)) return;
  const uint32_t variable = m_uiControlledVariable;
  if (variable == 11) {
    property->m_fEmissiveMultiple = value;
  } else if (variable >= 20) {
    // The copy the frame after this one draws with.
    const uint32_t pair = QXShaderManager::GetFrameParity() ^ 1u;
    // The pair is the opposite of the current parity: 1 while the parity is 0, and 0 while it is
    // 1. Variable 22 writes index 2 of that pair, and a null pointer drops the sample.
    if (float* at = QXShaderControllerUpdate::TexCoordValue(property->GetMaterial(), pair, variable - 20)) *at = value;
  } else if (float* at = GetMaterialFloat(property->GetLightingMaterial(), variable)) {
    *at = value;
  }
}
