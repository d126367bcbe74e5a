#pragma once
// QXShadowFrustumLight: a spot light's shadow light, one perspective shadow
// map through a view frustum: its field of view (radians), a spot parameter
// (at least 1.0), and its near and far distances (far 0: the light's radius).

#include "Platform/Gamebryo/NiCamera.h"
#include "QXShader/QXShadowLight.h"

class QXShadowFrustumLight : public QXShadowLight {
 public:
  // Accumulator render mode of the frustum map.
  static constexpr int32_t kRenderMode = 13;
  // Far plane without an NiLight.
  static constexpr float kDefaultFar = 256.0f;

  QXShadowFrustumLight(float fieldOfView, float spotParameter, float nearDistance, float farDistance);

  bool IsFrustumLight() const override { return true; }
  // The QXLight operation; then the camera's near plane is the near distance,
  // its far plane the light's radius, and it takes the light's local place.
  void SetLight(NiLight* light) override;
  float GetFieldOfView() const { return m_fFieldOfView; }
  float GetSpotParameter() const { return m_fSpotParameter; }
  float GetNearDistance() const { return m_fNearDistance; }
  float GetFarDistance() const { return m_fFarDistance; }
  // The range becomes the far distance and the camera's far plane (0: the light's radius).
  void SetShadowRange(float range) override;

  // The half angle angle / 2, clamped to 1°..160°, gives both extents (tan)
  // and the camera's frustum.
  void SetFieldOfView(float angle);
  float GetHorizontalExtent() const { return m_fHorizontalExtent; }
  float GetVerticalExtent() const { return m_fVerticalExtent; }
  NiCamera* GetCamera() const;

  // Whether the pyramids (apex and far corners) of two cameras intersect:
  // a point of one strictly inside the other's six planes, or an edge of one
  // crossing a face of the other (touching along a plane counts).
  static bool FrustumsIntersect(const NiCamera* a, const NiCamera* b);
  // Follows a dynamic light, readies the accumulator (render mode 13) and
  // answers whether the light is visible from viewCamera within shadow range.
  bool UpdateShadowCameras(NiCamera* viewCamera) override;
  // The record's accumulator gets group taskIndex + 1 and its bit; one task.
  void AccumulateShadowMaps(uint32_t& taskIndex) override;
  void RenderShadowMaps(uint32_t& taskIndex) override;

 private:
  float m_fFieldOfView;
  float m_fSpotParameter;
  float m_fNearDistance;
  float m_fFarDistance;
  float m_fHorizontalExtent = 0.0f;
  float m_fVerticalExtent = 0.0f;
};

using QXShadowFrustumLightPtr = NiPointer<QXShadowFrustumLight>;
