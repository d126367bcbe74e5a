/*
 * Runs a spot light's single shadow map out of record 0: the constructor gives that record a
 * camera and a culling process, and the setters keep the camera's frustum in step with angle,
 * range and light. UpdateShadowCameras tests the light's pyramid against the view's to decide
 * visibility, AccumulateShadowMaps then queues the culling task, and RenderShadowMaps draws the
 * result. The accumulator is created in UpdateShadowCameras, so that call comes before the other
 * two.
 */
#include "QXShader/QXShadowFrustumLight.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Platform/Gamebryo/NiFrustumPlanes.h"
#include "QXCore/QXMathConstants.h"
#include "QXShader/DebugTextureViewer.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/ShadowSceneNode.h"

namespace {


// Apex and far corners (+top +right, +top -right, -top +right, -top -right).
void PyramidPoints(const NiCamera& camera, NiPoint3* points) {
  const NiFrustum& frustum = camera.GetViewFrustum();
  NiPoint3 position = camera.GetWorldLocation();
  NiPoint3 d = camera.GetWorldDirection();
  // Top and right are extents at unit distance, so scaling d + u + r by the far distance lands on
  // a far corner: with both at 1 and far 256 it lies 256 ahead, 256 up and 256 right. Left and
  // bottom are taken as their mirror images, as SetFieldOfView builds them.
  NiPoint3 u = camera.GetWorldUpVector() * frustum.m_fTop;
  NiPoint3 r = camera.GetWorldRightVector() * frustum.m_fRight;
  float f = frustum.m_fFar;
  points[0] = position;
  points[1] = position + (d + u + r) * f;
  points[2] = position + (d + u - r) * f;
  points[3] = position + (d - u + r) * f;
  points[4] = position + (d - u - r) * f;
}

bool InsideAll(const NiFrustumPlanes& planes, const NiPoint3& point) {
  for (uint32_t i = 0; i < NiFrustumPlanes::MAX_PLANES; ++i) {
    // Strict: a point lying exactly on a plane is not inside. Such contacts are left to
    // EdgesCross.
    if (!(planes.GetPlane(i).Distance(point) > 0.0f)) return false;
  }
  return true;
}

int Classify(float distance) { return distance > 0.0f ? 1 : (distance < 0.0f ? -1 : 0); }

bool EdgesCross(const NiPoint3* points, const NiFrustumPlanes& planes) {
  // The four edges from the apex, then the four sides of the far rectangle; the pairs 1-4 and 2-3
  // are its diagonals and no edges.
  static constexpr int kEdges[8][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}, {2, 4}, {3, 4}};
  for (const auto& edge : kEdges) {
    const NiPoint3& p = points[edge[0]];
    const NiPoint3& q = points[edge[1]];
    for (uint32_t i = 0; i < NiFrustumPlanes::MAX_PLANES; ++i) {
      const NiPlane& plane = planes.GetPlane(i);
      int sp = Classify(plane.Distance(p));
      int sq = Classify(plane.Distance(q));
      if (sp == 0 && sq == 0) return true;
      // Both ends strictly on one side cannot meet the plane. An end exactly on it has class 0 and
      // goes on, so a touching corner is still tested.
      if (sp == sq) continue;
      const NiPoint3& n = plane.GetNormal();
      float denominator = n.Dot(q - p);
      if (denominator == 0.0f) continue;
      // Solves n.x = constant along the edge, with n * constant as a point on the plane, which
      // relies on a unit normal. For n = (0, 0, 1), constant 10 and an edge from z 4 to z 16, t =
      // 6 / 12 = 0.5.
      float t = n.Dot(n * plane.GetConstant() - p) / denominator;
      if (t < 0.0f || t > 1.0f) continue;
      NiPoint3 x = p + (q - p) * t;
      bool inside = true;
      for (uint32_t j = 0; j < NiFrustumPlanes::MAX_PLANES && inside; ++j) {
        // Plane i is skipped because x was computed to lie on it and rounding could put it
        // slightly outside. A distance of 0 to another plane still counts as inside.
        if (j != i && planes.GetPlane(j).Distance(x) < 0.0f) inside = false;
      }
      if (inside) return true;
    }
  }
  return false;
}

}  // namespace

