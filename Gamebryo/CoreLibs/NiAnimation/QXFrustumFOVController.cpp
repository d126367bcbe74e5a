/*
 * Feeds the value of a float interpolator into the side planes of a camera's frustum. Update
 * settles the time, asks the interpolator for the half width and writes all four sides from it,
 * while GetTargetFloatValue reads that same half width back from the camera.
 */
#include "Gamebryo/CoreLibs/NiAnimation/QXFrustumFOVController.h"

#include "Platform/Gamebryo/NiCamera.h"
#include "QXCore/Memory/MemoryContextTracker.h"

const NiRTTI QXFrustumFOVController::ms_RTTI("QXFrustumFOVController", &NiFloatInterpController::ms_RTTI);

namespace {
constexpr int kMemoryContextAnimation = 60;
}  // namespace

NiObject* QXFrustumFOVController::CreateObject() {
  MemoryContextTracker tracker(kMemoryContextAnimation, false, __FILE__, __LINE__);
  return new QXFrustumFOVController;
}

bool QXFrustumFOVController::TargetIsRequiredType() const { return NiIsKindOf(&NiCamera::ms_RTTI, GetTarget()); }

void QXFrustumFOVController::GetTargetFloatValue(float& value) {
  auto* camera = NiDynamicCast<NiCamera>(GetTarget());
  // When the target is no camera, value keeps what the caller put in.
  if (camera) value = camera->GetViewFrustum().m_fRight;
}

void QXFrustumFOVController::Update(float time) {
  if (GetManagerControlled()) {
    // A manager-controlled interpolator keeps its own time.
    m_fScaledTime = NiQuatTransform::INVALID;
  } else if (DontDoUpdate(time) && !(m_spInterpolator && m_spInterpolator->AlwaysUpdate())) {
    // This skips the work when the base sees no need to update, unless the interpolator asks to
    // run every time.
    return;
  }
  auto* camera = NiDynamicCast<NiCamera>(GetTarget());
  if (!m_spInterpolator || !camera) return;
  float value = 0.0f;
  // If the interpolator yields no value, the camera keeps its present frustum.
  if (!m_spInterpolator->Update(m_fScaledTime, camera, value)) return;
  NiFrustum frustum = camera->GetViewFrustum();
  frustum.m_fLeft = -value;
  frustum.m_fRight = value;
  // A value of 0.8 gives top 0.6 and bottom -0.6, a window of 1.6 by 1.2.
  frustum.m_fTop = 0.75f * value;
  frustum.m_fBottom = -0.75f * value;
  camera->SetViewFrustum(frustum);
}

NiObject* QXFrustumFOVController::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXFrustumFOVController;
  // The class adds no fields of its own, so the base copy is all the clone needs.
  NiSingleInterpController::CopyMembers(clone, process);
  return clone;
}

bool QXFrustumFOVController::IsEqual(NiObject* other) { return NiFloatInterpController::IsEqual(other); }

void QXFrustumFOVController::GetViewerStrings(NiViewerStringsArray* strings) {
  NiFloatInterpController::GetViewerStrings(strings);
  if (strings) strings->push_back(std::string(ms_RTTI.GetName()));
}
