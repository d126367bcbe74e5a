/*
 * Fits a directional light's shadow cameras to the view camera and draws the splits into bands of
 * one shared shadow map. UpdateShadowCameras comes first: it smooths the light direction, slices
 * the shadowed range and gives each split its culling planes, orthographic camera and viewport.
 * CullAndAccumulate then gathers casters once against the hull of the whole range and submits a
 * task per split that works from that list, and RenderShadowMaps draws the results. Each split's
 * texel size and the state of the direction blend carry over from one update to the next.
 */
#include "QXShader/QXShadowDirectionalLight.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "QXMain/QXGeometryListCullingProcess.h"
#include "QXShader/DebugTextureViewer.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/QXShaderUtil.h"
#include "QXShader/QXTextureManager.h"

namespace {

// In degrees. ComputeCosineThreshold clamps it to 0..90 and turns it into a cosine.
SettingT<INISettingCollection> fSunUpdateThreshold(0.5f, "fSunUpdateThreshold:Display");
// How long a blend between two directions lasts, in the unit of the frame time; zero or less makes
// the change immediate.
SettingT<INISettingCollection> fSunShadowUpdateTime(1.0f, "fSunShadowUpdateTime:Display");

// Pushes a split camera's near and far planes outwards, so that corners lying exactly on the depth
// range are not cut off.
constexpr float kDepthMargin = 20.0f;
constexpr float kDepthScale = 14980.0f;

// Axes are stored as columns: 0 is the direction, 1 up and 2 right, for the light basis and for
// the view camera's rotation alike.
NiPoint3 Column(const NiMatrix3& m, int column) {
  return {m.GetEntry(0, column), m.GetEntry(1, column), m.GetEntry(2, column)};
}

void SetColumn(NiMatrix3& m, int column, const NiPoint3& p) {
  m.SetEntry(0, column, p.x);
  m.SetEntry(1, column, p.y);
  m.SetEntry(2, column, p.z);
}

// Light-space coordinates of a point for an orthographic camera with the
// frustum (0, 1, 1, 0, near 10, far 15000): x along right, y along up, depth 0..1.
struct Projected {
  float x, y, z;
};
// x and y stay in world units; only the depth is normalised. Nothing is clamped: a point 1499
// units beyond the far distance gets 1 + 1499 / 14990 = 1.1.
Projected Project(const NiMatrix3& basis, const NiPoint3& cameraPosition, const NiPoint3& point) {
  NiPoint3 relative = point - cameraPosition;
  float depth = Column(basis, 0).Dot(relative);
  return {Column(basis, 2).Dot(relative), Column(basis, 1).Dot(relative),
          (depth - QXShadowDirectionalLight::kLightNear) /
              (QXShadowDirectionalLight::kLightDistance - QXShadowDirectionalLight::kLightNear)};
}

// The side planes through the outline of corners seen along direction and
// the back plane through the deepest corner, as culling planes of process.
void SetHullPlanes(QXCullingProcess& process, const NiPoint3* corners, const Projected* projected,
                   const NiPoint3& direction, uint32_t deepest) {
  int32_t points[16];
  for (int c = 0; c < 8; ++c) {
    // The hull routine takes integers. Rounding only influences which corners form the outline,
    // since the planes are built from the exact corners.
    points[2 * c] = int32_t(std::ceil(projected[c].x));
    points[2 * c + 1] = int32_t(std::ceil(projected[c].y));
  }
  uint32_t hull[8] = {};
  uint32_t hullCount = 0;
  QXShaderUtil::ComputeConvexHull2D(8, points, &hullCount, hull);
  NiFrustumPlanes planes;
  // The offset is zero because the corners are already world positions. No plane is built on the
  // light's side, so casters between the light and the volume are kept.
  uint32_t active = QXShaderUtil::BuildHullPlanes(planes, corners, hull, hullCount, direction, NiPoint3(0, 0, 0), deepest);
  // The side planes' facing follows the outline's winding: turn each to
  // face the corners' centre so that they keep what lies inside.
  NiPoint3 centre(0.0f, 0.0f, 0.0f);
  for (int c = 0; c < 8; ++c) centre = centre + corners[c] * 0.125f;
  // BuildHullPlanes keeps at most five edges, in slots 0-4. The back plane comes after them and
  // needs no turning, as its normal is always -direction.
  const uint32_t sides = hullCount < 5 ? hullCount : 5;
  for (uint32_t i = 0; i < sides; ++i) {
    const NiPlane& plane = planes.GetPlane(i);
    // Negating both the normal and the constant leaves the plane where it is and swaps the side it
    // keeps.
    if (plane.Distance(centre) < 0.0f) planes.SetPlane(i, NiPlane(-plane.GetNormal(), -plane.GetConstant()));
  }
  planes.SetActivePlaneState(active);
  process.GetCustomPlanes() = planes;
  process.SetUseCustomPlanes(true);
}

}  // namespace

