#pragma once
// QXShadowFrustumLight: a shadow light that renders one map through a view
// frustum: its field of view (radians), a spot parameter, and its near and
// far distances (far 0: the light's radius).

#include "QXShader/QXShadowLight.h"

class QXShadowFrustumLight : public QXShadowLight {
 public:
  QXShadowFrustumLight(float fieldOfView, float spotParameter, float nearDistance, float farDistance);

  bool IsFrustumLight() const override { return true; }
  float GetFieldOfView() const { return m_fFieldOfView; }
  float GetSpotParameter() const { return m_fSpotParameter; }
  float GetNearDistance() const { return m_fNearDistance; }
  float GetFarDistance() const { return m_fFarDistance; }

 private:
  float m_fFieldOfView;
  float m_fSpotParameter;
  float m_fNearDistance;
  float m_fFarDistance;
};

using QXShadowFrustumLightPtr = NiPointer<QXShadowFrustumLight>;