QXShadowFrustumLight::QXShadowFrustumLight(float fieldOfView, float spotParameter, float nearDistance,
                                           float farDistance)
    : m_fFieldOfView(fieldOfView),
      m_fSpotParameter(std::max(spotParameter, 1.0f)),
      m_fNearDistance(nearDistance),
      m_fFarDistance(farDistance) {
  // The record has to exist before it can be filled, and its camera before SetFieldOfView, which
  // uses the camera without a null check.
  SetShadowMapCount(1);
  ShadowMapData& record = GetShadowMapData(0);
  record.m_spCamera = new NiCamera;
  record.m_spCullingProcess = new QXCullingProcess(nullptr);
  record.m_spCullingProcess->SetTaskFlag(1);
  SetFieldOfView(fieldOfView);
  GetShadowMapData(0).m_bBlur = (QXShaderManager::GetShadowFilter() == 5);
}

NiCamera* QXShadowFrustumLight::GetCamera() const { return GetShadowMapData(0).m_spCamera; }

void QXShadowFrustumLight::SetFieldOfView(float angle) {
  float half = std::min(angle * 0.5f, 160.0f * QXMath::kDegreesToRadians);
  // The lower limit keeps the frustum from collapsing: an angle of 0 still gives tan(1°), about
  // 0.017. An angle of 90° gives a half angle of 45° and an extent of 1.
  half = std::max(half, 1.0f * QXMath::kDegreesToRadians);
  float extent = std::tan(half);
  m_fHorizontalExtent = extent;
  m_fVerticalExtent = extent;
  NiCamera* camera = GetCamera();
  NiFrustum frustum = camera->GetViewFrustum();
  float farDistance = GetLight() != nullptr ? GetRadius() : kDefaultFar;
  camera->SetViewFrustum(
      NiFrustum(-extent, extent, extent, -extent, m_fNearDistance, farDistance, frustum.m_bOrtho));
}

bool QXShadowFrustumLight::FrustumsIntersect(const NiCamera* a, const NiCamera* b) {
  if (a == nullptr || b == nullptr) return false;
  NiPoint3 pointsA[5], pointsB[5];
  PyramidPoints(*a, pointsA);
  PyramidPoints(*b, pointsB);
  NiFrustumPlanes planesA(*a);
  NiFrustumPlanes planesB(*b);
  for (const NiPoint3& p : pointsA) {
    if (InsideAll(planesB, p)) return true;
  }
  for (const NiPoint3& p : pointsB) {
    if (InsideAll(planesA, p)) return true;
  }
  // Two pyramids can pass through each other with no corner of either inside the other. Both
  // directions are tried because the edges of one may pierce a face that the other's edges never
  // reach.
  return EdgesCross(pointsA, planesB) || EdgesCross(pointsB, planesA);
}

