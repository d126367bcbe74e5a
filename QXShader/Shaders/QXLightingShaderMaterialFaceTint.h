/*
 * Declares a lighting material that adds a three-component tint to copying, hashing, debug text
 * and streaming; it overrides no texture method, so texture handling stays with the base.
 */
#pragma once
// QXLightingShaderMaterialFaceTint: the face-tint material (feature 5): an RGB tint colour.

#include "QXShader/Shaders/QXLightingShaderMaterial.h"

class QXLightingShaderMaterialFaceTint : public QXLightingShaderMaterial {
 public:
  // The new object starts with the default tint, not with this object's.
  QXShaderMaterial* Create() const override { return new QXLightingShaderMaterialFaceTint; }
  void CopyFrom(const QXShaderMaterial* other) override;
  uint32_t ComputeCRC32(uint32_t seed) const override;
  int32_t GetFeature() const override { return 5; }
  void GetDebugStrings(NiViewerStringsArray* strings) const override;
  void SaveToStream(NiStream& stream) const override;
  void LoadFromStream(NiStream& stream) override;

  float m_afTintColor[3] = {1.0f, 1.0f, 1.0f};

 protected:
  const char* GetTitle() const override { return "Facegen Tint Material:"; }
};
