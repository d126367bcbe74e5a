/*
 * Adds a rotation to the axis-aligned box and answers queries by moving the question into the
 * box's own frame, where the box is axis-aligned again. Each query first looks at
 * m_bEffectivelyAABB and, if it is set, hands over to the base class. That flag is derived from
 * m_kAxis, so whatever changes the axis must refresh it too, as SetAxis, Transform and LoadBinary
 * do.
 */
#include "QXMain/QXMultiBoundOBB.h"

#include <cmath>
#include <cstdio>

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI QXMultiBoundOBB::ms_RTTI("QXMultiBoundOBB", &QXMultiBoundAABB::ms_RTTI);

NiObject* QXMultiBoundOBB::CreateObject() { return new QXMultiBoundOBB; }

QXMultiBoundOBB::QXMultiBoundOBB(const NiPoint3& center, const NiPoint3& halfExtents, const NiMatrix3& axis)
    : QXMultiBoundAABB(center, halfExtents) {
  SetAxis(axis);
}

void QXMultiBoundOBB::SetAxis(const NiMatrix3& axis) {
  m_kAxis = axis;
  // The half extents are left as they are; only Transform adjusts them.
  m_bEffectivelyAABB = IsAxisAlignedRotation(axis);
}

NiPoint3 QXMultiBoundOBB::GetCorner(uint32_t index) const {
  if (m_bEffectivelyAABB) return QXMultiBoundAABB::GetCorner(index);
  const float sx = index < 4 ? 1.0f : -1.0f;
  const float sy = (index == 0 || index == 1 || index == 4 || index == 5) ? 1.0f : -1.0f;
  const float sz = (index % 2 == 0) ? 1.0f : -1.0f;
  auto column = [&](int k) { return NiPoint3(m_kAxis.GetEntry(0, k), m_kAxis.GetEntry(1, k), m_kAxis.GetEntry(2, k)); };
  // Walks from the centre along each axis column by the signed half extent. Example: turned 45
  // degrees about z with half extents (2,1,1) and centre 0, corner 0 is (1.41 - 0.71, 1.41 + 0.71,
  // 1) = (0.71, 2.12, 1).
  return m_kCenter + column(0) * (sx * m_kHalfExtents.x) + column(1) * (sy * m_kHalfExtents.y) +
         column(2) * (sz * m_kHalfExtents.z);
}

NiPoint3 QXMultiBoundOBB::ToLocal(const NiPoint3& point) const {
  const NiPoint3 offset = point - m_kCenter;
  // Each component is the dot product with one column, that is, a multiplication by the transpose,
  // which undoes a rotation. For a box turned 45 degrees about z, the offset (1,1,0) becomes
  // (1.41,0,0).
  return {m_kAxis.GetEntry(0, 0) * offset.x + m_kAxis.GetEntry(1, 0) * offset.y + m_kAxis.GetEntry(2, 0) * offset.z,
          m_kAxis.GetEntry(0, 1) * offset.x + m_kAxis.GetEntry(1, 1) * offset.y + m_kAxis.GetEntry(2, 1) * offset.z,
          m_kAxis.GetEntry(0, 2) * offset.x + m_kAxis.GetEntry(1, 2) * offset.y + m_kAxis.GetEntry(2, 2) * offset.z};
}

uint32_t QXMultiBoundOBB::TestSphere(const NiBound& bound) const {
  if (m_bEffectivelyAABB) return QXMultiBoundAABB::TestSphere(bound);
  // The sphere in the box's frame is tested as against an axis-aligned box at the origin.
  QXMultiBoundAABB local(NiPoint3::ZERO, m_kHalfExtents);
  // The radius needs no conversion because a rotation keeps lengths.
  return local.TestSphere(NiBound(ToLocal(bound.GetCenter()), bound.GetRadius()));
}

uint32_t QXMultiBoundOBB::GetPlanesWhollyInside(const NiFrustumPlanes& planes) const {
  if (m_bEffectivelyAABB) return QXMultiBoundAABB::GetPlanesWhollyInside(planes);
  uint32_t inside = 0;
  for (uint32_t plane = 0; plane < NiFrustumPlanes::MAX_PLANES; ++plane) {
    if (!planes.IsPlaneActive(plane)) continue;
    bool allCorners = true;
    // A box is convex, so eight corners on the inner side put the whole box there. A corner
    // exactly on the plane counts as inside, and the first one outside ends the loop.
    for (uint32_t i = 0; i < 8 && allCorners; ++i) allCorners = planes.GetPlane(plane).Distance(GetCorner(i)) >= 0.0f;
    // Bit n stands for plane n: planes 0 and 3 give 1 + 8 = 9. Inactive planes leave their bit
    // clear.
    if (allCorners) inside |= 1u << plane;
  }
  return inside;
}

