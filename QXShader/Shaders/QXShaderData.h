#pragma once
// QXShaderData: a recipe for a shader property that code (not a model file)
// puts on a geometry. The caller fills the record on its stack and asks it to
// build the property, its private material and, when needed, an alpha
// property, and to attach them to an object. The record keeps no reference
// to what it built; the controllers in its lists live on in their targets.
// Render or loading thread, one caller at a time.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiTimeController.h"

class NiAVObject;
class NiGeometry;
class QXShaderProperty;
class QXShaderTextureSet;

struct QXShaderData {
  // Property kinds.
  static constexpr int32_t kLighting = 0;
  static constexpr int32_t kWater = 1;
  static constexpr int32_t kEffect = 2;
  static constexpr int32_t kSky = 3;
  static constexpr int32_t kGrass = 4;
  // Bits of ApplyToObject's what.
  static constexpr uint32_t kApplyProperty = 0x1;
  static constexpr uint32_t kApplyAlpha = 0x4;

  // The flag bytes, in record order; each names the shader flag it sets.
  enum FlagByte : uint32_t {
    kVertexColors,          // 37
    kVertexAlpha,           // 3
    kModelSpaceNormals,     // 12
    kRemappableTextures,    // 25
    kDecal,                 // 26 and 27
    kExternalEmittance,     // 29
    kLocalMapHideSecret,    // 20
    kNoFade,                // 35
    kEnvmapLightFade,       // 47
    kFaceGen,               // 10
    kHair,                  // 18
    kTwoSidedGeometry,      // 36
    kTreeAnim,              // 61
    kWeaponBlood,           // 49
    kAlphaFlag14,           // alpha property bit 14
    kEffectLighting,        // 62
    kCastShadows,           // 9
    kReceiveShadows,        // 8
    kScreendoorAlphaFade,   // 19
    kGlowMap,               // 38
    kAssumeShadowmask,      // 39
    kBackLighting,          // 59
    kSoftLighting,          // 57
    kRimLighting,           // 58
    kFlagByteCount
  };

  using ControllerList = std::vector<NiPointer<NiTimeController>>;

  // The defaults of the record (all colours black, alpha 1, wrap clamping).
  QXShaderData();
  ~QXShaderData() = default;
  QXShaderData(const QXShaderData&) = delete;
  QXShaderData& operator=(const QXShaderData&) = delete;

  // Bit 0: the property onto object when it is a geometry; bit 2: the alpha
  // property. Other bits mean nothing. Memory context 30.
  void ApplyToObject(NiAVObject* object, uint32_t what);
  // A new property of the record's kind (caller takes the reference), or
  // null for a kind this build does not make. Memory context 30.
  QXShaderProperty* CreateProperty() const;
  // Builds the property with a private material, writes the record into it
  // and makes it geometry's shader property; nothing when no property is made.
  void CreateAndAttachProperty(NiGeometry* geometry);
  // Attaches a new alpha property when blending or testing is on and
  // refraction is off. Memory context 30.
  void AttachAlphaProperty(NiAVObject* object);

  int32_t m_iPropertyKind = kLighting;
  uint8_t m_ucSpecular = 0;
  float m_afSpecularColor[3] = {0.0f, 0.0f, 0.0f};
  float m_fSpecularColorScale = 0.0f;
  float m_afEmitColor[3] = {0.0f, 0.0f, 0.0f};  // effect: base colour r, g, b
  float m_fBaseColorScale = 1.0f;
  float m_fLightingInfluence = 1.0f;  // 0-1, effect material (x 255 into its byte)
  float m_fSpecularPower = 10.0f;
  float m_fAlpha = 1.0f;
  float m_fEmissiveMultiple = 1.0f;
  uint8_t m_ucAlphaBlending = 0;
  int32_t m_iSourceBlendFunction = 6;
  int32_t m_iDestinationBlendFunction = 7;
  uint8_t m_ucAlphaTesting = 0;
  int32_t m_iAlphaTestFunction = 4;
  uint8_t m_ucAlphaTestReference = 0;
  uint8_t m_ucAlphaFlag15 = 0;
  uint8_t m_aucFlags[kFlagByteCount] = {};
  float m_fSubSurfaceLightRolloff = 0.0f;
  float m_fRimLightPower = 0.0f;
  uint8_t m_ucAnisotropicLighting = 0;
  float m_afSparkleParameters[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  uint8_t m_ucZBufferWrite = 1;
  uint8_t m_ucZBufferTest = 1;
  uint8_t m_ucRefraction = 0;
  float m_fRefractionPower = 0.0f;  // clamped to 0-1 into the material
  uint8_t m_ucFireRefraction = 0;
  ControllerList m_akLightingControllers[3];
  ControllerList m_akEffectControllers[2];
  NiTimeController* m_pAlphaController = nullptr;
  uint8_t m_ucParallax = 0;
  uint8_t m_ucParallaxOcclusion = 0;
  uint8_t m_ucMultiLayerParallax = 0;
  float m_fParallaxOcclusionScale = 1.0f;
  float m_fParallaxOcclusionMaxPasses = 4.0f;
  float m_fLayerThickness = 5.0f;
  float m_fRefractionScale = 1.0f;
  float m_fInnerLayerUScale = 1.0f;
  float m_fInnerLayerVScale = 1.0f;
  uint8_t m_ucEnvironmentMapping = 0;
  uint8_t m_ucEyeEnvironmentMapping = 0;
  float m_fEnvironmentScale = 1.0f;
  int32_t m_iSkyObjectType = 0;
  uint8_t m_ucWaterReflections = 0;
  uint8_t m_ucWaterRefractions = 0;
  uint8_t m_ucWaterDepth = 0;
  uint8_t m_ucWaterObjectUVs = 0;
  uint8_t m_ucWaterVertexAlphaDepth = 0;
  uint8_t m_ucFalloff = 0;
  float m_afFalloffValues[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // start angle, stop angle, start opacity, stop opacity
  uint8_t m_ucSoftEffect = 0;
  float m_fSoftFalloffDepth = 100.0f;
  float m_afTexCoordOffset[2] = {0.0f, 0.0f};
  float m_afTexCoordScale[2] = {1.0f, 1.0f};
  uint8_t m_ucGrayscaleToPaletteColor = 0;
  uint8_t m_ucGrayscaleToPaletteAlpha = 0;
  float m_afHairTintColor[3] = {0.5f, 0.5f, 0.5f};
  QXShaderTextureSet* m_pTextureSet = nullptr;  // not owned
  int32_t m_iTextureClampMode = 3;              // 0 clamp, 1 clamp U wrap V, 2 wrap U clamp V, 3 wrap

 private:
  void ApplyFlags(QXShaderProperty* property, NiGeometry* geometry) const;
  void ConfigureLightingMaterial(QXShaderProperty* property) const;
  void ConfigureEffectMaterial(QXShaderProperty* property) const;
};
