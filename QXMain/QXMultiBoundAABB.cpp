/*
 * Answers sphere, frustum, point and shape queries for a box kept as a centre and half extents,
 * and also transforms, streams, clones and draws it. GetCorner fixes a corner numbering on which
 * the frustum test and the debug mesh tables depend. The sphere and shape tests grade their answer
 * as OUTSIDE, INTERSECTS or INSIDE, while the frustum tests look only at planes marked active.
 * Transform changes the box in place, and its result tells whether the extents were rotated too.
 */
#include "QXMain/QXMultiBoundAABB.h"

#include <cmath>

#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXMain/QXDebugGeometry.h"
#include "QXMain/QXMultiBoundOBB.h"

const NiRTTI QXMultiBoundAABB::ms_RTTI("QXMultiBoundAABB", &QXMultiBoundShape::ms_RTTI);

NiObject* QXMultiBoundAABB::CreateObject() { return new QXMultiBoundAABB; }

// The index works as three sign bits, where a clear bit means the positive side: 4 for x, 2 for y,
// 1 for z. Corner 0 is (+, +, +), corner 5 is (-, +, -) and corner 7 is (-, -, -). Renumbering
// would break the flat-box shortcut in CornersWithinFrustum and the tables in BuildDebugGeometry.
NiPoint3 QXMultiBoundAABB::GetCorner(uint32_t index) const {
  const float sx = index < 4 ? 1.0f : -1.0f;
  const float sy = (index == 0 || index == 1 || index == 4 || index == 5) ? 1.0f : -1.0f;
  const float sz = (index % 2 == 0) ? 1.0f : -1.0f;
  return m_kCenter + NiPoint3(sx * m_kHalfExtents.x, sy * m_kHalfExtents.y, sz * m_kHalfExtents.z);
}

// Tests each axis alone, so the sphere counts as a cube of half size r. With extent 5 and r 2, a
// centre distance of 3 is still inside, 7 still touches and 8 is OUTSIDE. One axis that only
// touches lowers the result to INTERSECTS, and a sphere wider than the box on some axis can't be
// INSIDE.
uint32_t QXMultiBoundAABB::TestSphere(const NiBound& bound) const {
  const NiPoint3& p = bound.GetCenter();
  const float r = bound.GetRadius();
  const float distance[3] = {std::fabs(p.x - m_kCenter.x), std::fabs(p.y - m_kCenter.y), std::fabs(p.z - m_kCenter.z)};
  const float extent[3] = {m_kHalfExtents.x, m_kHalfExtents.y, m_kHalfExtents.z};
  bool allInside = true;
  for (int k = 0; k < 3; ++k) {
    const bool inside = distance[k] - (extent[k] - r) <= 0.0f;
    const bool touching = distance[k] - (extent[k] + r) <= 0.0f;
    if (!inside && !touching) return OUTSIDE;
    allInside = allInside && inside;
  }
  return allInside ? INSIDE : INTERSECTS;
}

bool QXMultiBoundAABB::CornersWithinFrustum(const NiFrustumPlanes& planes) const {
  // With no active plane there is nothing to reject the box.
  if (!planes.IsAnyPlaneActive()) return true;
  // A flat box's even corners coincide with its odd ones.
  const bool flat = m_kHalfExtents.z == 0.0f;
  NiPoint3 corners[8];
  for (uint32_t i = 0; i < 8; ++i) corners[i] = GetCorner(i);
  // The box is rejected only when one plane has all tested corners behind it. True thus means "not
  // rejected": a box beyond a frustum corner can still pass if no single plane separates it.
  for (uint32_t plane = 0; plane < NiFrustumPlanes::MAX_PLANES; ++plane) {
    if (!planes.IsPlaneActive(plane)) continue;
    bool allOutside = true;
    // A flat box visits corners 1, 3, 5 and 7 only. The loop ends at the first corner on or in
    // front of the plane.
    for (uint32_t i = flat ? 1 : 0; i < 8 && allOutside; i += flat ? 2 : 1) {
      if (planes.GetPlane(plane).Distance(corners[i]) >= 0.0f) allOutside = false;
    }
    if (allOutside) return false;
  }
  return true;
}

bool QXMultiBoundAABB::WithinFrustum(const NiFrustumPlanes& planes) const { return CornersWithinFrustum(planes); }

