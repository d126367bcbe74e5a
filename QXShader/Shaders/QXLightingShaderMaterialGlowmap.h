/*
 * Declares the glow-map material, which extends the base lighting material's texture methods,
 * copy, hash and debug text for one more texture and adds nothing to the stream.
 */
#pragma once
// QXLightingShaderMaterialGlowmap: the glow-map material (feature 2): the glow map of slot 2.

#include "QXShader/Shaders/QXLightingShaderMaterial.h"

class QXLightingShaderMaterialGlowmap : public QXLightingShaderMaterial {
 public:
  // Gives a new object with a null glow map; the data of this one is not copied.
  QXShaderMaterial* Create() const override { return new QXLightingShaderMaterialGlowmap; }
  void CopyFrom(const QXShaderMaterial* other) override;
  uint32_t ComputeCRC32(uint32_t seed) const override;
  int32_t GetFeature() const override { return 2; }
  void GetDebugStrings(NiViewerStringsArray* strings) const override;
  void ClearTextures() override;
  void CheckMissingMaps(bool specular, bool rim, bool soft, bool back, bool modelSpaceNormals,
                        const char* modelName, const char* geometryName) override;
  uint32_t GetTextures(NiTexture** out, uint32_t size) const override;

  NiPointer<NiTexture> m_spGlowMap;  // slot 2

 protected:
  void FetchTextures() override;
  const char* GetTitle() const override { return "Glowmap Material:"; }
};
