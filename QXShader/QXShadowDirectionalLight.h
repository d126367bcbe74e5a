#pragma once
// QXShadowDirectionalLight: the sun's shadow light, parallel splits of the
// view's shadowed range that share one shadow map, each in its own
// horizontal band. The light direction follows the sun through a
// thresholded, timed transition; split cameras snap to the texel grid so a
// small camera move leaves the shadows still.

#include <cstdint>
#include <memory>

#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiMatrix3.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiRect.h"
#include "QXShader/QXShadowLight.h"

class QXGeometryListCullingProcess;

class QXShadowDirectionalLight : public QXShadowLight {
 public:
  // Light camera distance behind the view along the light (world units).
  static constexpr float kLightDistance = 15000.0f;
  static constexpr float kLightNear = 10.0f;
  // Blend between uniform and logarithmic split distances.
  static constexpr float kSplitBlend = 0.5f;

  // splits shadow maps; the bias is 60 times the bias scale.
  explicit QXShadowDirectionalLight(uint32_t splits);
  ~QXShadowDirectionalLight() override;

  bool IsDirectionalLight() const override { return true; }
  bool IsNonFrustumShadowLight() const override { return true; }
  uint32_t GetShadowMapIndex(uint32_t split) const override { return split; }
  uint32_t GetSplitCount() const { return GetShadowMapCount(); }

  // Far distance of split of count over the view range nearDistance..farDistance.
  static float ComputeSplitDistance(uint32_t split, uint32_t count, float nearDistance, float farDistance);
  // cos of "fSunUpdateThreshold:Display" degrees clamped to 0..90.
  static float ComputeCosineThreshold();
  // Follows the sky's light direction (any length) over frameTime seconds and
  // returns the unit direction to aim at this frame. A direction shorter than
  // 1e-6 keeps the last good one.
  NiPoint3 UpdateSunDirection(const NiPoint3& skyDirection, float frameTime);
  // Rotation with columns (direction, up, right) for a unit light direction.
  static NiMatrix3 ComputeLightBasis(const NiPoint3& direction);
  // The view position snapped to the texel grid of texelSize along the
  // basis axes (columns).
  static NiPoint3 SnapAnchor(const NiMatrix3& basis, const NiPoint3& viewPosition, float texelSize);

  // A split's light-space bounds fitted to its band of the shadow map.
  struct SplitFit {
    float m_fTexelSize = 1.0f;
    float m_fMinX = 0.0f, m_fMaxX = 0.0f, m_fMinY = 0.0f, m_fMaxY = 0.0f;
    NiRect<int32_t> m_kViewport{0, 0, 0, 0};   // texels
    NiRect<float> m_kCameraPort{0, 1, 1, 0};  // fraction of the map
  };
  // Fits the bounds of split of count into its band of a map mapSize texels
  // wide (2 x mapSize along the split axis), starting from the record's
  // texel size of the previous frame.
  static SplitFit FitSplit(float minX, float maxX, float minY, float maxY, float previousTexelSize, uint32_t split,
                           uint32_t count, int32_t mapSize);

  // Aims the light camera and every split at viewCamera; always true.
  bool UpdateShadowCameras(NiCamera* viewCamera) override;
  void ReleaseShadowMaps() override;
  // Every split's accumulator gets group taskIndex + 1 and its bit; one task each.
  void AccumulateShadowMaps(uint32_t& taskIndex) override;
  // Split 0 borrows the shared map (kind 27); later splits draw into their band of it.
  void RenderShadowMaps(uint32_t& taskIndex) override;
  // Each split's near and far planes into clip space, once per camera update.
  void TransformSplitPlanes(const D3DXMATRIX& view, const D3DXMATRIX& projection) override;

  // Collects what the light camera sees of the three lists (the third
  // skipping hidden objects) into the geometry collector, then
  // AccumulateShadowMaps culls each split from that collection.
  void CullAndAccumulate(uint32_t& taskIndex, const QXTArray<NiAVObject*>& first, const QXTArray<NiAVObject*>& second,
                         const QXTArray<NiAVObject*>& third);
  QXGeometryListCullingProcess* GetGeometryCollector() const { return m_pGeometryCollector.get(); }

  const NiPoint3& GetSunDirection() const { return m_kSunDirection; }
  const NiPoint3& GetPreviousSunDirection() const { return m_kPreviousSunDirection; }
  float GetTransition() const { return m_fTransition; }
  NiCamera* GetLightCamera() const { return m_spLightCamera; }

 private:
  // Drops the references splits 1 and up hold to split 0's map.
  void DropSharedShadowMaps();

  NiPoint3 m_kSunDirection{0.0f, 0.0f, -1.0f};
  NiPoint3 m_kPreviousSunDirection{0.0f, 0.0f, -1.0f};
  // Starts complete so that the first update snaps to the sun.
  float m_fTransition = 1.0f;
  NiCameraPtr m_spLightCamera;
  std::unique_ptr<QXGeometryListCullingProcess> m_pGeometryCollector;
};

using QXShadowDirectionalLightPtr = NiPointer<QXShadowDirectionalLight>;