QXShadowDirectionalLight::QXShadowDirectionalLight(uint32_t splits) {
  SetShadowMapCount(splits);
  for (uint32_t i = 0; i < splits; ++i) {
    ShadowMapData& record = GetShadowMapData(i);
    // The records form one group: the first opens it and the last closes it, so a single split
    // does both.
    record.m_bBeginsGroup = (i == 0);
    record.m_bEndsGroup = (i + 1 == splits);
    record.m_spCullingProcess = new QXCullingProcess(nullptr);
    record.m_spCullingProcess->SetTaskFlag(1);
  }
  m_spLightCamera = new NiCamera;
  m_pGeometryCollector = std::make_unique<QXGeometryListCullingProcess>();
  m_pGeometryCollector->SetFullProcessing(0);
  SetShadowBias(60.0f * GetShadowBiasScale());
}

QXShadowDirectionalLight::~QXShadowDirectionalLight() { DropSharedShadowMaps(); }

// Clears the references that RenderShadowMaps copied from record 0, so that the one map is given
// back once and not once per split. The texel size restarts at 1, which makes FitSplit forget the
// size it was holding.
void QXShadowDirectionalLight::DropSharedShadowMaps() {
  for (uint32_t i = 1; i < GetShadowMapCount(); ++i) {
    ShadowMapData& record = GetShadowMapData(i);
    // A split that had to borrow its own map returns it with the base operation.
    if (record.m_spShadowMap != GetShadowMapData(0).m_spShadowMap) continue;
    record.m_spShadowMap = nullptr;
    record.m_fTexelSize = 1.0f;
  }
}

void QXShadowDirectionalLight::ReleaseShadowMaps() {
  // Has to run before the base release: shared maps are recognised by comparing them with record
  // 0's, which must still be in place.
  DropSharedShadowMaps();
  QXShadowLight::ReleaseShadowMaps();
}

// Mixes an even and a logarithmic spacing by kSplitBlend. With near 10, far 1000 and two splits,
// split 0 has t = 0.5: the even term is 505, the logarithmic one 10 * sqrt(100) = 100. The last
// split has t = 1, where both terms equal the far distance. nearDistance must be above zero.
float QXShadowDirectionalLight::ComputeSplitDistance(uint32_t split, uint32_t count, float nearDistance,
                                                     float farDistance) {
  float t = float(split + 1) / float(count);
  return kSplitBlend * (nearDistance + (farDistance - nearDistance) * t) +
         (1.0f - kSplitBlend) * nearDistance * std::pow(farDistance / nearDistance, t);
}

float QXShadowDirectionalLight::ComputeCosineThreshold() {
  float degrees = std::clamp(fSunUpdateThreshold.GetFloat(), 0.0f, 90.0f);
  return std::cos(degrees * std::numbers::pi_v<float> / 180.0f);
}

// Returns the direction to use now and advances the stored blend, so it should run once per frame.
// With no blend running, a small change is ignored, a somewhat larger one starts a blend and a big
// one is taken over at once. While a blend runs, new sky directions are not looked at until it
// ends.
NiPoint3 QXShadowDirectionalLight::UpdateSunDirection(const NiPoint3& skyDirection, float frameTime) {
  NiPoint3 direction = skyDirection;
  // A zero basis would give NaN planes that cull everything: keep aiming
  // where the light last pointed.
  if (direction.Unitize() == 0.0f) {
    direction = m_kSunDirection;
  }
  float cosine = ComputeCosineThreshold();
  if (m_fTransition >= 1.0f) {
    float d = m_kSunDirection.Dot(direction);
    // Within the threshold the stored direction is returned unchanged, so the shadows stand still
    // instead of creeping with the sky.
    if (d >= cosine) {
      return m_kSunDirection;
    }
    // Allows twice the cosine drop of the threshold, about 1.41 times its angle when small: at 0.5
    // degrees, changes up to roughly 0.71 degrees blend and larger ones jump.
    if (d >= 1.0f - 2.0f * (1.0f - cosine)) {
      m_kPreviousSunDirection = m_kSunDirection;
      m_kSunDirection = direction;
      // Falls through to the code below, so the first blend step is taken in this same call.
      m_fTransition = 0.0f;
    } else {
      m_kSunDirection = direction;
      m_kPreviousSunDirection = direction;
      m_fTransition = 1.0f;
      return direction;
    }
  }
  float duration = fSunShadowUpdateTime.GetFloat();
  m_fTransition = duration > 0.0f ? std::min(1.0f, m_fTransition + frameTime / duration) : 1.0f;
  NiPoint3 blended = m_kPreviousSunDirection + (m_kSunDirection - m_kPreviousSunDirection) * m_fTransition;
  // A straight-line mix of two unit vectors is shorter than 1, and the light basis needs a unit
  // direction.
  blended.Unitize();
  if (m_fTransition >= 1.0f) {
    m_kPreviousSunDirection = m_kSunDirection;
  }
  return blended;
}

