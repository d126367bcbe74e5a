/*
 * Supplies the plane and quad tests that occluders share, along with the base part of cloning
 * them. OutsideMask turns a point into a bit mask of the planes it fails, and IsEdgeInside decides
 * an edge from the masks of its two ends, computing intersections just when the masks leave the
 * answer open. IsQuadVisible builds on both and then tries two further tests for quads whose edges
 * all miss the view. The camera-relative planes are one process-wide copy, so they must be set for
 * the current camera before they are read.
 */
#include "QXMain/QXOcclusionShape.h"

#include <cmath>

const NiRTTI QXOcclusionShape::ms_RTTI("QXOcclusionShape", &NiObject::ms_RTTI);

namespace {

NiFrustumPlanes g_cameraRelativePlanes;

}  // namespace

void QXOcclusionShape::CopyMembers(QXOcclusionShape* clone, NiCloningProcess& process) {
  NiObject::CopyMembers(clone, process);
  clone->m_kCenter = m_kCenter;
  clone->m_kRotation = m_kRotation;
  clone->m_uiState = m_uiState;
  // No derived data is copied here, so the clone has to rebuild its own.
  clone->m_bDirty = true;
}

void QXOcclusionShape::SetCameraRelativePlanes(const NiFrustumPlanes& planes, const NiPoint3& camera) {
  g_cameraRelativePlanes = planes;
  for (uint32_t i = 0; i < NiFrustumPlanes::MAX_PLANES; ++i) {
    NiPlane plane = planes.GetPlane(i);
    if (i == NiFrustumPlanes::NEAR_PLANE || i == NiFrustumPlanes::FAR_PLANE) {
      // A plane holds the points with n . x = c, so moving the origin to the camera gives c - n .
      // camera. With normal (0, 0, 1), constant 15 and the camera at z = 10, the new constant is
      // 5.
      plane.SetConstant(plane.GetConstant() - plane.GetNormal().Dot(camera));
    } else {
      // The side planes of a perspective frustum pass through the camera, which is now the origin.
      plane.SetConstant(0.0f);
    }
    g_cameraRelativePlanes.SetPlane(i, plane);
  }
}

const NiFrustumPlanes& QXOcclusionShape::GetCameraRelativePlanes() { return g_cameraRelativePlanes; }

NiPlane QXOcclusionShape::ThreePointPlane(const NiPoint3& p0, const NiPoint3& p1, const NiPoint3& p2) {
  // The order of the points decides which way the normal faces: (0,0,2), (1,0,2), (1,1,2) give
  // (0,0,1) and constant 2, and the reverse order flips both signs. Collinear points have a zero
  // cross product and define no plane.
  NiPoint3 normal = (p1 - p0).Cross(p2 - p1);
  normal.Unitize();
  return NiPlane(normal, normal.Dot(p0));
}

uint32_t QXOcclusionShape::OutsideMask(const NiFrustumPlanes& planes, const NiPoint3& point) {
  uint32_t mask = 0;
  for (uint32_t i = 0; i < NiFrustumPlanes::MAX_PLANES; ++i) {
    // The positive side is inside, and a point exactly on a plane counts as inside. A point beyond
    // planes 0 and 2 gives 1 | 4 = 5.
    if (planes.IsPlaneActive(i) && planes.GetPlane(i).Distance(point) < 0.0f) mask |= 1u << i;
  }
  return mask;
}

bool QXOcclusionShape::EdgeCrossesInside(const NiFrustumPlanes& planes, const NiPoint3& a, const NiPoint3& b,
                                         uint32_t outsideA, uint32_t outsideB) {
  // Exclusive or keeps the planes that separate the two ends: masks 1 and 4 give 5, so planes 0
  // and 2 are tried.
  const uint32_t crossing = outsideA ^ outsideB;
  const NiPoint3 edge = b - a;
  for (uint32_t i = 0; i < NiFrustumPlanes::MAX_PLANES; ++i) {
    if (!(crossing & (1u << i))) continue;
    const NiPlane& plane = planes.GetPlane(i);
    const float denominator = plane.GetNormal().Dot(edge);
    if (denominator == 0.0f) continue;
    // Solves n . (a + t * edge) = c. With n . a = -2, n . b = 6 and c = 0, t is 2 / 8 = 0.25.
    const float t = (plane.GetConstant() - plane.GetNormal().Dot(a)) / denominator;
    if (t < 0.0f || t > 1.0f) continue;
    const NiPoint3 point = a + edge * t;
    bool inside = true;
    for (uint32_t j = 0; j < NiFrustumPlanes::MAX_PLANES && inside; ++j) {
      // The point lies on plane i by construction, so rounding there must not decide the result.
      if (j == i || !planes.IsPlaneActive(j)) continue;
      if (planes.GetPlane(j).WhichSide(point) == NiPlane::NEGATIVE_SIDE) inside = false;
    }
    if (inside) return true;
  }
  return false;
}