// Returns a mask with bit i set when the whole box is on the inner side of active plane i;
// inactive planes leave their bit clear.
uint32_t QXMultiBoundAABB::GetPlanesWhollyInside(const NiFrustumPlanes& planes) const {
  uint32_t inside = 0;
  for (uint32_t plane = 0; plane < NiFrustumPlanes::MAX_PLANES; ++plane) {
    if (!planes.IsPlaneActive(plane)) continue;
    const NiPlane& p = planes.GetPlane(plane);
    const NiPoint3& n = p.GetNormal();
    // The box's nearest point to the plane is its centre less its extent along the normal.
    const float r = m_kHalfExtents.x * std::fabs(n.x) + m_kHalfExtents.y * std::fabs(n.y) +
                    m_kHalfExtents.z * std::fabs(n.z);
    // Touching counts as inside: with normal (1, 0, 0), constant 2, centre x 5 and half extent 3,
    // the nearest point is at 2 and the bit is set.
    if (n.Dot(m_kCenter) - r >= p.GetConstant()) inside |= 1u << plane;
  }
  return inside;
}

bool QXMultiBoundAABB::CompletelyWithin(const NiFrustumPlanes& planes) const {
  // The mask drops any state bits that don't stand for a plane. With no active planes both sides
  // are 0 and the answer is true.
  return GetPlanesWhollyInside(planes) == (planes.GetActivePlaneState() & NiFrustumPlanes::ALL_PLANES_SET);
}

// Each axis has a slack of 0.01, so for half extent 1 an offset of 1.005 is in and 1.02 is out.
bool QXMultiBoundAABB::ContainsPoint(const NiPoint3& point) const {
  return std::fabs(point.x - m_kCenter.x) - m_kHalfExtents.x <= 0.01f &&
         std::fabs(point.y - m_kCenter.y) - m_kHalfExtents.y <= 0.01f &&
         std::fabs(point.z - m_kCenter.z) - m_kHalfExtents.z <= 0.01f;
}

uint32_t QXMultiBoundAABB::ContainsShape(const QXMultiBoundShape& other) const {
  switch (other.GetType()) {
    case TYPE_OBB:
    case TYPE_AABB: {
      const auto& box = static_cast<const QXMultiBoundAABB&>(other);
      // A box is convex, so having all its corners inside is enough. This branch answers only
      // INSIDE or OUTSIDE.
      if (!box.IsAxisAligned()) {
        if (!ContainsPoint(box.GetCenter())) return OUTSIDE;
        for (uint32_t i = 0; i < 8; ++i) {
          if (!ContainsPoint(box.GetCorner(i))) return OUTSIDE;
        }
        return INSIDE;
      }
      const NiPoint3& c2 = box.GetCenter();
      const NiPoint3& e2 = box.GetHalfExtents();
      // d is the centre distance less this box's half extent. On one axis with centres 3 apart and
      // half extents 4 and 2, d is -1: that passes d <= 2, so they overlap, but fails d <= -2,
      // giving INTERSECTS. With a second half extent of 1, -1 <= -1 holds and that axis is
      // contained.
      const float d[3] = {std::fabs(m_kCenter.x - c2.x) - m_kHalfExtents.x, std::fabs(m_kCenter.y - c2.y) - m_kHalfExtents.y,
                          std::fabs(m_kCenter.z - c2.z) - m_kHalfExtents.z};
      const float e[3] = {e2.x, e2.y, e2.z};
      for (int k = 0; k < 3; ++k) {
        // Written as a negated comparison so that a NaN also ends as OUTSIDE.
        if (!(d[k] <= e[k])) return OUTSIDE;
      }
      for (int k = 0; k < 3; ++k) {
        if (!(d[k] <= -e[k])) return INTERSECTS;
      }
      return INSIDE;
    }
    case TYPE_SPHERE: {
      NiBound bound;
      other.GetBound(bound);
      return TestSphere(bound);
    }
    default:
      return OUTSIDE;
  }
}

bool QXMultiBoundAABB::IsAxisAlignedRotation(const NiMatrix3& rotation) {
  for (int column = 0; column < 3; ++column) {
    const float sum = rotation.GetEntry(0, column) + rotation.GetEntry(1, column) + rotation.GetEntry(2, column);
    if (!(std::fabs(sum - 1.0f) <= 0.001f || std::fabs(sum + 1.0f) <= 0.001f)) return false;
  }
  return true;
}

// Suits rotations that map axes onto axes: a quarter turn about z takes (1, 2, 3) to (-2, 1, 3),
// and dropping the signs gives (2, 1, 3).
NiPoint3 QXMultiBoundAABB::RotatedExtents(const NiMatrix3& rotation, const NiPoint3& extents) {
  NiPoint3 rotated = rotation * extents;
  return {std::fabs(rotated.x), std::fabs(rotated.y), std::fabs(rotated.z)};
}

