#pragma once
// QXLightingShaderProperty: the shader property of lit, textured meshes
// (shader-table entry 11, lighting materials). Besides the base it keeps the
// emit colour (owned while flag 22 "own emit" is set, else someone else's
// external emittance), the LOD fade values, the projected-UV values and its
// own light data, and builds the lit pass of the lighting shader. Loaded
// from model files as "QXLightingShaderProperty" (block layout in
// LightingShaderProperty.md beside this file). Loaded on the model's loading
// thread, then prepared and drawn on the render thread; the debug colour
// palette is changed by the editor thread only.

#include <cstdint>
#include <memory>

#include "QXShader/QXShaderProperty.h"
#include "QXShader/QXShaderPropertyLightData.h"

class QXLightingShaderMaterial;
class QXShaderTextureSet;

class QXLightingShaderProperty : public QXShaderProperty {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // The first technique ID of the lighting shader (technique 0).
  static constexpr uint32_t kFirstTechnique = 0x4800002Du;
  static constexpr uint32_t kMaxPassLights = 16;
  static constexpr uint16_t kNoDebugColor = 0xFFFF;
  static constexpr uint32_t kLandscapeSlots = 6;  // slot 0 the base pair, 1-5 the layers

  // The default lighting material, flags 22, 31 and 32, an own black emit colour.
  QXLightingShaderProperty();
  ~QXLightingShaderProperty() override;
  // The model stream's factory.
  static NiObject* CreateObject();

  // Kit operations.
  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  // ValidateGeometry, then true.
  bool SetupGeometry(NiGeometry* geometry) override;

  // Shader property operations.
  // The passes of a render mode: lit (at most 16 lights, the sun first; at
  // most 7 point lights in the technique), refraction, depth pre-pass, LOD
  // fade copies and the extra depth pass; rebuilt only when the pass key,
  // the light data or the LOD changes (QXLightingShaderPropertyPasses.cpp).
  QXRenderPass** GetRenderPasses(NiGeometry* geometry, int32_t renderMode, QXShaderAccumulator* accumulator) override;
  bool CanMerge(const QXShaderProperty* other) const override;
  void SetMaterialAlpha(float alpha) override;
  float GetMaterialAlpha() const override;
  int32_t ForEachTexture(ForEachVisitor& visitor) override;
  void ClearRenderPasses() override;
  int32_t GetShaderTableIndex() const override { return 11; }
  NiTexture* GetBaseTexture() const override;
  bool IsNonRefractive() const override;
  int32_t GetMaterialType() const override { return 2; }

  // The lighting technique (ID less kFirstTechnique) of the lit pass for
  // geometry with pointLights point lights and shadowLights shadowed ones.
  uint32_t GetTechnique(NiGeometry* geometry, uint32_t pointLights, uint32_t shadowLights) const;
  // The feature number the flags choose (0-19).
  uint32_t GetFeatureFromFlags() const;

  // Checks geometry's flags against its data and material (warnings in
  // MODELS, TEXTURES and SHADERS; offending flags are cleared).
  void ValidateGeometry(NiGeometry* geometry);
  // Warns (SHADERS) when two or more unique features are set.
  void CheckUniqueFeatures(const char* modelName, const char* geometryName);
  // For the land code, on a property with a landscape material: slot 0 the
  // base diffuse/normal pair, 1-5 layers 0-4; null releases the pair. The
  // slot, or the new layer count when a pair was released; a slot above 5
  // changes nothing and is returned.
  int32_t SetLandscapeTextureSet(uint32_t slot, QXShaderTextureSet* textureSet);
  // The index of colour in the process-wide debug palette (appended when new).
  static uint16_t FindOrAddDebugColor(const float colour[3]);
  static const float* GetDebugColor(uint16_t index);
  // Copies colour into the own emit colour; asserts without flag 22.
  void SetEmitColor(const float colour[3]);
  // Points at an emit colour owned elsewhere (clears flag 22 and frees the own one).
  void SetExternalEmitColor(const float* colour);
  const float* GetEmitColor() const { return m_pfEmitColor; }

  QXLightingShaderMaterial* GetLightingMaterial() const;
  // Hands each of the material's textures (at most 20) to the renderer's
  // texture precache.
  void PrecacheTextures() override;

  // The LOD snow of distant object blocks: vector (scale, bias, 1 / noise
  // scale, cosine of the snow angle) and colour (r, g, b, 1). Stored on every
  // lighting property of the shapes under object; the LOD techniques read
  // them where they have the constants.
  static void SetLODSnowParameters(NiAVObject* object, const float vector[4], const float colour[4]);
  bool HasLODSnowParameters() const { return m_bHasLODSnow; }
  const float* GetLODSnowVector() const { return m_afLODSnowVector; }
  const float* GetLODSnowColor() const { return m_afLODSnowColor; }

