/*
 * Tests a sphere against bounds, frustum planes and other shapes by comparing centre distances
 * with radii. Plane distances are positive on the inner side, and the two frustum tests use that
 * sign in opposite ways: one looks for a plane the sphere is wholly outside of, the other collects
 * the planes it is wholly inside of.
 */
#include "QXMain/QXMultiBoundSphere.h"

#include "Platform/Gamebryo/NiStream.h"
#include "QXMain/QXMultiBoundAABB.h"

const NiRTTI QXMultiBoundSphere::ms_RTTI("QXMultiBoundSphere", &QXMultiBoundShape::ms_RTTI);

NiObject* QXMultiBoundSphere::CreateObject() { return new QXMultiBoundSphere; }

// With radius 10 and a bound of radius 2, a centre distance of 8 gives INSIDE, 12 gives INTERSECTS
// and 12.5 gives OUTSIDE.
uint32_t QXMultiBoundSphere::TestSphere(const NiBound& bound) const {
  const float t = (bound.GetCenter() - m_kCenter).Length();
  if (t - (m_fRadius - bound.GetRadius()) <= 0.0f) return INSIDE;
  if (t - (m_fRadius + bound.GetRadius()) <= 0.0f) return INTERSECTS;
  return OUTSIDE;
}

bool QXMultiBoundSphere::WithinFrustum(const NiFrustumPlanes& planes) const {
  for (uint32_t plane = 0; plane < NiFrustumPlanes::MAX_PLANES; ++plane) {
    // A sphere of radius 5 whose centre is 5 behind a plane only touches it and is already
    // rejected.
    if (planes.IsPlaneActive(plane) && -m_fRadius >= planes.GetPlane(plane).Distance(m_kCenter)) return false;
  }
  return true;
}

uint32_t QXMultiBoundSphere::GetPlanesWhollyInside(const NiFrustumPlanes& planes) const {
  uint32_t inside = 0;
  for (uint32_t plane = 0; plane < NiFrustumPlanes::MAX_PLANES; ++plane) {
    if (planes.IsPlaneActive(plane) && planes.GetPlane(plane).Distance(m_kCenter) >= m_fRadius) inside |= 1u << plane;
  }
  return inside;
}

bool QXMultiBoundSphere::CompletelyWithin(const NiFrustumPlanes& planes) const {
  // Both sides hold active planes only, so with no active plane 0 equals 0 and the answer is true.
  return GetPlanesWhollyInside(planes) == (planes.GetActivePlaneState() & NiFrustumPlanes::ALL_PLANES_SET);
}

uint32_t QXMultiBoundSphere::ContainsShape(const QXMultiBoundShape& other) const {
  switch (other.GetType()) {
    case TYPE_OBB:
    case TYPE_AABB: {
      const auto& box = static_cast<const QXMultiBoundAABB&>(other);
      for (uint32_t i = 0; i < 8; ++i) {
        // A sphere is convex, so a box with all eight corners inside is inside as a whole; a
        // corner exactly on the surface passes.
        if ((m_kCenter - box.GetCorner(i)).SqrLength() > m_fRadius * m_fRadius) return OUTSIDE;
      }
      return INSIDE;
    }
    case TYPE_SPHERE: {
      const auto& sphere = static_cast<const QXMultiBoundSphere&>(other);
      return sphere.m_fRadius + (sphere.m_kCenter - m_kCenter).Length() - m_fRadius <= 0.0f ? INSIDE : OUTSIDE;
    }
    default:
      return OUTSIDE;
  }
}

bool QXMultiBoundSphere::Transform(const NiTransform& transform) {
  SetCenter(transform * m_kCenter);
  // Rotation leaves a sphere unchanged and the scale is a single factor, so the result is exact.
  m_fRadius *= transform.m_fScale;
  return true;
}

void QXMultiBoundSphere::LoadBinary(NiStream& stream) {
  QXMultiBoundShape::LoadBinary(stream);
  stream.Read(m_kCenter);
  stream.Read(m_fRadius);
}

void QXMultiBoundSphere::SaveBinary(NiStream& stream) {
  // The write order must match the read order of LoadBinary.
  QXMultiBoundShape::SaveBinary(stream);
  stream.Write(m_kCenter);
  stream.Write(m_fRadius);
}

bool QXMultiBoundSphere::IsEqual(NiObject* other) {
  if (!QXMultiBoundShape::IsEqual(other)) return false;
  auto* sphere = static_cast<QXMultiBoundSphere*>(other);
  return m_kCenter == sphere->m_kCenter && m_fRadius == sphere->m_fRadius;
}

void QXMultiBoundSphere::GetViewerStrings(NiViewerStringsArray* strings) {
  QXMultiBoundShape::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(Header("QXMultiBoundSphere"));
  strings->push_back(PointString("Center", m_kCenter));
  strings->push_back(NiGetViewerString("范围", m_fRadius));
}

NiObject* QXMultiBoundSphere::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXMultiBoundSphere;
  // This carries the cached culling result over too, so the clone does not start as CULL_UNTESTED
  // if the source was tested.
  CopyMembers(clone, process);
  clone->m_kCenter = m_kCenter;
  clone->m_fRadius = m_fRadius;
  return clone;
}