// Expects a unit direction. Light pointing along (0, 0, -1) gives right (1, 0, 0) and up (0, 1,
// 0).
NiMatrix3 QXShadowDirectionalLight::ComputeLightBasis(const NiPoint3& direction) {
  NiPoint3 right = direction.UnitCross(NiPoint3(0.0f, 1.0f, 0.0f));
  NiPoint3 up = right.UnitCross(direction);
  NiMatrix3 basis;
  SetColumn(basis, 0, direction);
  SetColumn(basis, 1, up);
  SetColumn(basis, 2, right);
  return basis;
}

// Rounds the view position down to the texel grid along each light axis and rebuilds a world point
// from the results. The split camera thus moves in whole grid steps and shadow edges do not
// shimmer as the viewer moves. Texel size 4 takes a coordinate of 10.5 to 8; texel size 0.25 gives
// k = 4 and takes 10.3 to 41 / 4 = 10.25.
NiPoint3 QXShadowDirectionalLight::SnapAnchor(const NiMatrix3& basis, const NiPoint3& viewPosition,
                                              float texelSize) {
  NiPoint3 anchor(0.0f, 0.0f, 0.0f);
  for (int j = 0; j < 3; ++j) {
    NiPoint3 axis = Column(basis, j);
    float c = axis.Dot(viewPosition);
    float snapped;
    if (texelSize >= 1.0f) {
      float k = std::trunc(texelSize);
      snapped = std::floor(c / k) * k;
    } else {
      float k = std::trunc(1.0f / texelSize);
      snapped = std::floor(c * k) / k;
    }
    anchor = anchor + axis * snapped;
  }
  return anchor;
}

