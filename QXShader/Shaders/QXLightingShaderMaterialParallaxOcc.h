/*
 * Declares a lighting material that carries a height map and two march values. The height map is
 * reached through the texture set, so the stream overrides deal with the two floats alone.
 * Changing the number or order of those floats changes the block layout.
 */
#pragma once
// QXLightingShaderMaterialParallaxOcc: the parallax-occlusion material (feature 7): the height map of slot 3, the march passes and scale.

#include "QXShader/Shaders/QXLightingShaderMaterial.h"

class QXLightingShaderMaterialParallaxOcc : public QXLightingShaderMaterial {
 public:
  QXShaderMaterial* Create() const override { return new QXLightingShaderMaterialParallaxOcc; }
  void CopyFrom(const QXShaderMaterial* other) override;
  uint32_t ComputeCRC32(uint32_t seed) const override;
  // QXLightingShaderProperty::SaveBinary writes this number ahead of the block, and loading picks
  // the material class by it.
  int32_t GetFeature() const override { return 7; }
  void GetDebugStrings(NiViewerStringsArray* strings) const override;
  void ClearTextures() override;
  void CheckMissingMaps(bool specular, bool rim, bool soft, bool back, bool modelSpaceNormals,
                        const char* modelName, const char* geometryName) override;
  uint32_t GetTextures(NiTexture** out, uint32_t size) const override;
  void SaveToStream(NiStream& stream) const override;
  void LoadFromStream(NiStream& stream) override;

  NiPointer<NiTexture> m_spHeightMap;  // slot 3
  // Both floats stay 0 until LoadFromStream, CopyFrom or a direct write sets them.
  float m_fMaxPasses = 0.0f;
  float m_fScale = 0.0f;

 protected:
  void FetchTextures() override;
  const char* GetTitle() const override { return "ParallaxOcc Material:"; }
};
