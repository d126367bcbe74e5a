#pragma once
// QXSkyShaderProperty: the shader property of a piece of the sky (shader-table
// entry 10, drawn by QXSkyShader): what kind of sky object it is, its base,
// blend and third textures, a blend value and a blend colour. Loaded from
// model files as "QXSkyShaderProperty" (the base block, the base texture
// path, the 4-byte object type) or made by the shader data; the sky system
// changes textures, blend value and colour at run time. Its single pass
// follows the object type, the blend state and the camera-underwater state.
// Loaded on the loading thread; passes built and drawn on the render thread.

#include <cstdint>

#include "Platform/Gamebryo/NiFixedString.h"
#include "Platform/Gamebryo/NiTexture.h"
#include "QXShader/QXShaderProperty.h"

class QXSkyShaderProperty : public QXShaderProperty {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // Sky object types.
  enum ObjectType : uint32_t {
    kSunGlare = 1, kSkyDome = 2, kClouds = 3, kSkyBlack = 4, kStars = 5, kMoon = 6, kMoonStarsMask = 7,
    kTextured = 8,
  };

  QXSkyShaderProperty();
  ~QXSkyShaderProperty() override;
  // The model stream's factory (memory context 58).
  static NiObject* Create();

  // Kit operations.
  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  // The kit's link; then (memory context 89) the base texture from the path unless a cloud layer.
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject*) override { return false; }
  void GetViewerStrings(NiViewerStringsArray* strings) override;

  // Shader property operations.
  QXRenderPass** GetRenderPasses(NiGeometry* geometry, int32_t renderMode, QXShaderAccumulator* accumulator) override;
  // The three textures in order (null ones too) while the visitor answers more than 0; the last answer.
  int32_t ForEachTexture(ForEachVisitor& visitor) override;
  int32_t GetShaderTableIndex() const override { return 10; }
  NiTexture* GetBaseTexture() const override { return m_spBaseTexture; }

  // The technique of the object type and the blend state, for the camera under water or not.
  uint32_t ComputeTechnique(bool underwater);

  // Cloud layers loaded so far take 0, 1, 2, ... from this process-wide counter.
  static uint16_t GetNextCloudLayer();
  static void ResetCloudLayerCounter();

  const float* GetBlendColor() const { return m_afBlendColor; }
  void SetBlendColor(const float rgba[4]);
  NiTexture* GetBlendTexture() const { return m_spBlendTexture; }
  NiTexture* GetThirdTexture() const { return m_spThirdTexture; }
  // A new base texture rebuilds the pass (a cloud layer may change technique).
  void SetBaseTexture(NiTexture* texture);
  void SetBlendTexture(NiTexture* texture);
  void SetThirdTexture(NiTexture* texture) { m_spThirdTexture = texture; }
  const char* GetBaseTexturePath() const { return m_kBaseTexturePath.Exists() ? m_kBaseTexturePath.c_str() : ""; }
  void SetBaseTexturePath(const char* path) { m_kBaseTexturePath = NiFixedString(path); }
  float GetBlendValue() const { return m_fBlendValue; }
  // A change across 0 rebuilds a cloud layer's pass.
  void SetBlendValue(float value);
  uint16_t GetCloudLayer() const { return m_usCloudLayer; }
  void SetCloudLayer(uint16_t layer) { m_usCloudLayer = layer; }
  bool IsBaseDefault() const { return m_bBaseIsDefault; }
  uint32_t GetObjectType() const { return m_uiObjectType; }
  void SetObjectType(uint32_t type);

 private:
  float m_afBlendColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  NiTexturePtr m_spBaseTexture;
  NiTexturePtr m_spBlendTexture;
  NiTexturePtr m_spThirdTexture;
  NiFixedString m_kBaseTexturePath;
  float m_fBlendValue = 0.0f;
  uint16_t m_usCloudLayer = 0;
  bool m_bUnderwater = false;
  bool m_bBaseIsDefault = false;
  uint32_t m_uiObjectType = kTextured;
};

using QXSkyShaderPropertyPtr = NiPointer<QXSkyShaderProperty>;
