/*
 * Keeps the shadow-map records of a light and the per-light values derived from the view: the
 * scissor rectangle and the distance fade. SetShadowMapCount grows or shrinks the record array,
 * and ClearShadowMapData and ReleaseShadowMaps hand borrowed render targets back through
 * ReturnShadowMap. Records may share one target, so clearing looks for other holders before
 * returning it.
 */
#include "QXShader/QXShadowLight.h"

#include <algorithm>
#include <cmath>

#include "Platform/Gamebryo/NiLight.h"

#include "QXCore/QXAssert.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXTextureManager.h"

namespace {

SettingT<INIPrefSettingCollection> fShadowBiasScale(1.0f, "fShadowBiasScale:Display");

constexpr const char* kSourceName = "QXShader\\QXShadowLight";

}  // namespace

// The setting is copied at construction; a later change to it shows in GetShadowBiasScale but not
// in the bias of existing lights.
QXShadowLight::QXShadowLight() : m_fShadowBias(fShadowBiasScale.GetFloat()) {}

void QXShadowLight::SetScissorRect(const int32_t rect[4]) {
  for (int i = 0; i < 4; ++i) m_aiScissorRect[i] = rect[i];
}

void QXShadowLight::ComputeScissorRect(const NiCamera& camera, uint32_t width, uint32_t height) {
  // Order is left, right, bottom, top, with rows counted downwards, so bottom is the height and
  // top is 0.
  const int32_t whole[4] = {0, static_cast<int32_t>(width), static_cast<int32_t>(height), 0};
  const NiLight* light = GetLight();
  const float radius = GetRadius();
  const NiFrustum& frustum = camera.GetViewFrustum();
  // The projection below divides by depth and by the frustum's width and height, so orthographic
  // and degenerate frustums take the whole target.
  if (light == nullptr || radius <= 0.0f || frustum.m_bOrtho || frustum.m_fRight == frustum.m_fLeft ||
      frustum.m_fTop == frustum.m_fBottom) {
    SetScissorRect(whole);
    return;
  }
  const NiPoint3 centre = light->GetWorldTranslate() - camera.GetWorldLocation();
  const NiPoint3 direction = camera.GetWorldDirection(), up = camera.GetWorldUpVector(),
                 right = camera.GetWorldRightVector();
  const float depth = centre.Dot(direction);
  // Past this test every corner has z of at least depth - radius, which is beyond the near plane,
  // so the divisions by z keep their sign. Depth 100 and radius 30 give a smallest z of 70.
  if (centre.Dot(centre) <= radius * radius || depth - radius <= frustum.m_fNear) {
    SetScissorRect(whole);
    return;
  }
  // The corners of the sphere's box in camera space, projected; the rectangle holds them all.
  float left = 1e30f, rightEdge = -1e30f, top = 1e30f, bottom = -1e30f;
  const float across = centre.Dot(right), along = centre.Dot(up);
  // Bits 0, 1 and 2 of corner choose the sign for x, y and z: corner 5 is +x, -y, +z.
  for (int corner = 0; corner < 8; ++corner) {
    const float x = across + ((corner & 1) ? radius : -radius);
    const float y = along + ((corner & 2) ? radius : -radius);
    const float z = depth + ((corner & 4) ? radius : -radius);
    // x / z is on the same unit-distance scale as the frustum extents. With extents -1 to 1 and
    // width 1024, x / z = 0.5 gives 1.5 / 2 * 1024 = 768.
    const float column = (x / z - frustum.m_fLeft) / (frustum.m_fRight - frustum.m_fLeft) * float(width);
    const float row = (frustum.m_fTop - y / z) / (frustum.m_fTop - frustum.m_fBottom) * float(height);
    left = std::min(left, column);
    rightEdge = std::max(rightEdge, column);
    top = std::min(top, row);
    bottom = std::max(bottom, row);
  }
  auto clampTo = [](float value, uint32_t limit) {
    // Clamping before the cast keeps large projections within integer range. A sphere wholly off
    // to one side becomes empty: columns 1100 to 1300 on a width of 1024 both end at 1024.
    return static_cast<int32_t>(std::clamp(value, 0.0f, static_cast<float>(limit)));
  };
  // Rounding outwards keeps pixels that are only partly covered.
  const int32_t rect[4] = {clampTo(std::floor(left), width), clampTo(std::ceil(rightEdge), width),
                           clampTo(std::ceil(bottom), height), clampTo(std::floor(top), height)};
  SetScissorRect(rect);
}

QXShadowLight::~QXShadowLight() {
  // Clearing comes before the arrays are emptied, while the records still know which targets to
  // give back.
  for (uint32_t i = 0; i < m_uiShadowMapCount; ++i) {
    ClearShadowMapData(i);
  }
  m_kExtraRenderList.SetSize(0);
  m_kShadowMapData.SetSize(0);
}

