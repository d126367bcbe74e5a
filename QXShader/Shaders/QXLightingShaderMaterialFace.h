/*
 * Declares the face material, whose overrides extend the base lighting material's copy, hash,
 * debug, fetch, clear, check and listing methods to cover three more textures.
 */
#pragma once
// QXLightingShaderMaterialFace: the face material (feature 4): tint (slot 6), detail (slot 3) and sub-surface tint (slot 2) maps.

#include "QXShader/Shaders/QXLightingShaderMaterial.h"

class QXLightingShaderMaterialFace : public QXLightingShaderMaterial {
 public:
  QXShaderMaterial* Create() const override { return new QXLightingShaderMaterialFace; }
  void CopyFrom(const QXShaderMaterial* other) override;
  uint32_t ComputeCRC32(uint32_t seed) const override;
  int32_t GetFeature() const override { return 4; }
  void GetDebugStrings(NiViewerStringsArray* strings) const override;
  void ClearTextures() override;
  void CheckMissingMaps(bool specular, bool rim, bool soft, bool back, bool modelSpaceNormals,
                        const char* modelName, const char* geometryName) override;
  uint32_t GetTextures(NiTexture** out, uint32_t size) const override;

  NiPointer<NiTexture> m_spTintTexture;  // slot 6
  NiPointer<NiTexture> m_spDetailTexture;  // slot 3
  // A slot's use depends on the material class: the glow-map material fetches its glow map from
  // this same slot 2.
  NiPointer<NiTexture> m_spSubSurfaceTintTexture;  // slot 2

 protected:
  void FetchTextures() override;
  const char* GetTitle() const override { return "Facegen Material:"; }
};
