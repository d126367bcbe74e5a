/*
 * Rescales a model at each visible culling pass so that its bound radius spans a chosen number of
 * pixels at any distance. Culling runs first with the scale already set; the new scale is then
 * computed from the camera and default target width, and transforms and bounds are refreshed.
 */
#include "QXShader/QXFixedScreenSizeNode.h"

#include <cmath>

#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiCullingProcess.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiRenderTargetGroup.h"

QXFixedScreenSizeNode::QXFixedScreenSizeNode(NiAVObject* reference, float desiredSize)
    : m_spReference(reference), m_fDesiredSize(desiredSize) {}

QXFixedScreenSizeNode::~QXFixedScreenSizeNode() { m_spReference = nullptr; }

uint32_t QXFixedScreenSizeNode::GetDefaultTargetWidth() {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  NiRenderTargetGroup* group = renderer != nullptr ? renderer->GetDefaultRenderTargetGroup() : nullptr;
  // Zero tells ComputeScreenScale to keep the current scale.
  return group != nullptr ? group->GetWidth() : 0u;
}

float QXFixedScreenSizeNode::ComputeScreenScale(const NiCamera& camera, uint32_t targetWidth) const {
  const float current = GetScale();
  if (m_spReference == nullptr || targetWidth == 0) return current;
  const NiPoint3 first = GetWorldTranslate();
  const NiPoint3 second = first + m_spReference->GetWorldRotate() * NiPoint3(1.0f, 0.0f, 0.0f);
  float x1 = 0.0f, x2 = 0.0f, y = 0.0f;
  (void)camera.WorldPtToScreenPt(first, x1, y, 0.00001f);
  (void)camera.WorldPtToScreenPt(second, x2, y, 0.00001f);
  const float parentScale = GetParent() != nullptr ? GetParent()->GetWorldScale() : 1.0f;
  const float worldScale = GetWorldScale();
  // Dividing out the world scale gives the unscaled radius, so the last result does not feed into
  // the next.
  const float bound = worldScale != 0.0f ? GetWorldBound().GetRadius() / worldScale : 0.0f;
  // A point behind the camera, a model without a bound or a zero scale above
  // would divide by zero: the node keeps the scale it has.
  const float extent = x2 - x1;
  if (extent == 0.0f || parentScale == 0.0f || bound == 0.0f) return current;
  // Pixels become a screen fraction, then world units, then a local scale: size 100, width 1000,
  // extent 0.05, parent scale 2 and bound 1 give 0.1 / 0.05 / 2 / 1 = 1. Extent is negative when
  // the reference's x axis points left on screen, hence fabs.
  const float scale = std::fabs(m_fDesiredSize / static_cast<float>(targetWidth) / extent / parentScale / bound);
  if (!std::isfinite(scale)) return current;
  return scale > kMinimumScale ? scale : kMinimumScale;
}

void QXFixedScreenSizeNode::ApplyScreenScale(const NiCamera& camera, uint32_t targetWidth) {
  SetScale(ComputeScreenScale(camera, targetWidth));
  Update(0.0f);
  // Runs from the parent upward because each ancestor's bound is built from its children's.
  for (NiNode* ancestor = GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent())
    ancestor->UpdateWorldBound();
}

void QXFixedScreenSizeNode::OnVisible(NiCullingProcess& process) {
  QXFadeNode::OnVisible(process);
  if (GetAppCulled()) return;
  if (const NiCamera* camera = process.GetCamera()) ApplyScreenScale(*camera, GetDefaultTargetWidth());
}
