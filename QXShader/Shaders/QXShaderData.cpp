/*
 * Turns a filled record into a live shader property on a geometry and, when blending or testing
 * asks for it, an alpha property on an object. The order of the build carries meaning: the
 * record's bytes first become property flags, the flags then choose the lighting material class,
 * and only after that are textures, clamping and texture coordinates written, because choosing the
 * class replaces the material. Effect properties skip that choice and fill the material they
 * already have. Controllers from the record are moved onto the new property, so a controller
 * drives one target at a time.
 */
#include "QXShader/Shaders/QXShaderData.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"
#include "QXShader/Shaders/QXGrassShaderProperty.h"
#include "QXShader/Shaders/QXLightingShaderMaterialEnvmap.h"
#include "QXShader/Shaders/QXLightingShaderMaterialEye.h"
#include "QXShader/Shaders/QXLightingShaderMaterialFaceTint.h"
#include "QXShader/Shaders/QXLightingShaderMaterialHair.h"
#include "QXShader/Shaders/QXLightingShaderMaterialMultiLayerParallax.h"
#include "QXShader/Shaders/QXLightingShaderMaterialParallaxOcc.h"
#include "QXShader/Shaders/QXLightingShaderMaterialSnow.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"
#include "QXShader/Shaders/QXSkyShaderProperty.h"
#include "QXShader/Shaders/QXWaterShaderProperty.h"

namespace {

constexpr int kMemoryContextShaders = 30;

// Lighting material features, as the material classes number them.
enum Feature : uint32_t {
  // These numbers go to CreateOnScrapHeap, and the switch in ConfigureLightingMaterial casts the
  // result by the same number. A number that no longer matches its material class would make that
  // cast write into the wrong object.
  kFeatureBase = 0,
  kFeatureEnvmap = 1,
  kFeatureGlowmap = 2,
  kFeatureParallax = 3,
  kFeatureFace = 4,
  kFeatureFaceTint = 5,
  kFeatureHair = 6,
  kFeatureParallaxOcc = 7,
  kFeatureMultiLayerParallax = 11,
  kFeatureSnow = 14,
  kFeatureEye = 16,
};

// Makes controller drive target and keeps it in the target's controller chain.
void GiveTarget(NiTimeController* controller, NiObjectNET* target) {
  // A null controller or target is ignored, so callers can pass list entries without testing them.
  if (controller == nullptr || target == nullptr) return;
  // Looks for the controller in the target's own chain first. If it is there, only its target is
  // set again, so a controller that stands in two lists of the record is not prepended twice.
  for (NiTimeController* current = target->GetControllers(); current != nullptr; current = current->GetNext()) {
    if (current == controller) {
      controller->SetTarget(target);
      return;
    }
  }
  // Leaves the old target's chain before joining the new one. When one record is applied to two
  // geometries, the second call therefore takes the controllers away from the first property.
  if (NiObjectNET* previous = controller->GetTarget(); previous != nullptr) previous->RemoveController(controller);
  target->PrependController(controller);
}

void SetBoth(float& first, float& second, float value) { first = second = value; }

}  // namespace

// The other flag bytes start at 0 through their initialiser in the class; vertex colours are the
// one flag that is on by default.
QXShaderData::QXShaderData() { m_aucFlags[kVertexColors] = 1; }

// The two bits are independent: what = 0x5 builds the shader property and the alpha property, 0x4
// only the alpha property. The shader property needs a geometry, while the alpha property goes on
// whatever object is passed.
void QXShaderData::ApplyToObject(NiAVObject* object, uint32_t what) {
  if (object == nullptr) return;
  MemoryContextTracker tracker(kMemoryContextShaders, false, __FILE__, __LINE__);
  if ((what & kApplyProperty) != 0) {
    if (NiGeometry* geometry = object->IsGeometry()) CreateAndAttachProperty(geometry);
  }
  if ((what & kApplyAlpha) != 0) AttachAlphaProperty(object);
}