bool QXMultiBoundOBB::ContainsPoint(const NiPoint3& point) const {
  if (m_bEffectivelyAABB) return QXMultiBoundAABB::ContainsPoint(point);
  const NiPoint3 q = ToLocal(point);
  // Points up to 0.01 beyond a face still count: a half extent of 5 accepts 5.01.
  return std::fabs(q.x) - m_kHalfExtents.x <= 0.01f && std::fabs(q.y) - m_kHalfExtents.y <= 0.01f &&
         std::fabs(q.z) - m_kHalfExtents.z <= 0.01f;
}

uint32_t QXMultiBoundOBB::ContainsShape(const QXMultiBoundShape& other) const {
  if (m_bEffectivelyAABB) return QXMultiBoundAABB::ContainsShape(other);
  switch (other.GetType()) {
    case TYPE_OBB:
    case TYPE_AABB: {
      const auto& box = static_cast<const QXMultiBoundAABB&>(other);
      // The other box must fit completely, without the tolerance ContainsPoint allows. A partial
      // overlap returns OUTSIDE, not INTERSECTS. GetCorner is virtual, so an oriented box supplies
      // its turned corners.
      for (uint32_t i = 0; i < 8; ++i) {
        const NiPoint3 q = ToLocal(box.GetCorner(i));
        if (std::fabs(q.x) - m_kHalfExtents.x > 0.0f || std::fabs(q.y) - m_kHalfExtents.y > 0.0f ||
            std::fabs(q.z) - m_kHalfExtents.z > 0.0f) {
          return OUTSIDE;
        }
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

bool QXMultiBoundOBB::Transform(const NiTransform& transform) {
  SetCenter(transform * m_kCenter);
  m_kHalfExtents = m_kHalfExtents * transform.m_fScale;
  // The new rotation multiplies from the left because the columns are world-space directions.
  m_kAxis = transform.m_Rotate * m_kAxis;
  const bool aligned = IsAxisAlignedRotation(m_kAxis);
  // In the aligned state the extents are read along the world axes, so a quarter turn must swap
  // them: (3,1,1) turned 90 degrees about z becomes (1,3,1). The test needs the old flag, hence
  // the assignment only afterwards.
  if (m_bEffectivelyAABB && aligned) m_kHalfExtents = RotatedExtents(transform.m_Rotate, m_kHalfExtents);
  m_bEffectivelyAABB = aligned;
  return true;
}

void QXMultiBoundOBB::LoadBinary(NiStream& stream) {
  QXMultiBoundAABB::LoadBinary(stream);
  stream.Read(m_kAxis);
  // The flag is not stored in the stream and has to be rebuilt from the axis.
  m_bEffectivelyAABB = IsAxisAlignedRotation(m_kAxis);
}

void QXMultiBoundOBB::SaveBinary(NiStream& stream) {
  QXMultiBoundAABB::SaveBinary(stream);
  stream.Write(m_kAxis);
}

bool QXMultiBoundOBB::IsEqual(NiObject* other) {
  return QXMultiBoundAABB::IsEqual(other) && m_kAxis == static_cast<QXMultiBoundOBB*>(other)->m_kAxis;
}

void QXMultiBoundOBB::GetViewerStrings(NiViewerStringsArray* strings) {
  QXMultiBoundAABB::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(Header("QXMultiBoundOBB"));
  char text[256];
  std::snprintf(text, sizeof(text), "Axis = (%g,%g,%g) (%g,%g,%g) (%g,%g,%g)",
                static_cast<double>(m_kAxis.GetEntry(0, 0)), static_cast<double>(m_kAxis.GetEntry(0, 1)),
                static_cast<double>(m_kAxis.GetEntry(0, 2)), static_cast<double>(m_kAxis.GetEntry(1, 0)),
                static_cast<double>(m_kAxis.GetEntry(1, 1)), static_cast<double>(m_kAxis.GetEntry(1, 2)),
                static_cast<double>(m_kAxis.GetEntry(2, 0)), static_cast<double>(m_kAxis.GetEntry(2, 1)),
                static_cast<double>(m_kAxis.GetEntry(2, 2)));
  strings->push_back(text);
  strings->push_back(m_bEffectivelyAABB ? "effectively aabb = true" : "effectively aabb = false");
}

NiObject* QXMultiBoundOBB::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXMultiBoundOBB;
  CopyMembers(clone, process);
  clone->m_kAxis = m_kAxis;
  // Copied directly, since the clone's axis is assigned without SetAxis.
  clone->m_bEffectivelyAABB = m_bEffectivelyAABB;
  return clone;
}
