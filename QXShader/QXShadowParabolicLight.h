#pragma once
// QXShadowParabolicLight: a point light's shadow light, one parabolic map per
// hemisphere: one hemisphere, or both (dual paraboloid).

#include "QXShader/QXShadowLight.h"

class QXShadowParabolicLight : public QXShadowLight {
 public:
  // bothHemispheres: two maps, else one.
  explicit QXShadowParabolicLight(bool bothHemispheres);

  bool IsParabolicLight() const override { return true; }
  bool IsDualParabolic() const override { return GetShadowMapCount() == 2; }
  bool IsNonFrustumShadowLight() const override { return true; }
};

using QXShadowParabolicLightPtr = NiPointer<QXShadowParabolicLight>;