// Chooses the class by m_iPropertyKind alone and writes none of the record into it;
// CreateAndAttachProperty does that. The result is a bare pointer, so the caller should put it in
// an NiPointer at once.
QXShaderProperty* QXShaderData::CreateProperty() const {
  MemoryContextTracker tracker(kMemoryContextShaders, false, __FILE__, __LINE__);
  switch (m_iPropertyKind) {
    case kLighting: return new QXLightingShaderProperty;
    case kWater: return new QXWaterShaderProperty;
    case kEffect: return new QXEffectShaderProperty;
    case kSky: return new QXSkyShaderProperty;
    case kGrass: return new QXGrassShaderProperty;
    default: return nullptr;
  }
}

void QXShaderData::CreateAndAttachProperty(NiGeometry* geometry) {
  if (geometry == nullptr) return;
  // The property of the record's kind.
  NiPointer<QXShaderProperty> property = CreateProperty();
  // An unknown kind ends here, before the geometry has been touched, so it keeps the shader
  // property it had.
  if (property == nullptr) return;
  // A private material that the steps below write into.
  property->SetMaterial(property->GetMaterial(), true);
  // The flags.
  ApplyFlags(property, geometry);
  // Lighting or grass: the material of the flags, its texture set and clamping.
  QXShaderProperty* shown = property;
  // The kind tests are exact: a class derived from one of these would not pass them. Grass shares
  // the lighting branch, which relies on the grass class being derived from the lighting property
  // for the cast below.
  const bool grass = NiIsExactKindOf(&QXGrassShaderProperty::ms_RTTI, shown);
  if (grass || NiIsExactKindOf(&QXLightingShaderProperty::ms_RTTI, shown)) {
    // Has to run after ApplyFlags, because it reads the flags back to choose the material class.
    // It also swaps the property's material, so the pointer used for the texture set and clamping
    // is fetched after it.
    ConfigureLightingMaterial(property);
    auto* lighting = static_cast<QXLightingShaderProperty*>(static_cast<QXShaderProperty*>(property));
    if (QXLightingShaderMaterial* material = lighting->GetLightingMaterial()) {
      material->SetTextureSet(m_pTextureSet);
      material->m_uiClampMode = static_cast<uint32_t>(m_iTextureClampMode);
    }
  }
  // Effect: the effect material.
  if (NiIsExactKindOf(&QXEffectShaderProperty::ms_RTTI, static_cast<QXShaderProperty*>(property))) ConfigureEffectMaterial(property);
  // Grass: its base texture is the set's first slot.
  const char* basePath = m_pTextureSet != nullptr ? m_pTextureSet->GetTexturePath(0) : nullptr;
  // basePath can be null here even with a texture set, when the set has no path in slot 0; it is
  // handed on as it is.
  if (grass && m_pTextureSet != nullptr) static_cast<QXGrassShaderProperty*>(shown)->SetBaseTexturePath(basePath);
  // Sky: its base texture the same, and its object type.
  if (NiIsExactKindOf(&QXSkyShaderProperty::ms_RTTI, shown)) {
    auto* sky = static_cast<QXSkyShaderProperty*>(shown);
    if (m_pTextureSet != nullptr) sky->SetBaseTexturePath(basePath);
    // Set even without a texture set, unlike the base texture.
    sky->SetObjectType(static_cast<uint32_t>(m_iSkyObjectType));
  }
  // Water: its reflection, refraction, depth, object-UV and vertex-alpha-depth flags.
  if (NiIsExactKindOf(&QXWaterShaderProperty::ms_RTTI, shown)) {
    auto* water = static_cast<QXWaterShaderProperty*>(shown);
    // Pairs a water flag bit with the record byte that controls it. For example, m_ucWaterDepth =
    // 1 sets bit 2, and 0 clears it; the five bits are written in both cases, so the property's
    // own defaults for them do not survive.
    const std::pair<uint32_t, uint8_t> kWaterFlags[] = {{6, m_ucWaterReflections},
                                                         {7, m_ucWaterRefractions},
                                                         {2, m_ucWaterDepth},
                                                         {8, m_ucWaterObjectUVs},
                                                         {9, m_ucWaterVertexAlphaDepth}};
    for (const auto& [bit, on] : kWaterFlags) water->SetWaterFlag(bit, on != 0);
  }
  // Texture-coordinate offset and scale, both pairs.
  if (QXShaderMaterial* material = property->GetMaterial()) {
    // Uses the material that the property holds now. Written before ConfigureLightingMaterial,
    // these values would be lost with the replaced material. The current pair gets the same
    // numbers, so both pairs start out equal.
    SetBoth(material->m_fTexCoordOffsetU, material->m_fCurrentOffsetU, m_afTexCoordOffset[0]);
    SetBoth(material->m_fTexCoordOffsetV, material->m_fCurrentOffsetV, m_afTexCoordOffset[1]);
    SetBoth(material->m_fTexCoordScaleU, material->m_fCurrentScaleU, m_afTexCoordScale[0]);
    SetBoth(material->m_fTexCoordScaleV, material->m_fCurrentScaleV, m_afTexCoordScale[1]);
  }
  // The geometry's shader property.
  geometry->SetShaderProperty(property);
}