// Chooses a texel size for a split's light-space bounds, widens the bounds to that grid and places
// the split in its own band of the map, the bands stacked along y.
QXShadowDirectionalLight::SplitFit QXShadowDirectionalLight::FitSplit(float minX, float maxX, float minY, float maxY,
                                                                     float previousTexelSize, uint32_t split,
                                                                     uint32_t count, int32_t mapSize) {
  SplitFit fit;
  int32_t extent = std::max(int32_t(int16_t(std::floor(maxX - minX))), int32_t(int16_t(std::floor(maxY - minY))));
  int32_t band = (2 * mapSize) / int32_t(count);
  int32_t offset = band * int32_t(split);
  int32_t whole = int32_t(count) * band;
  float q = previousTexelSize;
  float ratio = band > 0 ? float(extent) / float(band) : 0.0f;
  bool texelsPerUnit = false;
  // The size grows only when the extent no longer fits the band. With band 1024 and previous size
  // 1, an extent of 3000 gives ceil(2.93) = 3; if the extent then drops to 1500 the size stays 3,
  // which keeps the grid steady from frame to frame.
  if (float(extent) > float(band) * q) {
    q = std::ceil(ratio);
    if (q == 1.0f && ratio < 0.5f && extent > 0) {
      // One texel per unit would leave over half the band empty, so several texels cover a unit:
      // extent 300 in band 1024 gives 1 / floor(3.41) = 1/3.
      q = 1.0f / std::floor(float(band) / float(extent));
    }
  } else if (ratio < 1.0f && extent > 0) {
    q = std::floor(float(band) / float(extent));
    texelsPerUnit = true;
  }
  fit.m_fTexelSize = q;
  // A texel size below 1 is the inverse of texels per unit: truncated it
  // would be a zero grid step.
  if (q < 1.0f) texelsPerUnit = true;
  float k = std::trunc(q < 1.0f ? 1.0f / q : q);
  if (k < 1.0f) k = 1.0f;
  if (texelsPerUnit) {
    fit.m_fMinX = std::floor(k * minX) / k;
    fit.m_fMaxX = std::ceil(k * maxX) / k;
    fit.m_fMinY = std::floor(k * minY) / k;
    fit.m_fMaxY = std::ceil(k * maxY) / k;
  } else {
    // Bounds move outwards, never inwards, so no corner is lost. With k = 3, -10..10 becomes
    // -12..12, and the width below is 24 / 3 = 8 texels.
    fit.m_fMinX = std::floor(minX / k) * k;
    fit.m_fMaxX = std::ceil(maxX / k) * k;
    fit.m_fMinY = std::floor(minY / k) * k;
    fit.m_fMaxY = std::ceil(maxY / k) * k;
  }
  float w = std::trunc(std::floor(fit.m_fMaxX - fit.m_fMinX));
  float h = std::trunc(std::floor(fit.m_fMaxY - fit.m_fMinY));
  int32_t width = int32_t(texelsPerUnit ? std::ceil(k * w) : std::ceil(w / k));
  int32_t height = int32_t(texelsPerUnit ? std::ceil(k * h) : std::ceil(h / k));
  fit.m_kViewport = NiRect<int32_t>(0, width, offset + height, offset);
  if (band > 0 && whole > 0) {
    // The same rectangle as fractions of the map. For split 1 of 2 with band 1024 and height 512,
    // top is 1536 / 2048 = 0.75 and bottom 0.5. The clamp covers bounds that outward rounding made
    // larger than the band.
    fit.m_kCameraPort = NiRect<float>(0.0f, std::min(1.0f, float(width) / float(band)),
                                      std::min(1.0f, float(offset + height) / float(whole)),
                                      float(offset) / float(whole));
  }
  return fit;
}