bool QXOcclusionShape::IsEdgeInside(const NiFrustumPlanes& planes, const NiPoint3& a, const NiPoint3& b,
                                    uint32_t outsideA, uint32_t outsideB) {
  if (outsideA & outsideB) return false;
  // With no shared bit left after the line above, equal masks can only both be 0: both ends are
  // inside.
  if (outsideA == outsideB) return true;
  return EdgeCrossesInside(planes, a, b, outsideA, outsideB);
}

bool QXOcclusionShape::IsQuadVisible(const NiFrustumPlanes& planes, const NiPoint3 quad[4], uint8_t edgeOutside[4]) {
  // Points against planes.
  uint32_t outside[4];
  for (int k = 0; k < 4; ++k) outside[k] = OutsideMask(planes, quad[k]);
  // All corners beyond one plane put the whole quad beyond it. edgeOutside is not written on this
  // return.
  if (outside[0] & outside[1] & outside[2] & outside[3]) return false;

  // Edges q0-q1, q2-q3, q3-q0, q1-q2.
  static constexpr int kEdges[4][2] = {{0, 1}, {2, 3}, {3, 0}, {1, 2}};
  bool anyInside = false;
  for (int e = 0; e < 4; ++e) {
    const int a = kEdges[e][0];
    const int b = kEdges[e][1];
    const bool inside = IsEdgeInside(planes, quad[a], quad[b], outside[a], outside[b]);
    edgeOutside[e] = inside ? 0 : 1;
    anyInside = anyInside || inside;
  }
  if (anyInside) return true;

  // The quad may cover the whole view: the near plane's normal ray through it.
  const NiPlane& nearPlane = planes.GetPlane(NiFrustumPlanes::NEAR_PLANE);
  // The point of the near plane closest to the origin, which lies straight ahead of the camera
  // when planes are camera-relative.
  const NiPoint3 origin = nearPlane.GetNormal() * nearPlane.GetConstant();
  const NiPoint3 quadNormal = (quad[1] - quad[0]).Cross(quad[2] - quad[1]);
  const float denominator = quadNormal.Dot(nearPlane.GetNormal());
  if (denominator != 0.0f) {
    const float t = quadNormal.Dot(quad[0] - origin) / denominator;
    if (t > 0.0f) {
      const NiPoint3 hit = origin + nearPlane.GetNormal() * t;
      const NiPoint3 centre = (quad[0] + quad[1] + quad[2] + quad[3]) * 0.25f;
      NiPoint3 across = quad[2] - quad[1];
      NiPoint3 along = quad[1] - quad[0];
      const float acrossLength = across.Unitize();
      const float alongLength = along.Unitize();
      const NiPoint3 offset = hit - centre;
      // The hit is measured from the centre along two adjacent edges, which is exact for a
      // rectangle. On a side of length 4, offsets from -2 to 2 pass.
      if (std::fabs(across.Dot(offset)) <= acrossLength * 0.5f && std::fabs(along.Dot(offset)) <= alongLength * 0.5f) {
        return true;
      }
    }
  }

  // A diagonal crossing a side plane inside the view.
  const NiPoint3 diagonals[2][2] = {{quad[0], quad[2]}, {quad[1], quad[3]}};
  for (uint32_t k = NiFrustumPlanes::LEFT_PLANE; k <= NiFrustumPlanes::BOTTOM_PLANE; ++k) {
    const NiPlane& plane = planes.GetPlane(k);
    for (const auto& diagonal : diagonals) {
      const NiPoint3 edge = diagonal[1] - diagonal[0];
      const float d = plane.GetNormal().Dot(edge);
      if (d == 0.0f) continue;
      const float t = (plane.GetConstant() - plane.GetNormal().Dot(diagonal[0])) / d;
      if (t < 0.0f || t > 1.0f) continue;
      const NiPoint3 point = diagonal[0] + edge * t;
      bool within = true;
      for (uint32_t j = 0; j < NiFrustumPlanes::MAX_PLANES && within; ++j) {
        // Plane k is among those tested and the point lies on it, so its distance may round to
        // just below 0; the tolerance absorbs that. The negated comparison also rejects a NaN
        // distance.
        if (planes.IsPlaneActive(j) && !(planes.GetPlane(j).Distance(point) > -0.001f)) within = false;
      }
      if (within) return true;
    }
  }
  return false;
}
