/*
 * Tests a flat rectangle against view planes and builds the planes of the space it hides from a
 * viewpoint. Corners are cached and recomputed when dirty. ComputeEdgeFlags, IsVisibleTo and
 * IsVisibleFromCamera leave their edge results in m_aucEdgeOutside, and BuildOcclusionPlanes reads
 * them to switch off side planes, so the visibility test for a view has to run before the planes
 * are built. The built planes are also a single shared member that each build overwrites.
 */
#include "QXMain/QXOcclusionPlane.h"

#include <cmath>

#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXMain/QXDebugGeometry.h"

const NiRTTI QXOcclusionPlane::ms_RTTI("QXOcclusionPlane", &QXOcclusionShape::ms_RTTI);

NiObject* QXOcclusionPlane::CreateObject() { return new QXOcclusionPlane; }

QXOcclusionPlane::QXOcclusionPlane(const NiPoint3& center, float halfWidth, float halfHeight,
                                   const NiMatrix3& rotation)
    : m_fHalfWidth(halfWidth), m_fHalfHeight(halfHeight) {
  m_kCenter = center;
  m_kRotation = rotation;
}

void QXOcclusionPlane::UpdateCorners() {
  if (!m_bDirty) return;
  const NiPoint3 u = m_kRotation * NiPoint3(m_fHalfWidth, 0.0f, 0.0f);
  const NiPoint3 v = m_kRotation * NiPoint3(0.0f, 0.0f, m_fHalfHeight);
  m_akCorners[0] = m_kCenter + u + v;
  m_akCorners[1] = m_kCenter + u - v;
  m_akCorners[2] = m_kCenter - u - v;
  m_akCorners[3] = m_kCenter - u + v;
  m_bDirty = false;
}

void QXOcclusionPlane::GetCorners(NiPoint3 corners[4]) {
  UpdateCorners();
  for (int k = 0; k < 4; ++k) corners[k] = m_akCorners[k];
}

void QXOcclusionPlane::GetCornersRelativeTo(const NiPoint3& point, NiPoint3 corners[4]) {
  UpdateCorners();
  for (int k = 0; k < 4; ++k) corners[k] = m_akCorners[k] - point;
}

NiPlane QXOcclusionPlane::GetPlane() {
  UpdateCorners();
  return ThreePointPlane(m_akCorners[0], m_akCorners[1], m_akCorners[2]);
}

// Two corners must be outside the same plane for their edge to count as outside. Masks 1 and 3
// share plane 0 and set the flag; masks 1 and 2 share none, as the edge between them may still
// cross the view. The flag order c0-c1, c2-c3, c3-c0, c1-c2 is the one BuildOcclusionPlanes
// expects for slots 2 to 5.
bool QXOcclusionPlane::ComputeEdgeFlags(const NiFrustumPlanes& planes) {
  UpdateCorners();
  uint32_t outside[4];
  for (int k = 0; k < 4; ++k) outside[k] = OutsideMask(planes, m_akCorners[k]);
  m_aucEdgeOutside[0] = (outside[0] & outside[1]) ? 1 : 0;
  m_aucEdgeOutside[1] = (outside[2] & outside[3]) ? 1 : 0;
  m_aucEdgeOutside[2] = (outside[3] & outside[0]) ? 1 : 0;
  m_aucEdgeOutside[3] = (outside[1] & outside[2]) ? 1 : 0;
  return (outside[0] & outside[1] & outside[2] & outside[3]) == 0;
}

// Flags {0, 1, 0, 0} give binary 1101, which is 13.
uint32_t QXOcclusionPlane::GetInsideEdgeMask() const {
  uint32_t mask = 0;
  for (uint32_t k = 0; k < 4; ++k) {
    if (!m_aucEdgeOutside[k]) mask |= 1u << k;
  }
  return mask;
}

// Counters 0 and 2 outrank 1 and 3: one use in either of the first pair gives 2 whatever the
// others hold.
uint32_t QXOcclusionPlane::GetUsageLevel() const {
  if (m_auiUsage[0] || m_auiUsage[2]) return 2;
  if (m_auiUsage[1] || m_auiUsage[3]) return 1;
  return 0;
}

bool QXOcclusionPlane::CornersWithin(const NiFrustumPlanes& planes) {
  UpdateCorners();
  for (const NiPoint3& corner : m_akCorners) {
    if (OutsideMask(planes, corner) != 0) return false;
  }
  return true;
}

// The offset along column 1 is not looked at, so a point at any distance in front of or behind the
// rectangle can be over it. It needs no cached corners and can stay const.
bool QXOcclusionPlane::IsOver(const NiPoint3& point) const {
  const NiPoint3 offset = point - m_kCenter;
  const NiPoint3 widthAxis(m_kRotation.GetEntry(0, 0), m_kRotation.GetEntry(1, 0), m_kRotation.GetEntry(2, 0));
  const NiPoint3 heightAxis(m_kRotation.GetEntry(0, 2), m_kRotation.GetEntry(1, 2), m_kRotation.GetEntry(2, 2));
  return std::fabs(widthAxis.Dot(offset)) <= m_fHalfWidth && std::fabs(heightAxis.Dot(offset)) <= m_fHalfHeight;
}