void QXShaderData::ApplyFlags(QXShaderProperty* property, NiGeometry* geometry) const {
  // Skinning is the one flag taken from the geometry and not from the record, so the skin instance
  // must be in place before the property is built.
  property->SetFlag(1, geometry->GetSkinInstance() != nullptr);
  // Multi-layer parallax switches the environment flag off. ConfigureLightingMaterial tests flag 7
  // long before flag 56, so with both set the environment-map class would win and the layer values
  // would go unused. The environment scale is not lost, as the multi-layer material receives it
  // too.
  const bool environmentMapping = m_ucEnvironmentMapping != 0 && m_ucMultiLayerParallax == 0;
  // Shader flag number on the left, record value on the right. One byte can drive two flags, as
  // kDecal does with 26 and 27. A new flag that should influence the material class also needs its
  // place in the chain of tests in ConfigureLightingMaterial.
  const struct {
    uint32_t m_flag;
    bool m_on;
  } kFlags[] = {{37, m_aucFlags[kVertexColors] != 0},
                {3, m_aucFlags[kVertexAlpha] != 0},
                {7, environmentMapping},
                {10, m_aucFlags[kFaceGen] != 0},
                {11, m_ucParallax != 0},
                {28, m_ucParallaxOcclusion != 0},
                {12, m_aucFlags[kModelSpaceNormals] != 0},
                {15, m_ucRefraction != 0},
                {16, m_ucFireRefraction != 0},
                {18, m_aucFlags[kHair] != 0},
                {25, m_aucFlags[kRemappableTextures] != 0},
                {26, m_aucFlags[kDecal] != 0},
                {27, m_aucFlags[kDecal] != 0},
                {31, m_ucZBufferTest != 0},
                {32, m_ucZBufferWrite != 0},
                {20, m_aucFlags[kLocalMapHideSecret] != 0},
                {35, m_aucFlags[kNoFade] != 0},
                {47, m_aucFlags[kEnvmapLightFade] != 0},
                {62, m_aucFlags[kEffectLighting] != 0},
                {6, m_ucFalloff != 0},
                {56, m_ucMultiLayerParallax != 0},
                {57, m_aucFlags[kSoftLighting] != 0},
                {58, m_aucFlags[kRimLighting] != 0},
                {59, m_aucFlags[kBackLighting] != 0},
                {61, m_aucFlags[kTreeAnim] != 0},
                {49, m_aucFlags[kWeaponBlood] != 0},
                {30, m_ucSoftEffect != 0},
                {4, m_ucGrayscaleToPaletteColor != 0},
                {5, m_ucGrayscaleToPaletteAlpha != 0},
                {53, m_ucAnisotropicLighting != 0},
                {9, m_aucFlags[kCastShadows] != 0},
                {8, m_aucFlags[kReceiveShadows] != 0},
                {19, m_aucFlags[kScreendoorAlphaFade] != 0},
                {38, m_aucFlags[kGlowMap] != 0},
                {36, m_aucFlags[kTwoSidedGeometry] != 0},
                {39, m_aucFlags[kAssumeShadowmask] != 0},
                {0, m_ucSpecular != 0},
                {17, m_ucEyeEnvironmentMapping != 0},
                {29, m_aucFlags[kExternalEmittance] != 0}};
  // Writes off as well as on, so a listed flag ends up as the record says whatever the property's
  // constructor chose. Flags missing from the table keep their constructed state.
  for (const auto& flag : kFlags) property->SetFlag(flag.m_flag, flag.m_on);
}

