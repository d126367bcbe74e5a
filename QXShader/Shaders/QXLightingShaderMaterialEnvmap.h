/*
 * Declares the environment-map material, which is also the base class of the eye material;
 * FetchTextures fills the public texture pointers from the texture slots and ClearTextures drops
 * them.
 */
#pragma once
// QXLightingShaderMaterialEnvmap: the environment-map material (feature 1): environment map (slot 4), its mask (slot 5) and scale.

#include "QXShader/Shaders/QXLightingShaderMaterial.h"

class QXLightingShaderMaterialEnvmap : public QXLightingShaderMaterial {
 public:
  // Returns a new object with default values, not a copy of this one; CopyFrom brings over the
  // data. A derived class needs its own override, or it would create this type.
  QXShaderMaterial* Create() const override { return new QXLightingShaderMaterialEnvmap; }
  void CopyFrom(const QXShaderMaterial* other) override;
  uint32_t ComputeCRC32(uint32_t seed) const override;
  int32_t GetFeature() const override { return 1; }
  void GetDebugStrings(NiViewerStringsArray* strings) const override;
  void ClearTextures() override;
  void CheckMissingMaps(bool specular, bool rim, bool soft, bool back, bool modelSpaceNormals,
                        const char* modelName, const char* geometryName) override;
  uint32_t GetTextures(NiTexture** out, uint32_t size) const override;
  void SaveToStream(NiStream& stream) const override;
  void LoadFromStream(NiStream& stream) override;

  NiPointer<NiTexture> m_spEnvironmentMap;  // slot 4
  NiPointer<NiTexture> m_spEnvironmentMask;  // slot 5
  float m_fEnvironmentScale = 1.0f;

 protected:
  void FetchTextures() override;
  const char* GetTitle() const override { return "Envmap Material:"; }
};
