#pragma once
// QXEffectShaderMaterial: the effect material (type 1): the base material's
// texture-coordinate values and the base colour. Here as far as the default
// effect property uses it; its shared default is made by QXShaderSDM.

#include "QXShader/QXShaderMaterial.h"

class QXEffectShaderMaterial : public QXShaderMaterial {
 public:
  QXShaderMaterial* Create() const override { return new QXEffectShaderMaterial; }
  void CopyFrom(const QXShaderMaterial* other) override;
  bool IsEqual(const QXShaderMaterial* other) const override;
  // The CRC-32 of the base's 24 bytes followed by the base colour's four floats.
  uint32_t ComputeCRC32(uint32_t seed) const override;
  const QXShaderMaterial* GetDefaultMaterial() const override { return ms_pDefault; }
  int32_t GetType() const override { return 1; }

  static void CreateDefault();
  static void ReleaseDefault();
  static const QXShaderMaterial* GetDefault() { return ms_pDefault; }

  // The default effect colour: opaque white.
  float m_afBaseColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};

 private:
  static const QXShaderMaterial* ms_pDefault;
};
