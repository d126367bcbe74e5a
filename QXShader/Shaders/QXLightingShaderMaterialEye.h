#pragma once
// QXLightingShaderMaterialEye: the eye material (feature 16): the environment-map material with the two eye centres; a
// block whose centres are both zero warns on load.

#include "QXShader/Shaders/QXLightingShaderMaterialEnvmap.h"

class QXLightingShaderMaterialEye : public QXLightingShaderMaterialEnvmap {
 public:
  QXShaderMaterial* Create() const override { return new QXLightingShaderMaterialEye; }
  void CopyFrom(const QXShaderMaterial* other) override;
  uint32_t ComputeCRC32(uint32_t seed) const override;
  int32_t GetFeature() const override { return 16; }
  void SaveToStream(NiStream& stream) const override;
  // Warns (MODELS) with the stream's file name when both centres are zero.
  void LoadFromStream(NiStream& stream) override;

  float m_afLeftEyeCenter[3] = {0.0f, 0.0f, 0.0f};
  float m_afRightEyeCenter[3] = {0.0f, 0.0f, 0.0f};

 protected:
  const char* GetTitle() const override { return "EnvmapEye Material:"; }
};
