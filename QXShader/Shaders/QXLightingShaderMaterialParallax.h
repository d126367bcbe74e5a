/*
 * Declares a lighting material whose one addition is a height map held by a counted pointer. It
 * overrides the texture steps, the copy and the hash, but not the stream methods, as it has no
 * values of its own to save.
 */
#pragma once
// QXLightingShaderMaterialParallax: the parallax material (feature 3): the height map of slot 3.

#include "QXShader/Shaders/QXLightingShaderMaterial.h"

class QXLightingShaderMaterialParallax : public QXLightingShaderMaterial {
 public:
  // Returns a new material with default values; CopyFrom is what carries values over.
  QXShaderMaterial* Create() const override { return new QXLightingShaderMaterialParallax; }
  void CopyFrom(const QXShaderMaterial* other) override;
  uint32_t ComputeCRC32(uint32_t seed) const override;
  int32_t GetFeature() const override { return 3; }
  void GetDebugStrings(NiViewerStringsArray* strings) const override;
  void ClearTextures() override;
  void CheckMissingMaps(bool specular, bool rim, bool soft, bool back, bool modelSpaceNormals,
                        const char* modelName, const char* geometryName) override;
  uint32_t GetTextures(NiTexture** out, uint32_t size) const override;

  // Null until FetchTextures, CopyFrom or CheckMissingMaps fills it.
  NiPointer<NiTexture> m_spHeightMap;  // slot 3

 protected:
  void FetchTextures() override;
  const char* GetTitle() const override { return "Parallax Material:"; }
};
