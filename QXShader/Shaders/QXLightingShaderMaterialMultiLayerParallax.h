#pragma once
// QXLightingShaderMaterialMultiLayerParallax: the multi-layer parallax material (feature 11): inner-layer map (slot 6), environment map and mask
// (slots 4, 5) and five values; files older than studio version 75 lack the environment scale.

#include "QXShader/Shaders/QXLightingShaderMaterial.h"

class QXLightingShaderMaterialMultiLayerParallax : public QXLightingShaderMaterial {
 public:
  // The first studio version whose blocks carry the environment scale.
  static constexpr uint32_t kEnvironmentScaleVersion = 75;

  QXShaderMaterial* Create() const override { return new QXLightingShaderMaterialMultiLayerParallax; }
  void CopyFrom(const QXShaderMaterial* other) override;
  uint32_t ComputeCRC32(uint32_t seed) const override;
  int32_t GetFeature() const override { return 11; }
  void GetDebugStrings(NiViewerStringsArray* strings) const override;
  void ClearTextures() override;
  void CheckMissingMaps(bool specular, bool rim, bool soft, bool back, bool modelSpaceNormals,
                        const char* modelName, const char* geometryName) override;
  uint32_t GetTextures(NiTexture** out, uint32_t size) const override;
  void SaveToStream(NiStream& stream) const override;
  void LoadFromStream(NiStream& stream) override;

  NiPointer<NiTexture> m_spLayerTexture;  // slot 6
  NiPointer<NiTexture> m_spEnvironmentMap;  // slot 4
  NiPointer<NiTexture> m_spEnvironmentMask;  // slot 5
  float m_fLayerThickness = 0.0f;
  float m_fRefractionScale = 1.0f;
  float m_fInnerLayerUScale = 1.0f;
  float m_fInnerLayerVScale = 1.0f;
  float m_fEnvironmentScale = 1.0f;

 protected:
  void FetchTextures() override;
  const char* GetTitle() const override { return "MultiLayer Parallax Material:"; }
};
