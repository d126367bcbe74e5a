#pragma once
// QXShadowParabolicLight: a point light's shadow light, one parabolic map per
// hemisphere: one hemisphere, or both (dual paraboloid) in the upper and
// lower halves of one square map sharing one culling task.

#include "QXShader/QXShadowLight.h"

class QXShadowParabolicLight : public QXShadowLight {
 public:
  // Accumulator render mode of the parabolic maps.
  static constexpr int32_t kRenderMode = 15;

  // bothHemispheres: two records, else one.
  explicit QXShadowParabolicLight(bool bothHemispheres);
  ~QXShadowParabolicLight() override;

  bool IsParabolicLight() const override { return true; }
  bool IsDualParabolic() const override { return GetShadowMapCount() == 2; }
  bool IsNonFrustumShadowLight() const override { return true; }

  // Record 0's accumulator gets group taskIndex + 1 and its bit; one task
  // fills both hemispheres, a dual light uses two stages.
  void AccumulateShadowMaps(uint32_t& taskIndex) override;
  // Record 1 draws into record 0's map; the paraboloid parameters are set
  // for each hemisphere and the radius is invalid (-1) again afterwards.
  void RenderShadowMaps(uint32_t& taskIndex) override;
  void ReleaseShadowMaps() override;
  // Follows a dynamic light; visible when its sphere lies in viewCamera's
  // frustum and it is within shadow range.
  bool UpdateShadowCameras(NiCamera* viewCamera) override;

  // The paraboloid parameters the shadow-map depth pass reads: the light's
  // radius (-1 outside a parabolic render) and the hemisphere's sign.
  static float GetParaboloidRadius();
  static float GetParaboloidSign();

 private:
  void DropSharedShadowMap();
};

using QXShadowParabolicLightPtr = NiPointer<QXShadowParabolicLight>;