uint32_t QXShadowLight::GetShadowMapIndex(uint32_t) const { return 0; }

float QXShadowLight::GetShadowBiasScale() { return fShadowBiasScale.GetFloat(); }

void QXShadowLight::SetShadowMapCount(uint32_t count) {
  uint32_t oldCount = m_uiShadowMapCount;
  if (count > oldCount) {
    if (!m_kShadowMapData.SetSize(count)) {
      // If the array cannot grow, the old count stays and no new record is announced.
      return;
    }
    for (uint32_t i = oldCount; i < count; ++i) {
      ShadowMapData& record = m_kShadowMapData[i];
      record.m_fTexelSize = 1.0f;
      record.m_bBeginsGroup = true;
      record.m_bEndsGroup = true;
      record.m_spAccumulator = nullptr;
      record.m_spCullingProcess = nullptr;
    }
  } else if (count < oldCount) {
    // The count is lowered only after this loop, because ClearShadowMapData rejects an index that
    // is not below it.
    for (uint32_t i = count; i < oldCount; ++i) {
      ClearShadowMapData(i);
    }
    m_kShadowMapData.SetSize(count);
  }
  m_uiShadowMapCount = count;
}

void QXShadowLight::ReturnShadowMap(ShadowMapData& record) {
  if (record.m_spShadowMap == nullptr) {
    return;
  }
  if (QXTextureManager* manager = QXShaderManager::GetTextureManager()) {
    manager->ReturnRenderTarget(record.m_spShadowMap);
  }
  // The reference is dropped even when there is no texture manager to take the target.
  record.m_spShadowMap = nullptr;
}

void QXShadowLight::ReleaseShadowMaps() {
  // Accumulators, cameras and culling processes stay, so the light can borrow a map again at its
  // next render. Sharing is not checked here, so records holding a common map must drop the extra
  // references first.
  for (uint32_t i = 0; i < m_uiShadowMapCount; ++i) {
    ShadowMapData& record = m_kShadowMapData[i];
    if (record.m_spShadowMap != nullptr) {
      ReturnShadowMap(record);
      record.m_fTexelSize = 1.0f;
    }
  }
}

void QXShadowLight::ClearShadowMapData(uint32_t index) {
  QX_ASSERT_FILE(kSourceName, index < m_uiShadowMapCount, "QXShadowLight::ClearShadowMapData - invalid index");
  if (index >= m_uiShadowMapCount || index >= m_kShadowMapData.GetSize()) {
    return;
  }
  ShadowMapData& record = m_kShadowMapData[index];
  if (record.m_spShadowMap == nullptr) {
    return;
  }
  // A map another record shares (the sun's splits, a dual light's
  // hemispheres) stays lent until its last record lets it go.
  bool shared = false;
  for (uint32_t i = 0; i < m_kShadowMapData.GetSize() && !shared; ++i) {
    // With splits 0 to 3 on one map, clearing 0, 1 and 2 finds another holder and only drops the
    // reference; clearing 3 finds none and returns the map. Records already cleared hold null and
    // cannot match.
    shared = i != index && m_kShadowMapData[i].m_spShadowMap == record.m_spShadowMap;
  }
  if (shared) {
    record.m_spShadowMap = nullptr;
  } else {
    ReturnShadowMap(record);
  }
  record.m_spAccumulator = nullptr;
  record.m_spCamera = nullptr;
  // The record's own process goes with its last reference; the light's
  // shared one stays held by the light.
  record.m_spCullingProcess = nullptr;
}

uint32_t QXShadowLight::GetAccumulationBit(uint32_t taskIndex) { return taskIndex > 30 ? 0u : (1u << taskIndex); }

void QXShadowLight::ApplyShadowDistanceFade(const NiCamera& viewCamera) {
  float distance = QXShaderManager::GetShadowDistance();
  NiPoint3 position = GetLight() != nullptr ? GetLight()->GetWorldTranslate() : NiPoint3(0.0f, 0.0f, 0.0f);
  float radius = GetRadius();
  // This is a difference of squares, not the squared gap to the sphere. Distance 130, radius 50
  // and LOD adjust 1 give 16900 - 2500 = 14400, which just reaches a shadow distance of 120.
  float past = ((viewCamera.GetWorldLocation() - position).SqrLength() - radius * radius) * viewCamera.GetLODAdjust();
  if (GetFadesWithDistance() && past >= distance * distance) {
    SetVisibilityState(kCulled);
    SetFade(0.0f);
  } else {
    // The visibility state is left as the caller set it; this method can cull a light but never
    // makes one visible.
    SetFade(1.0f);
  }
}

void QXShadowLight::TransformSplitPlanes(const D3DXMATRIX&, const D3DXMATRIX&) {}
