/*
 * Turns a camera's frustum and world transform into six inward-facing world planes, then tests
 * bounding volumes against them. Set rebuilds the planes and activates them all; BoundWithin then
 * narrows the active mask as a traversal goes down, so the mask belongs to the current branch and
 * not to the camera.
 */
#include "Platform/Gamebryo/NiFrustumPlanes.h"

#include <cmath>

#include "Platform/Gamebryo/NiCamera.h"

void NiFrustumPlanes::Set(const NiCamera& camera) { Set(camera.GetViewFrustum(), camera.GetWorldTransform()); }

void NiFrustumPlanes::Set(const NiFrustum& frustum, const NiTransform& worldTransform) {
  const NiMatrix3& rotate = worldTransform.m_Rotate;
  const NiPoint3 eye = worldTransform.m_Translate;
  const NiPoint3 direction(rotate.GetEntry(0, 0), rotate.GetEntry(1, 0), rotate.GetEntry(2, 0));
  const NiPoint3 up(rotate.GetEntry(0, 1), rotate.GetEntry(1, 1), rotate.GetEntry(2, 1));
  const NiPoint3 right(rotate.GetEntry(0, 2), rotate.GetEntry(1, 2), rotate.GetEntry(2, 2));
  const float eyeDistance = direction.Dot(eye);

  // A plane's constant is its normal dotted with a point on it. With the eye at x = 10 looking
  // along +x, near 1 and far 2 give constants 11 and, for the reversed normal, -12.
  m_akCullingPlanes[NEAR_PLANE] = NiPlane(direction, eyeDistance + frustum.m_fNear);
  m_akCullingPlanes[FAR_PLANE] = NiPlane(-direction, -(eyeDistance + frustum.m_fFar));

  if (frustum.m_bOrtho) {
    m_akCullingPlanes[LEFT_PLANE] = NiPlane(right, right.Dot(eye) + frustum.m_fLeft);
    m_akCullingPlanes[RIGHT_PLANE] = NiPlane(-right, -(right.Dot(eye) + frustum.m_fRight));
    m_akCullingPlanes[TOP_PLANE] = NiPlane(-up, -(up.Dot(eye) + frustum.m_fTop));
    m_akCullingPlanes[BOTTOM_PLANE] = NiPlane(up, up.Dot(eye) + frustum.m_fBottom);
  } else {
    // Each side plane holds the eye and one edge of the view at unit distance;
    // its normal is the edge's perpendicular within the plane of the edge and
    // the view direction, turned inwards.
    auto sidePlane = [&](const NiPoint3& normal) {
      // right - direction * left is longer than 1 unless left is 0; unit length makes plane
      // distances comparable with a bound's radius.
      NiPoint3 unit = normal;
      unit.Unitize();
      return NiPlane(unit, unit.Dot(eye));
    };
    // With left = -0.5 the normal is right + 0.5 * direction; its dot product with the edge ray
    // direction - 0.5 * right is -0.5 + 0.5 = 0, so the plane contains that ray.
    m_akCullingPlanes[LEFT_PLANE] = sidePlane(right - direction * frustum.m_fLeft);
    m_akCullingPlanes[RIGHT_PLANE] = sidePlane(direction * frustum.m_fRight - right);
    m_akCullingPlanes[TOP_PLANE] = sidePlane(direction * frustum.m_fTop - up);
    m_akCullingPlanes[BOTTOM_PLANE] = sidePlane(up - direction * frustum.m_fBottom);
  }
  m_uiActivePlanes = ALL_PLANES_SET;
}

bool NiFrustumPlanes::BoundWithin(const NiBound& bound) {
  for (uint32_t i = 0; i < MAX_PLANES; ++i) {
    if (!IsPlaneActive(i)) continue;
    int side = m_akCullingPlanes[i].WhichSide(bound);
    if (side == NiPlane::NEGATIVE_SIDE) return false;
    // A bound wholly inside the near plane turns mask 63 into 62. A straddled plane keeps its bit,
    // so children are tested against it again. Bits cleared before another plane rejects the bound
    // stay cleared on the false return.
    if (side == NiPlane::POSITIVE_SIDE) DisablePlane(i);
  }
  return true;
}