  float m_fEmissiveMultiple = 1.0f;
  float m_fSpecularLODFade = 1.0f;
  float m_fEnvmapLODFade = 1.0f;
  float m_afProjectedUVValues[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float m_afProjectedUVColor[4] = {0.6f, 0.7f, 0.8f, 1.0f};
  uint16_t m_usDebugColorIndex = kNoDebugColor;
  float m_afLODSnowVector[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float m_afLODSnowColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  bool m_bHasLODSnow = false;

 protected:
  // The base's copy, the emit colour (own copy or the shared external one),
  // the projected-UV values and colour and the emissive multiple.
  void CopyCloneFields(QXLightingShaderProperty* clone, NiCloningProcess& process);

 private:
  QXRenderPass* m_apPassLists[4] = {nullptr, nullptr, nullptr, nullptr};
  QXRenderPass* m_pSinglePass = nullptr;
  float* m_pfEmitColor = nullptr;
  uint32_t m_uiReserved = 0;
  int32_t m_iReserved = -1;
  uint8_t m_ucListIndexA = 1;
  uint8_t m_ucListIndexB = 2;
  QXShaderPropertyLightData m_kLightData;
  // Loading: the material made for the block until the link shares it.
  std::unique_ptr<QXLightingShaderMaterial> m_pLoadingMaterial;

 public:
  // What a LOD fade test answers: whether the feature stays, its fade (0-1)
  // and whether the pass list must be rebuilt.
  struct FadeResult {
    bool m_bPass = true;
    float m_fFade = 1.0f;
    bool m_bRebuild = false;
  };
  // value and previous: the fade node's shader LOD level now and before;
  // above end the feature is off, between start and end it fades.
  static FadeResult FadeTest(float value, float previous, float start, float end);
  // Shadow-map casters (modes 12-15, list 0) and shadow-mask receivers
  // (modes 16 and 17, list 3).
  QXRenderPass** GetShadowMapPasses(NiGeometry* geometry, int32_t renderMode,
                                    QXShaderAccumulator* accumulator) override;
  // The local map (modes 18 and 19).
  QXRenderPass** GetLocalMapPasses(NiGeometry* geometry, int32_t renderMode,
                                   QXShaderAccumulator* accumulator) override;
  // The single depth pass of the extra-pass groups, or null.
  QXRenderPass* GetExtraPass(NiGeometry* geometry) override;
  // The utility descriptor of the property's vertex layout and animation.
  uint32_t GetUtilityTechnique() const override;
  // Technique-to-count tables (std::map<uint32_t, uint32_t>): lists the
  // lighting set, techniques the utility set (either may be null).
  void CollectTechniques(void* lists, void* techniques, void* flags, NiGeometry* geometry, void* data,
                         void* extra) override;
  // The effect technique bits of the membrane overlay (MEMBRANE, TEXTURE,
  // TEXCOORD, the vertex layout and the membrane record's switches).
  uint32_t GetMembraneEffectBits(NiGeometry* geometry) const;
  // The nominal lighting technique of the stored flags (no lights, fades, shadows or LOD).
  uint32_t GetNominalTechnique(NiGeometry* geometry) const;
  // The pass key of a render mode: (mode | view flags << 8) << 8.
  static int32_t GetPassKey(int32_t renderMode);
  QXRenderPass* GetPassList(uint32_t index) const { return index < 4 ? m_apPassLists[index] : nullptr; }
  uint8_t GetListIndexA() const { return m_ucListIndexA; }
  uint8_t GetListIndexB() const { return m_ucListIndexB; }

 private:
  // The per-frame rotation of lists 0, A and B.
  void RotatePassLists();
  // Whether the shader manager shows another model's fade node alone.
  bool IsHiddenBySoloFadeNode() const;
  // The LOD byte and the forced-rebuild bit of geometry's mesh LOD.
  uint8_t GetLODByte(NiGeometry* geometry, bool* forcedRebuild) const;
  // Appends copies of type 9 (LOD | 0x80) of the passes before the first of type 9.
  void AddLODFadeCopies(QXRenderPass** list, NiGeometry* geometry, QXRenderPass*& cursor, QXRenderPass*& last);
};

using QXLightingShaderPropertyPtr = NiPointer<QXLightingShaderProperty>;
