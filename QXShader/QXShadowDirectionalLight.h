#pragma once
// QXShadowDirectionalLight: the sun's shadow light, a cascade of splits
// (one shadow map each) over the sun's directional light.

#include <cstdint>

#include "QXShader/QXShadowLight.h"

class QXShadowDirectionalLight : public QXShadowLight {
 public:
  // splits shadow maps; the bias is 60 times the bias scale.
  explicit QXShadowDirectionalLight(uint32_t splits);

  bool IsDirectionalLight() const override { return true; }
  bool IsNonFrustumShadowLight() const override { return true; }
  uint32_t GetShadowMapIndex(uint32_t split) const override { return split; }
  uint32_t GetSplitCount() const { return GetShadowMapCount(); }
};

using QXShadowDirectionalLightPtr = NiPointer<QXShadowDirectionalLight>;