bool QXOcclusionPlane::IsVisibleTo(const NiFrustumPlanes& planes, bool checkOver, const NiPoint3& point) {
  UpdateCorners();
  // The edge flags are rewritten by this call even when the answer then comes from IsOver.
  if (IsQuadVisible(planes, m_akCorners, m_aucEdgeOutside)) return true;
  return checkOver && IsOver(point);
}

bool QXOcclusionPlane::IsVisibleFromCamera(const NiPoint3& cameraPosition) {
  NiPoint3 corners[4];
  // GetCameraRelativePlanes has the camera as its origin, so the corners are shifted to match
  // before the test.
  GetCornersRelativeTo(cameraPosition, corners);
  return IsQuadVisible(GetCameraRelativePlanes(), corners, m_aucEdgeOutside);
}

bool QXOcclusionPlane::IsActiveFor(const NiFrustumPlanes& planes, const NiPoint3& cameraPosition) {
  const NiPlane plane = GetPlane();
  const float s = plane.Distance(cameraPosition);
  // The foot of the perpendicular from the camera to the rectangle's plane.
  const NiPoint3 projected = cameraPosition - plane.GetNormal() * s;
  const NiPlane& nearPlane = planes.GetPlane(NiFrustumPlanes::NEAR_PLANE);
  const float z = s + nearPlane.Distance(cameraPosition);
  // A camera this close gets a fixed answer, true for a portal and false for a plain plane. With s
  // = 12 and a near plane distance of -10, z is 2 and falls in the range, which includes -5 but
  // not 5. The edge flags are not refreshed on this path.
  if (z >= -5.0f && z < 5.0f && IsOver(projected)) return IsPortal();
  return IsVisibleTo(planes, nearPlane.Distance(cameraPosition) < nearPlane.Distance(projected), projected);
}

void QXOcclusionPlane::BuildOcclusionPlanes(const NiPoint3& viewpoint) {
  UpdateCorners();
  m_kOcclusionPlanes.SetActivePlaneState(NiFrustumPlanes::ALL_PLANES_SET);
  const NiPoint3* c = m_akCorners;
  const NiPoint3& e = viewpoint;
  const float s = ThreePointPlane(c[0], c[1], c[2]).Distance(e);
  // Positive sides must face the hidden space. A viewpoint on the negative side of c0, c1, c2 can
  // use the corner order as it is; from the other side the first two points of every plane are
  // swapped, which turns each one round.
  if (s <= 0.0f) {
    m_kOcclusionPlanes.SetPlane(0, ThreePointPlane(c[0], c[1], c[2]));
    m_kOcclusionPlanes.SetPlane(2, ThreePointPlane(c[0], c[1], e));
    m_kOcclusionPlanes.SetPlane(3, ThreePointPlane(c[2], c[3], e));
    m_kOcclusionPlanes.SetPlane(4, ThreePointPlane(c[3], c[0], e));
    m_kOcclusionPlanes.SetPlane(5, ThreePointPlane(c[1], c[2], e));
  } else {
    m_kOcclusionPlanes.SetPlane(0, ThreePointPlane(c[1], c[0], c[2]));
    m_kOcclusionPlanes.SetPlane(2, ThreePointPlane(c[1], c[0], e));
    m_kOcclusionPlanes.SetPlane(3, ThreePointPlane(c[3], c[2], e));
    m_kOcclusionPlanes.SetPlane(4, ThreePointPlane(c[0], c[3], e));
    m_kOcclusionPlanes.SetPlane(5, ThreePointPlane(c[2], c[1], e));
  }
  // Slot 1 gets no plane in either branch, yet the call above switched all slots on.
  m_kOcclusionPlanes.DisablePlane(1);
  for (uint32_t k = 0; k < 4; ++k) {
    // An edge out of view needs no side plane: flag 2, for c3-c0, turns off slot 4.
    if (m_aucEdgeOutside[k]) m_kOcclusionPlanes.DisablePlane(2 + k);
  }
}

const NiFrustumPlanes& QXOcclusionPlane::GetOcclusionPlanes(const NiPoint3& viewpoint) {
  // The reference returned below is to the member, so its contents change with the next build for
  // another viewpoint.
  BuildOcclusionPlanes(viewpoint);
  return m_kOcclusionPlanes;
}

bool QXOcclusionPlane::IsPointBehind(const NiPoint3& point) {
  // The flag starts out true, so until SetAlwaysBehind(false) every point counts as behind and no
  // planes are built. After that, the call also replaces the planes of an earlier viewpoint, and a
  // point exactly on the plane is not behind.
  if (m_bAlwaysBehind) return true;
  BuildOcclusionPlanes(point);
  return GetPlane().Distance(point) < 0.0f;
}

