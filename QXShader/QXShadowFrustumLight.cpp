#include "QXShader/QXShadowFrustumLight.h"

QXShadowFrustumLight::QXShadowFrustumLight(float fieldOfView, float spotParameter, float nearDistance,
                                           float farDistance)
    : m_fFieldOfView(fieldOfView),
      m_fSpotParameter(spotParameter),
      m_fNearDistance(nearDistance),
      m_fFarDistance(farDistance) {
  SetShadowMapCount(1);
}