bool QXShadowFrustumLight::UpdateShadowCameras(NiCamera* viewCamera) {
  // Culled is the starting answer, so the early return and a failed intersection both leave the
  // light culled.
  SetVisibilityState(kCulled);
  NiLight* light = GetLight();
  if (light == nullptr || light->GetAppCulled() || viewCamera == nullptr) {
    return false;
  }
  ShadowMapData& record = GetShadowMapData(0);
  NiCamera* camera = record.m_spCamera;
  // A light that is not dynamic keeps the place and frustum its camera already has, from SetLight
  // and the other setters.
  if (IsDynamic()) {
    camera->SetWorldTransform(light->GetWorldTransform());
    NiFrustum frustum = camera->GetViewFrustum();
    frustum.m_fNear = m_fNearDistance;
    frustum.m_fFar = m_fFarDistance > 0.0f ? m_fFarDistance : GetRadius();
    camera->SetViewFrustum(frustum);
  }
  // Made once and kept across frames; it is made again here if the record's accumulator was
  // dropped.
  if (record.m_spAccumulator == nullptr) {
    record.m_spAccumulator = new QXShaderAccumulator(99, 1);
    record.m_spAccumulator->SetRenderMode(kRenderMode);
  }
  record.m_spAccumulator->m_pShadowSceneNode = QXShaderManager::GetShadowSceneNode(0);
  record.m_kViewport.m_right = 1024;
  record.m_kViewport.m_top = 1024;
  if (FrustumsIntersect(viewCamera, camera)) {
    SetVisibilityState(kVisible);
    ApplyShadowDistanceFade(*viewCamera);
  }
  // The state is read back because ApplyShadowDistanceFade may have culled the light again after
  // it was set visible.
  return GetVisibilityState() != kCulled;
}

void QXShadowFrustumLight::AccumulateShadowMaps(uint32_t& taskIndex) {
  ShadowMapData& record = GetShadowMapData(0);
  if (record.m_spAccumulator != nullptr) {
    // Group and bit come from the index before the submission below, which takes taskIndex by
    // reference and counts it on. Index 3 gives group 4 and bit 8.
    record.m_spAccumulator->SetShadowAccumArguments(taskIndex + 1, GetAccumulationBit(taskIndex));
  }
  SubmitShadowMapTask(record, taskIndex, nullptr);
}

void QXShadowFrustumLight::RenderShadowMaps(uint32_t& taskIndex) {
  ShadowMapData& record = GetShadowMapData(0);
  RenderShadowMap(record, taskIndex);
  ShadowSceneNode* main = QXShaderManager::GetShadowSceneNode(0);
  const bool shown = GetDebugView() || (main != nullptr && main->GetDebugCamera() != nullptr);
  if (shown && record.m_spShadowMap != nullptr && record.m_spShadowMap->GetTexture() != nullptr) {
    // Comes after RenderShadowMap because the map is borrowed there on first use and may not exist
    // earlier.
    QXShaderManager::GetDebugTextureViewer()->AddTexture(record.m_spShadowMap->GetTexture());
  }
  if (shown && main != nullptr && record.m_spCamera != nullptr)
    main->DrawCameraFrustum(record.m_spCamera, "Frustum shadow light");
}

void QXShadowFrustumLight::SetShadowRange(float range) {
  QXShadowLight::SetShadowRange(range);
  // Stored as well as applied, since UpdateShadowCameras rebuilds a dynamic light's far plane from
  // this member.
  m_fFarDistance = range;
  NiCamera* camera = GetCamera();
  if (camera == nullptr) return;
  NiFrustum frustum = camera->GetViewFrustum();
  frustum.m_fFar = range > 0.0f ? range : GetLight() != nullptr ? GetRadius() : kDefaultFar;
  camera->SetViewFrustum(frustum);
}

void QXShadowFrustumLight::SetLight(NiLight* light) {
  QXShadowLight::SetLight(light);
  NiCamera* camera = GetCamera();
  if (camera == nullptr || light == nullptr) {
    return;
  }
  NiFrustum frustum = camera->GetViewFrustum();
  frustum.m_fNear = m_fNearDistance;
  // The radius is used here even when a far distance is set. A dynamic light gets that distance
  // back at the next UpdateShadowCameras; for other lights SetShadowRange has to follow this call
  // to take effect.
  frustum.m_fFar = GetRadius();
  camera->SetViewFrustum(frustum);
  camera->SetTranslate(light->GetTranslate());
  camera->SetRotate(light->GetRotate());
  // Turns the local place just set into the world transform that FrustumsIntersect reads.
  camera->Update(0.0f);
}