// Without a light or view camera, or with the light app-culled, nothing is updated and the earlier
// cameras stay. The result is true either way.
bool QXShadowDirectionalLight::UpdateShadowCameras(NiCamera* viewCamera) {
  NiLight* light = GetLight();
  if (light == nullptr || viewCamera == nullptr || light->GetAppCulled()) {
    return true;
  }
  // The view's axes and shadowed range.
  const NiFrustum& view = viewCamera->GetViewFrustum();
  float farDistance = std::min(view.m_fFar, QXShaderManager::GetShadowDistance());
  const NiMatrix3& viewRotation = viewCamera->GetWorldRotate();
  NiPoint3 viewDirection = Column(viewRotation, 0);
  NiPoint3 viewUp = Column(viewRotation, 1);
  NiPoint3 viewRight = Column(viewRotation, 2);
  if (!view.m_bOrtho) {
    // In perspective, top and right are the half extents at distance 1, which the corners lambda
    // multiplies by the distance. Left and bottom are not read, so the frustum is taken as
    // symmetric.
    viewUp = viewUp * view.m_fTop;
    viewRight = viewRight * view.m_fRight;
  }
  NiPoint3 viewPosition = viewCamera->GetWorldTranslate();
  auto corners = [&](float distance, NiPoint3* out) {
    NiPoint3 centre = viewPosition + viewDirection * distance;
    NiPoint3 up = viewUp * distance;
    NiPoint3 right = viewRight * distance;
    out[0] = centre + up + right;
    out[1] = centre + up - right;
    out[2] = centre - up + right;
    out[3] = centre - up - right;
  };

  // The direction, its basis and the light camera.
  NiPoint3 direction = UpdateSunDirection(Column(light->GetWorldRotate(), 0), QXShaderManager::GetFrameTime());
  NiMatrix3 basis = ComputeLightBasis(direction);
  NiTransform lightTransform;
  lightTransform.m_Rotate = basis;
  lightTransform.m_Translate = viewPosition - direction * kLightDistance;
  m_spLightCamera->SetWorldTransform(lightTransform);
  // The window is only one unit wide; the real extent of the shadowed range reaches the collector
  // as custom planes, set below.
  m_spLightCamera->SetViewFrustum(NiFrustum(0.0f, 1.0f, 1.0f, 0.0f, kLightNear, kLightDistance, true));
  m_spLightCamera->SetViewPort(NiRect<float>(0.0f, 1.0f, 1.0f, 0.0f));

  // The hull of the whole shadowed range culls for the light camera.
  NiPoint3 nearCorners[4];
  corners(view.m_fNear, nearCorners);
  {
    NiPoint3 range[8];
    for (int c = 0; c < 4; ++c) range[c] = nearCorners[c];
    corners(farDistance, range + 4);
    Projected projected[8];
    uint32_t deepest = 0;
    for (int c = 0; c < 8; ++c) {
      projected[c] = Project(basis, lightTransform.m_Translate, range[c]);
      if (projected[c].z > projected[deepest].z) deepest = uint32_t(c);
    }
    SetHullPlanes(*m_pGeometryCollector, range, projected, direction, deepest);
  }

  // The splits.
  uint32_t count = GetShadowMapCount();
  float splitNear = view.m_fNear;
  for (uint32_t i = 0; i < count; ++i) {
    ShadowMapData& record = GetShadowMapData(i);
    float splitFar = ComputeSplitDistance(i, count, view.m_fNear, farDistance);
    if (record.m_spCamera == nullptr) {
      record.m_spCamera = new NiCamera;
    }
    // The two planes face each other, so a point inside the split lies on the positive side of
    // both.
    record.m_akPlanes[0] = NiPlane(viewDirection, viewPosition + viewDirection * splitNear);
    record.m_akPlanes[1] = NiPlane(viewDirection * -1.0f, viewPosition + viewDirection * splitFar);
    NiPoint3 splitCorners[8];
    for (int c = 0; c < 4; ++c) splitCorners[c] = nearCorners[c];
    corners(splitFar, splitCorners + 4);

    NiTransform transform;
    transform.m_Rotate = basis;
    // Snaps with the texel size of the previous update, because FitSplit can only choose the new
    // one after the corners have been projected from this position.
    transform.m_Translate = SnapAnchor(basis, viewPosition, record.m_fTexelSize) - direction * kLightDistance;
    float minX = 0, maxX = 0, minY = 0, maxY = 0, minZ = 0, maxZ = 0;
    Projected projected[8];
    uint32_t deepest = 0;
    for (int c = 0; c < 8; ++c) {
      Projected p = Project(basis, transform.m_Translate, splitCorners[c]);
      projected[c] = p;
      if (p.z > projected[deepest].z) deepest = uint32_t(c);
      if (c == 0 || p.x < minX) minX = p.x;
      if (c == 0 || p.x > maxX) maxX = p.x;
      if (c == 0 || p.y < minY) minY = p.y;
      if (c == 0 || p.y > maxY) maxY = p.y;
      if (c == 0 || p.z < minZ) minZ = p.z;
      if (c == 0 || p.z > maxZ) maxZ = p.z;
    }
    if (record.m_spCullingProcess != nullptr) {
      SetHullPlanes(*record.m_spCullingProcess, splitCorners, projected, direction, deepest);
    }
    float depthNear = kDepthScale * minZ - kDepthMargin;
    float depthFar = kDepthScale * maxZ + kDepthMargin;
    SplitFit fit = FitSplit(minX, maxX, minY, maxY, record.m_fTexelSize, i, count,
                            QXTextureManager::GetShadowMapSize());
    // Kept for the next update, where it sets both the anchor's grid and the size FitSplit tries
    // to hold.
    record.m_fTexelSize = fit.m_fTexelSize;
    record.m_kViewport = fit.m_kViewport;
    record.m_spCamera->SetWorldTransform(transform);
    record.m_spCamera->SetViewFrustum(
        NiFrustum(fit.m_fMinX, fit.m_fMaxX, fit.m_fMaxY, fit.m_fMinY, depthNear, depthFar, true));
    record.m_spCamera->SetViewPort(fit.m_kCameraPort);
    if (record.m_spAccumulator == nullptr) {
      record.m_spAccumulator = new QXShaderAccumulator(99, 1);
    }
    record.m_spAccumulator->SetRenderMode(14);
    // The task culls the main scene's children into the split's map.
    record.m_spAccumulator->m_pShadowSceneNode = QXShaderManager::GetShadowSceneNode(0);
    record.m_bBlur = (QXShaderManager::GetShadowFilter() == 5);
    // This split's far face becomes the next one's near face, so neighbouring splits meet without
    // a gap.
    for (int c = 0; c < 4; ++c) nearCorners[c] = splitCorners[4 + c];
    splitNear = splitFar;
  }
  // The split planes go to clip space again.
  SetPlanesDone(false);
  return true;
}

