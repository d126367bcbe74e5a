#pragma once
// QXLightingShaderMaterialLandscape: the multi-texture landscape material
// (features 8 and 19, answering 19): a base diffuse/normal pair and up to
// five layers, each a diffuse and a normal texture, given by the land code
// (QXLightingShaderProperty::SetLandscapeTextureSet), a blend and a noise
// texture, the blend values ("LandBlendParams".xy from the first two) and
// three LOD values ("LODTexParams" x, y, w). The land code fills the LOD
// blend's: the quad's corner in its distant block's texture (blend x, y),
// the step of the land's texture coordinates across that texture, the blend's
// start and its length from the blend centre (LOD values 0, 1 and 2).

#include "QXShader/Shaders/QXLightingShaderMaterial.h"

class QXLightingShaderMaterialLandscape : public QXLightingShaderMaterial {
 public:
  static constexpr uint32_t kLayerCount = 5;

  QXShaderMaterial* Create() const override { return new QXLightingShaderMaterialLandscape; }
  void CopyFrom(const QXShaderMaterial* other) override;
  int32_t GetFeature() const override { return 19; }
  void ClearTextures() override;
  void CheckMissingMaps(bool specular, bool rim, bool soft, bool back, bool modelSpaceNormals,
                        const char* modelName, const char* geometryName) override;
  uint32_t GetTextures(NiTexture** out, uint32_t size) const override;

  uint32_t m_uiLayerCount = 0;  // 0 to 5
  NiPointer<NiTexture> m_aspDiffuseLayers[kLayerCount];
  NiPointer<NiTexture> m_aspNormalLayers[kLayerCount];
  NiPointer<NiTexture> m_spBlendTexture;
  NiPointer<NiTexture> m_spNoiseTexture;
  float m_afBlendValues[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float m_afLODValues[3] = {0.0f, 0.0f, 0.0f};

 protected:
  const char* GetTitle() const override { return "Landscape Material"; }
};