// On false the centre has already moved and the extents are already scaled; only their rotation is
// left out.
bool QXMultiBoundAABB::Transform(const NiTransform& transform) {
  SetCenter(transform * m_kCenter);
  m_kHalfExtents = m_kHalfExtents * transform.m_fScale;
  if (!IsAxisAlignedRotation(transform.m_Rotate)) return false;
  m_kHalfExtents = RotatedExtents(transform.m_Rotate, m_kHalfExtents);
  return true;
}

void QXMultiBoundAABB::LoadBinary(NiStream& stream) {
  QXMultiBoundShape::LoadBinary(stream);
  // Centre first, then half extents, matching the order in SaveBinary; change both together.
  stream.Read(m_kCenter);
  stream.Read(m_kHalfExtents);
}

void QXMultiBoundAABB::SaveBinary(NiStream& stream) {
  QXMultiBoundShape::SaveBinary(stream);
  stream.Write(m_kCenter);
  stream.Write(m_kHalfExtents);
}

bool QXMultiBoundAABB::IsEqual(NiObject* other) {
  if (!QXMultiBoundShape::IsEqual(other)) return false;
  auto* box = static_cast<QXMultiBoundAABB*>(other);
  return m_kCenter == box->m_kCenter && m_kHalfExtents == box->m_kHalfExtents;
}

void QXMultiBoundAABB::GetViewerStrings(NiViewerStringsArray* strings) {
  QXMultiBoundShape::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(Header("QXMultiBoundAABB"));
  strings->push_back(PointString("Center", m_kCenter));
  strings->push_back(PointString("Half Extents", m_kHalfExtents));
}

// Fills a clone that the caller has allocated, base members first.
void QXMultiBoundAABB::CopyMembers(QXMultiBoundAABB* clone, NiCloningProcess& process) {
  QXMultiBoundShape::CopyMembers(clone, process);
  clone->m_kCenter = m_kCenter;
  clone->m_kHalfExtents = m_kHalfExtents;
}

NiObject* QXMultiBoundAABB::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXMultiBoundAABB;
  CopyMembers(clone, process);
  return clone;
}

void QXMultiBoundAABB::BuildDebugGeometry(NiLines& lines, NiTriShape& triangles, const NiColorA& colour) {
  // Each edge joins two corners whose indices differ in a single bit, that is, along one axis.
  static constexpr uint8_t kEdges[12][2] = {{0, 1}, {0, 2}, {1, 3}, {2, 3}, {4, 5}, {4, 6},
                                            {5, 7}, {6, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  // Faces as quads in boundary order: +x, -x, +y, -y, +z, -z.
  static constexpr uint8_t kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                           {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  NiPoint3 corners[8];
  // Corners are kept relative to the centre because the translation set at the end adds it back.
  for (uint32_t i = 0; i < 8; ++i) corners[i] = GetCorner(i) - m_kCenter;

  NiPoint3 linePoints[24];
  NiColorA lineColours[24];
  uint8_t flags[24];
  for (uint32_t e = 0; e < 12; ++e) {
    linePoints[2 * e] = corners[kEdges[e][0]];
    linePoints[2 * e + 1] = corners[kEdges[e][1]];
    lineColours[2 * e] = lineColours[2 * e + 1] = NiColorA(1.0f, 1.0f, 1.0f, 1.0f);
    // The flag links a point to the next one, so 1 then 0 makes each pair a separate segment.
    flags[2 * e] = 1;
    flags[2 * e + 1] = 0;
  }
  SetDebugLineData(lines, 24, linePoints, lineColours, flags);

  NiPoint3 trianglePoints[36];
  NiColorA triangleColours[36];
  uint16_t indices[36];
  for (uint32_t f = 0; f < 6; ++f) {
    static constexpr uint8_t kQuadTriangles[6] = {0, 1, 2, 0, 2, 3};
    // Splits the quad along its first diagonal: face {0, 1, 3, 2} yields triangles 0, 1, 3 and 0,
    // 3, 2.
    for (uint32_t k = 0; k < 6; ++k) trianglePoints[6 * f + k] = corners[kFaces[f][kQuadTriangles[k]]];
  }
  // The triangles share no vertices, so the indices simply count up.
  for (uint16_t i = 0; i < 36; ++i) {
    triangleColours[i] = colour;
    indices[i] = i;
  }
  SetDebugTriangleData(triangles, 36, trianglePoints, triangleColours, 12, indices);
  lines.SetTranslate(m_kCenter);
  triangles.SetTranslate(m_kCenter);
}
