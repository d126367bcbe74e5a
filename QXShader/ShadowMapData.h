#pragma once
// ShadowMapData: one shadow map of a shadow light (a cascade split of the
// sun, a hemisphere of a point light, the cone of a spot light): the camera
// it is rendered from, the accumulator that receives its passes, the render
// target borrowed for it, its culling planes and its region of the map.

#include <cstdint>

#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiPlane.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRect.h"
#include "QXMain/QXCullingProcess.h"
#include "QXShader/QXRenderTargetGroup.h"
#include "QXShader/QXShaderAccumulator.h"

struct ShadowMapData {
  static constexpr uint32_t kAllPlanes = 0x3F;

  // World to shadow-map texture space (row vectors), written after rendering.
  float m_afTextureProjection[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  NiCameraPtr m_spCamera;
  NiPointer<QXShaderAccumulator> m_spAccumulator;
  // Borrowed from the texture manager at the first render.
  QXRenderTargetGroupPtr m_spShadowMap;
  // Culling planes; 0 and 1 are a directional split's near and far planes.
  NiPlane m_akPlanes[6];
  uint32_t m_auiActivePlaneMasks[2] = {kAllPlanes, kAllPlanes};
  // World units per shadow-map texel (below 1: texels per unit inverted).
  float m_fTexelSize = 1.0f;
  // Texels inside the shadow map; top above bottom.
  NiRect<int32_t> m_kViewport{0, 0, 0, 0};
  // The record's own culling process, or the light's shared one (counted).
  NiPointer<QXCullingProcess> m_spCullingProcess;
  bool m_bBeginsGroup = true;
  bool m_bEndsGroup = true;
  bool m_bBlur = false;
};