void QXShaderData::ConfigureLightingMaterial(QXShaderProperty* property) const {
  auto* lighting = static_cast<QXLightingShaderProperty*>(property);
  // The material class of the flags, first match wins, built with its
  // defaults and the record's values.
  uint32_t feature = kFeatureBase;
  // The order of these tests is the priority. A record with both eye and plain environment mapping
  // gets the eye class; one with a glow map and multi-layer parallax gets the glow map class, and
  // its layer thickness is then not used. With none of the flags set the base class stays.
  if (property->GetFlag(17)) {
    feature = kFeatureEye;
  } else if (property->GetFlag(7)) {
    feature = kFeatureEnvmap;
  } else if (property->GetFlag(38)) {
    feature = kFeatureGlowmap;
  } else if (property->GetFlag(11)) {
    feature = kFeatureParallax;
  } else if (property->GetFlag(28)) {
    feature = kFeatureParallaxOcc;
  } else if (property->GetFlag(10)) {
    feature = kFeatureFace;
  } else if (property->GetFlag(21)) {
    feature = kFeatureFaceTint;
  } else if (property->GetFlag(18)) {
    feature = kFeatureHair;
  } else if (property->GetFlag(41)) {
    feature = kFeatureSnow;
  } else if (property->GetFlag(56)) {
    feature = kFeatureMultiLayerParallax;
  }
  // Lives only until this method returns. It carries the class and its special values into
  // SetMaterial; the common values further down go into the material fetched back from the
  // property.
  std::unique_ptr<QXLightingShaderMaterial> temporary(QXLightingShaderMaterial::CreateOnScrapHeap(feature));
  // Without a new material the property keeps the one it had, and the controllers, emit colour and
  // alpha below are not applied either.
  if (temporary == nullptr) return;
  switch (feature) {
    // Eye shares the environment-map case, so the eye class must derive from the environment-map
    // class for this cast to hold.
    case kFeatureEye:
    case kFeatureEnvmap:
      static_cast<QXLightingShaderMaterialEnvmap*>(temporary.get())->m_fEnvironmentScale = m_fEnvironmentScale;
      break;
    case kFeatureParallaxOcc: {
      auto* occlusion = static_cast<QXLightingShaderMaterialParallaxOcc*>(temporary.get());
      occlusion->m_fMaxPasses = m_fParallaxOcclusionMaxPasses;
      occlusion->m_fScale = m_fParallaxOcclusionScale;
      break;
    }
    // The record has no face tint colour, so the tint is set to black and does not depend on the
    // class's default.
    case kFeatureFaceTint:
      std::fill(std::begin(static_cast<QXLightingShaderMaterialFaceTint*>(temporary.get())->m_afTintColor),
                std::end(static_cast<QXLightingShaderMaterialFaceTint*>(temporary.get())->m_afTintColor), 0.0f);
      break;
    case kFeatureHair:
      std::copy(std::begin(m_afHairTintColor), std::end(m_afHairTintColor),
                static_cast<QXLightingShaderMaterialHair*>(temporary.get())->m_afTintColor);
      break;
    case kFeatureSnow:
      std::copy(std::begin(m_afSparkleParameters), std::end(m_afSparkleParameters),
                static_cast<QXLightingShaderMaterialSnow*>(temporary.get())->m_afSparkleParams);
      break;
    // Takes the environment scale along with the layer values, because ApplyFlags keeps flag 7 off
    // for this class and the environment case above is not reached.
    case kFeatureMultiLayerParallax: {
      auto* layers = static_cast<QXLightingShaderMaterialMultiLayerParallax*>(temporary.get());
      layers->m_fLayerThickness = m_fLayerThickness;
      layers->m_fRefractionScale = m_fRefractionScale;
      layers->m_fInnerLayerUScale = m_fInnerLayerUScale;
      layers->m_fInnerLayerVScale = m_fInnerLayerVScale;
      layers->m_fEnvironmentScale = m_fEnvironmentScale;
      break;
    }
    // Base, glow map, parallax and face have no special values in the record; they get just the
    // common ones below.
    default: break;
  }
  // True asks for a private material, as in CreateAndAttachProperty, so that the writes below
  // concern this property alone.
  property->SetMaterial(temporary.get(), true);
  // Fetched only now: a pointer taken before SetMaterial would refer to the replaced material.
  QXLightingShaderMaterial* material = lighting->GetLightingMaterial();
  if (material == nullptr) return;
  // Refraction power, 0-1 (a value that is not a number counts as 0).
  material->m_fRefractionPower = m_fRefractionPower > 0.0f ? std::min(m_fRefractionPower, 1.0f) : 0.0f;
  // The lighting controllers drive the property.
  for (const ControllerList& list : m_akLightingControllers)
    for (const NiPointer<NiTimeController>& controller : list) GiveTarget(controller, property);
  // Material terms, the property's own emit colour and the alpha.
  material->m_fSubSurfaceRolloff = m_fSubSurfaceLightRolloff;
  material->m_fRimLightPower = m_fRimLightPower;
  // Emit colour, emissive multiple and alpha go through the property, while the specular terms go
  // straight into the material.
  lighting->SetEmitColor(m_afEmitColor);
  lighting->m_fEmissiveMultiple = m_fEmissiveMultiple;
  material->m_fSpecularPower = m_fSpecularPower;
  std::copy(std::begin(m_afSpecularColor), std::end(m_afSpecularColor), material->m_afSpecularColor);
  material->m_fSpecularColorScale = m_fSpecularColorScale;
  lighting->SetMaterialAlpha(m_fAlpha);
}

