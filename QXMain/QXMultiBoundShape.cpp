/*
 * Decides whether an occluder hides a shape, and formats the text lines that shapes use to
 * describe themselves. An occluder's state is worked out on its first test and kept in the
 * occluder, so later shapes reuse it until something sets it back to untested. A hidden shape also
 * has its own cached culling result changed.
 */
#include "QXMain/QXMultiBoundShape.h"

#include "Platform/Gamebryo/NiCamera.h"
#include "QXMain/QXCullingProcess.h"
#include "QXMain/QXOcclusionBox.h"
#include "QXMain/QXOcclusionPlane.h"

#include <cstdio>
#include <string>

const NiRTTI QXMultiBoundShape::ms_RTTI("QXMultiBoundShape", &NiObject::ms_RTTI);

std::string QXMultiBoundShape::Header(const char* className) { return std::string("--- ") + className + " ---"; }

std::string QXMultiBoundShape::PointString(const char* label, const NiPoint3& point) {
  char text[160];
  std::snprintf(text, sizeof(text), "%s = (%g,%g,%g)", label, static_cast<double>(point.x),
                static_cast<double>(point.y), static_cast<double>(point.z));
  return text;
}

bool QXMultiBoundShape::TestOccluder(const NiPoint3& viewpoint, QXCullingProcess& process, QXOcclusionShape* occluder) {
  const int32_t mode = process.GetCullingMode();
  if (mode == QXCullingProcess::CULL_FRUSTUM_ONLY || mode == QXCullingProcess::CULL_ALLPASS ||
      QXCullingProcess::CompoundFrustumsDisabled() || !occluder) {
    return true;
  }
  const NiCamera* camera = process.GetCamera();
  bool hidden = false;
  if (occluder->IsPlane()) {
    auto* plane = static_cast<QXOcclusionPlane*>(occluder);
    if (plane->GetState() == QXOcclusionShape::STATE_UNTESTED) {
      // Without a camera the plane becomes inactive, and an inactive occluder hides nothing.
      const bool visible = camera && plane->IsVisibleFromCamera(camera->GetWorldLocation());
      plane->SetState(visible ? QXOcclusionShape::STATE_ACTIVE : QXOcclusionShape::STATE_INACTIVE_TESTED);
    }
    if (plane->GetState() != QXOcclusionShape::STATE_ACTIVE) return true;
    hidden = CompletelyWithin(plane->GetOcclusionPlanes(viewpoint));
  } else {
    auto* box = static_cast<QXOcclusionBox*>(occluder);
    if (box->GetState() == QXOcclusionShape::STATE_UNTESTED) {
      // The order matters: the volume is built only for a box that passed IsActive, and its planes
      // are read below only when both steps succeeded.
      const bool active = camera && box->IsActive(*camera, process.GetFrustumPlanes()) && box->BuildOcclusionVolume(*camera);
      box->SetState(active ? QXOcclusionShape::STATE_ACTIVE : QXOcclusionShape::STATE_INACTIVE_TESTED);
    }
    if (box->GetState() != QXOcclusionShape::STATE_ACTIVE) return true;
    // The shape must lie inside both volumes; being inside just one leaves it visible.
    hidden = CompletelyWithin(box->GetVolumePlanes(0)) && CompletelyWithin(box->GetVolumePlanes(1));
  }
  if (!hidden) return true;
  SetCullResult(CULL_HIDDEN);
  return false;
}