void QXShadowDirectionalLight::AccumulateShadowMaps(uint32_t& taskIndex) {
  for (uint32_t i = 0; i < GetShadowMapCount(); ++i) {
    ShadowMapData& record = GetShadowMapData(i);
    if (record.m_spAccumulator != nullptr) {
      // Must come before the submit call, which takes taskIndex by reference and may change it.
      record.m_spAccumulator->SetShadowAccumArguments(taskIndex + 1, GetAccumulationBit(taskIndex));
    }
    SubmitShadowMapTask(record, taskIndex, m_pGeometryCollector.get());
    ShadowSceneNode* main = QXShaderManager::GetShadowSceneNode(0);
    if (QXShaderManager::GetShadowDebugView() && main != nullptr && (main->GetDebugFlags() & 0xFF) != 0 &&
        record.m_spCamera != nullptr) {
      char name[32];
      std::snprintf(name, sizeof(name), "PSSM #%i", static_cast<int>(i));
      main->DrawCameraFrustum(record.m_spCamera, name);
    }
  }
}

// Culls the lists once against the whole shadowed range; each split's task then starts from the
// collected geometry instead of the full lists.
void QXShadowDirectionalLight::CullAndAccumulate(uint32_t& taskIndex, const QXTArray<NiAVObject*>& first,
                                                 const QXTArray<NiAVObject*>& second,
                                                 const QXTArray<NiAVObject*>& third) {
  QXGeometryListCullingProcess& collector = *m_pGeometryCollector;
  collector.Clear();
  collector.SetCullingMode(IsPortalStrict() ? 4 : 3);
  // With no accumulator set, this pass only gathers geometry in the collector.
  collector.SetAccumulator(nullptr);
  const QXTArray<NiAVObject*>* lists[3] = {&first, &second, &third};
  for (int i = 0; i < 3; ++i) {
    if (lists[i]->GetSize() != 0) {
      // Only the third list skips app-culled objects. Empty lists are passed over.
      QXShaderUtil::CullObjectList(m_spLightCamera, lists[i]->GetData(), lists[i]->GetSize(), &collector, i == 2);
    }
  }
  AccumulateShadowMaps(taskIndex);
}

void QXShadowDirectionalLight::RenderShadowMaps(uint32_t& taskIndex) {
  for (uint32_t i = 0; i < GetShadowMapCount(); ++i) {
    ShadowMapData& record = GetShadowMapData(i);
    // Split 0 borrows the map and the later splits point to the same one, so split 0 has to be
    // handled first. Without a texture manager or renderer the map stays null, and RenderShadowMap
    // is still called.
    if (record.m_spShadowMap == nullptr) {
      if (i == 0) {
        QXTextureManager* manager = QXShaderManager::GetTextureManager();
        NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
        if (manager != nullptr && renderer != nullptr) {
          record.m_spShadowMap = manager->BorrowRenderTarget(renderer, QXTextureManager::kShadowMapHigh, 0, 0, 0);
        }
      } else {
        record.m_spShadowMap = GetShadowMapData(0).m_spShadowMap;
      }
    }
    RenderShadowMap(record, taskIndex);
  }
  QXRenderTargetGroup* map = GetShadowMapCount() != 0 ? GetShadowMapData(0).m_spShadowMap : nullptr;
  if (GetDebugView() && map != nullptr && map->GetTexture() != nullptr) {
    QXShaderManager::GetDebugTextureViewer()->AddTexture(map->GetTexture());
  }
}

void QXShadowDirectionalLight::TransformSplitPlanes(const D3DXMATRIX& view, const D3DXMATRIX& projection) {
  // The planes are overwritten in place, so a second pass would transform planes already in clip
  // space. The flag holds until UpdateShadowCameras writes new world-space planes.
  if (GetPlanesDone()) {
    return;
  }
  for (uint32_t i = 0; i < GetShadowMapCount(); ++i) {
    ShadowMapData& record = GetShadowMapData(i);
    NiFrustumPlanes planes;
    for (uint32_t p = 0; p < NiFrustumPlanes::MAX_PLANES; ++p) planes.SetPlane(p, record.m_akPlanes[p]);
    // Only planes in the active mask are transformed; the others are written back as they were.
    planes.SetActivePlaneState(record.m_auiActivePlaneMasks[0]);
    QXShaderUtil::TransformPlanesToClipSpace(view, projection, planes);
    for (uint32_t p = 0; p < NiFrustumPlanes::MAX_PLANES; ++p) record.m_akPlanes[p] = planes.GetPlane(p);
  }
  SetPlanesDone(true);
}
