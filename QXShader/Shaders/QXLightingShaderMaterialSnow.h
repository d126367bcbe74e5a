/*
 * Declares a lighting material whose sole added state is an array of four floats, each 1 by
 * default. It overrides no texture methods, since it holds no texture.
 */
#pragma once
// QXLightingShaderMaterialSnow: the snow material (features 10 and 14, answering 14): four sparkle parameters.

#include "QXShader/Shaders/QXLightingShaderMaterial.h"

class QXLightingShaderMaterialSnow : public QXLightingShaderMaterial {
 public:
  QXShaderMaterial* Create() const override { return new QXLightingShaderMaterialSnow; }
  void CopyFrom(const QXShaderMaterial* other) override;
  uint32_t ComputeCRC32(uint32_t seed) const override;
  // A property with this material is saved under 14, whichever of the two features it was made
  // for.
  int32_t GetFeature() const override { return 14; }
  void GetDebugStrings(NiViewerStringsArray* strings) const override;
  void SaveToStream(NiStream& stream) const override;
  void LoadFromStream(NiStream& stream) override;

  float m_afSparkleParams[4] = {1.0f, 1.0f, 1.0f, 1.0f};

 protected:
  const char* GetTitle() const override { return "Snow Material:"; }
};
