#pragma once
// QXLightingShaderMaterialLODLandscape: the LOD landscape material (features 9 and 18, answering 18): parent diffuse and normal and
// noise textures from the land code, and three LOD values ("LODTexParams" x, y, w).

#include "QXShader/Shaders/QXLightingShaderMaterial.h"

class QXLightingShaderMaterialLODLandscape : public QXLightingShaderMaterial {
 public:
  QXShaderMaterial* Create() const override { return new QXLightingShaderMaterialLODLandscape; }
  void CopyFrom(const QXShaderMaterial* other) override;
  int32_t GetFeature() const override { return 18; }
  void ClearTextures() override;
  void CheckMissingMaps(bool specular, bool rim, bool soft, bool back, bool modelSpaceNormals,
                        const char* modelName, const char* geometryName) override;
  uint32_t GetTextures(NiTexture** out, uint32_t size) const override;

  NiPointer<NiTexture> m_spParentDiffuse;
  NiPointer<NiTexture> m_spParentNormal;
  NiPointer<NiTexture> m_spNoiseTexture;
  float m_afLODValues[3] = {0.0f, 0.0f, 0.0f};

 protected:
  const char* GetTitle() const override { return "LOD Landscape Material"; }
};