// Writes into the private material that CreateAndAttachProperty asked for. No class is chosen
// here, so nothing is replaced and the pointer stays good to the end of the method.
void QXShaderData::ConfigureEffectMaterial(QXShaderProperty* property) const {
  QXEffectShaderMaterial* material = static_cast<QXEffectShaderProperty*>(property)->GetEffectMaterial();
  if (material == nullptr) return;
  // Texture names and clamping from the texture set.
  if (m_pTextureSet != nullptr) {
    // For effects, slot 0 of the set is the base texture and slot 1 the greyscale palette. Without
    // a texture set both names and the clamp mode keep the material's defaults, even if the
    // record's clamp mode was changed.
    const char* base = m_pTextureSet->GetTexturePath(0);
    const char* grayscale = m_pTextureSet->GetTexturePath(1);
    material->m_kBaseTextureName = base != nullptr ? base : "";
    material->m_kGrayscaleTextureName = grayscale != nullptr ? grayscale : "";
    material->m_ucTextureClampMode = static_cast<uint8_t>(m_iTextureClampMode);
  }
  // Falloff, base colour and the lighting terms.
  material->m_fFalloffStartAngle = m_afFalloffValues[0];
  material->m_fFalloffStopAngle = m_afFalloffValues[1];
  material->m_fFalloffStartOpacity = m_afFalloffValues[2];
  material->m_fFalloffStopOpacity = m_afFalloffValues[3];
  // The effect material has no separate emit colour here: the record's emit colour becomes the
  // base colour, and the record's alpha its fourth component.
  material->m_afBaseColor[0] = m_afEmitColor[0];
  material->m_afBaseColor[1] = m_afEmitColor[1];
  material->m_afBaseColor[2] = m_afEmitColor[2];
  material->m_afBaseColor[3] = m_fAlpha;
  material->m_fBaseColorScale = m_fBaseColorScale;
  // Clamped before the conversion, since a float outside the byte's range has no defined result
  // when cast. The cast cuts the fraction: 0.5 gives 127.5 and is stored as 127, while 2.0 is
  // first clamped to 1 and stored as 255.
  const float influence = std::clamp(m_fLightingInfluence, 0.0f, 1.0f) * 255.0f;
  material->m_ucLightingInfluence = static_cast<uint8_t>(influence);
  material->m_fSoftFalloffDepth = m_fSoftFalloffDepth;
  // The effect controllers drive the property.
  for (const ControllerList& list : m_akEffectControllers)
    for (const NiPointer<NiTimeController>& controller : list) GiveTarget(controller, property);
}