bool QXOcclusionPlane::TouchesSphere(const NiBound& bound) {
  const NiPoint3 offset = bound.GetCenter() - m_kCenter;
  // The centre in the rectangle's frame (rotation transposed).
  const NiPoint3 local(m_kRotation.GetEntry(0, 0) * offset.x + m_kRotation.GetEntry(1, 0) * offset.y +
                           m_kRotation.GetEntry(2, 0) * offset.z,
                       m_kRotation.GetEntry(0, 1) * offset.x + m_kRotation.GetEntry(1, 1) * offset.y +
                           m_kRotation.GetEntry(2, 1) * offset.z,
                       m_kRotation.GetEntry(0, 2) * offset.x + m_kRotation.GetEntry(1, 2) * offset.y +
                           m_kRotation.GetEntry(2, 2) * offset.z);
  const float r = bound.GetRadius();
  const float x = std::fabs(local.x), y = std::fabs(local.y), z = std::fabs(local.z);
  // Early rejection in the rectangle's frame: with half width 50 and radius 10, a centre 65 along
  // the width gives 55 and fails. Writing it as a negated "all true" also rejects NaN, for which
  // each comparison is false.
  if (!(x - r <= m_fHalfWidth && z - r <= m_fHalfHeight && y - r <= 0.0f)) return false;
  // A sphere of radius 0 touches only on the plane itself (no angle to take).
  const float k = r > 0.0f ? r * std::cos(std::fabs(y - r) / r) : 0.0f;
  return x - k <= m_fHalfWidth && y - k <= m_fHalfHeight;
}

void QXOcclusionPlane::CopyMembers(QXOcclusionPlane* clone, NiCloningProcess& process) {
  QXOcclusionShape::CopyMembers(clone, process);
  // Besides the base members only the size is carried over. Links, side state, usage counters and
  // the always-behind flag are left as the clone has them, so cloning adds no counts on
  // neighbouring planes.
  clone->m_fHalfWidth = m_fHalfWidth;
  clone->m_fHalfHeight = m_fHalfHeight;
}

NiObject* QXOcclusionPlane::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXOcclusionPlane;
  CopyMembers(clone, process);
  return clone;
}

void QXOcclusionPlane::BuildDebugGeometry(const NiPoint3& /*viewpoint*/, NiLines& lines, NiTriShape& triangles,
                                          const NiColorA& colour, bool selected) {
  UpdateCorners();
  const NiPoint3* c = m_akCorners;
  NiPoint3 points[16];
  NiColorA colours[16];
  uint8_t flags[16] = {};
  // The order follows the edge flags, so line k can take its colour from m_aucEdgeOutside[k].
  const NiPoint3 edges[4][2] = {{c[0], c[1]}, {c[3], c[2]}, {c[0], c[3]}, {c[2], c[1]}};
  for (uint32_t k = 0; k < 4; ++k) {
    NiColorA lineColour(0.7f, 0.15f, 0.15f, colour.a);
    if (m_uiState == STATE_ACTIVE) {
      lineColour = m_aucEdgeOutside[k] ? NiColorA(1.0f, 1.0f, 0.1f, colour.a) : NiColorA(0.1f, 1.0f, 0.1f, colour.a);
    }
    points[2 * k] = edges[k][0];
    points[2 * k + 1] = edges[k][1];
    colours[2 * k] = colours[2 * k + 1] = lineColour;
    flags[2 * k] = 1;
  }
  if (IsPortal()) {
    const NiPoint3 row(m_kRotation.GetEntry(1, 0), m_kRotation.GetEntry(1, 1), m_kRotation.GetEntry(1, 2));
    const NiColorA crossColour(colour.a, colour.a, colour.a, 1.0f);
    const NiPoint3 through[2] = {c[0], c[3]};
    for (uint32_t k = 0; k < 2; ++k) {
      // Portal lines take points 8 to 11 and reach 30 units either way from c0 and c3. The flags
      // of points 12 to 15 stay 0.
      points[8 + 2 * k] = through[k] + row * 30.0f;
      points[9 + 2 * k] = through[k] - row * 30.0f;
      colours[8 + 2 * k] = colours[9 + 2 * k] = crossColour;
      flags[8 + 2 * k] = 1;
    }
  }
  SetDebugLineData(lines, 16, points, colours, flags);

  // Two triangles of the rectangle; the other eight slots stay degenerate.
  NiPoint3 vertices[30];
  NiColorA faceColours[30];
  const NiColorA face(colour.r, colour.g, colour.b, selected ? 0.2f : 0.1f);
  const NiPoint3 rectangle[6] = {c[0], c[1], c[2], c[2], c[3], c[0]};
  uint16_t indices[30] = {};
  for (uint16_t i = 0; i < 30; ++i) {
    vertices[i] = i < 6 ? rectangle[i] : c[0];
    faceColours[i] = face;
    // Indices from 6 on keep the value 0, so each of those triangles is vertex 0 three times and
    // covers no area.
    if (i < 6) indices[i] = i;
  }
  SetDebugTriangleData(triangles, 30, vertices, faceColours, 10, indices);
}
