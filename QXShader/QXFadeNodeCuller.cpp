/*
 * Tests one fade node's world bound against the camera planes and leaves the answer in that node's
 * flag word, without descending to its children.
 */
#include "QXShader/QXFadeNodeCuller.h"

#include "Platform/Gamebryo/NiAVObject.h"
#include "QXShader/QXFadeNode.h"

const NiRTTI QXFadeNodeCuller::ms_RTTI("QXFadeNodeCuller", &NiCullingProcess::ms_RTTI);

QXFadeNodeCuller::QXFadeNodeCuller(const NiCamera* camera) : NiCullingProcess(nullptr) { SetCamera(camera); }

void QXFadeNodeCuller::CullScene(const NiCamera* camera, NiAVObject*, NiVisibleArray*) { m_pkCamera = camera; }

void QXFadeNodeCuller::ProcessObject(NiAVObject* object) {
  if (object == nullptr || !object->IsFadeNode()) return;
  QXFadeNode* node = static_cast<QXFadeNode*>(object)->AsFadeNode();
  node->SetFlags(node->GetFlags() | kCheckedFlag);
  const NiBound& bound = node->GetWorldBound();
  // The loop stops at the first plane the sphere lies wholly behind: a centre 5 behind passes with
  // radius 6 (-5 > -6) and fails with radius 4.
  bool inside = true;
  // A bound that only touches a plane from inside counts as outside.
  for (uint32_t plane = 0; plane < NiFrustumPlanes::MAX_PLANES && inside; ++plane)
    inside = m_kPlanes.GetPlane(plane).Distance(bound.GetCenter()) > -bound.GetRadius();
  node->SetFlags(inside ? node->GetFlags() & ~kOutsideFlag : node->GetFlags() | kOutsideFlag);
}