// Can be called on its own or through ApplyToObject. It builds the 16-bit flag word field by field
// from a known start value, and attaches the property once it is complete.
void QXShaderData::AttachAlphaProperty(NiAVObject* object) {
  if (object == nullptr) return;
  // Refraction wins over both switches: with it on, no alpha property is attached even if blending
  // is requested.
  if ((m_ucAlphaBlending == 0 && m_ucAlphaTesting == 0) || m_ucRefraction != 0) return;
  MemoryContextTracker tracker(kMemoryContextShaders, false, __FILE__, __LINE__);
  NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty;
  // 0xEC holds source function 6 in bits 1 to 4 and destination function 7 in bits 5 to 8, the
  // same as the record's defaults, with blending (bit 0) and testing (bit 9) off.
  alpha->SetFlags(0xEC);
  alpha->SetTestRef(0);
  uint32_t flags = alpha->GetFlags();
  // Each field is cleared before it is written, so nothing of the start value leaks in. With
  // blending on, testing off and the other defaults, the result is 0xEC + 0x1 + (4 << 10) =
  // 0x10ED; turning testing on adds 0x200 and gives 0x12ED.
  flags = (flags & ~0x1u) | (m_ucAlphaBlending != 0 ? 0x1u : 0u);
  // The mask keeps a function number to its four bits; a larger number would otherwise spill into
  // the destination field.
  flags = (flags & ~(0xFu << 1)) | ((static_cast<uint32_t>(m_iSourceBlendFunction) & 0xFu) << 1);
  flags = (flags & ~(0xFu << 5)) | ((static_cast<uint32_t>(m_iDestinationBlendFunction) & 0xFu) << 5);
  flags = (flags & ~(1u << 9)) | (m_ucAlphaTesting != 0 ? 1u << 9 : 0u);
  // The reference value is kept outside the flag word, so it needs its own call; the 0 set above
  // is replaced even when testing is off.
  alpha->SetTestRef(m_ucAlphaTestReference);
  flags = (flags & ~(0x7u << 10)) | ((static_cast<uint32_t>(m_iAlphaTestFunction) & 0x7u) << 10);
  // Only sets the bit and never clears it, which is enough because bit 14 is 0 in the start value
  // 0xEC.
  if (m_aucFlags[kAlphaFlag14] != 0) flags |= 1u << 14;
  flags = (flags & ~(1u << 15)) | (m_ucAlphaFlag15 != 0 ? 1u << 15 : 0u);
  // Bit 15 is the highest one used, so the cast to 16 bits loses nothing.
  alpha->SetFlags(static_cast<uint16_t>(flags));
  if (m_pAlphaController != nullptr) GiveTarget(m_pAlphaController, alpha);
  object->AttachProperty(alpha);
}
