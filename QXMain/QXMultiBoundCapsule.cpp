/*
 * Streams, compares, clones and describes a capsule's two end points and radius, while the spatial
 * queries share one report helper and return a fixed negative answer without doing any geometry.
 * Load, save, compare and clone each let the base class go first and then handle the same three
 * fields, so a new field has to be added to all four.
 */
#include "QXMain/QXMultiBoundCapsule.h"

#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/QXAssert.h"

const NiRTTI QXMultiBoundCapsule::ms_RTTI("QXMultiBoundCapsule", &QXMultiBoundShape::ms_RTTI);

NiObject* QXMultiBoundCapsule::CreateObject() { return new QXMultiBoundCapsule; }

void QXMultiBoundCapsule::ReportUnimplemented() {
  ReportAssertionFailure("QXMultiBoundCapsule", __LINE__,
                         "Warning : attempting to use QXMultiBoundCapsule which is unimplemented.");
}

uint32_t QXMultiBoundCapsule::ContainsShape(const QXMultiBoundShape&) const {
  ReportUnimplemented();
  return OUTSIDE;
}

uint32_t QXMultiBoundCapsule::TestSphere(const NiBound&) const {
  ReportUnimplemented();
  return OUTSIDE;
}

bool QXMultiBoundCapsule::WithinFrustum(const NiFrustumPlanes&) const {
  ReportUnimplemented();
  return false;
}

bool QXMultiBoundCapsule::CompletelyWithin(const NiFrustumPlanes&) const {
  ReportUnimplemented();
  return false;
}

// QXMultiBoundNode::UpdateWorldBound, for one, is left with the default-constructed bound it
// passed in.
void QXMultiBoundCapsule::GetBound(NiBound&) const { ReportUnimplemented(); }

void QXMultiBoundCapsule::LoadBinary(NiStream& stream) {
  QXMultiBoundShape::LoadBinary(stream);
  // Values are matched by position alone, so this order must stay the same as in SaveBinary.
  stream.Read(m_kPointA);
  stream.Read(m_kPointB);
  stream.Read(m_fRadius);
}

void QXMultiBoundCapsule::SaveBinary(NiStream& stream) {
  QXMultiBoundShape::SaveBinary(stream);
  stream.Write(m_kPointA);
  stream.Write(m_kPointB);
  stream.Write(m_fRadius);
}

bool QXMultiBoundCapsule::IsEqual(NiObject* other) {
  if (!QXMultiBoundShape::IsEqual(other)) return false;
  auto* capsule = static_cast<QXMultiBoundCapsule*>(other);
  // The comparison is exact, with no tolerance on the radius.
  return m_kPointA == capsule->m_kPointA && m_kPointB == capsule->m_kPointB && m_fRadius == capsule->m_fRadius;
}

void QXMultiBoundCapsule::GetViewerStrings(NiViewerStringsArray* strings) {
  QXMultiBoundShape::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back("QXMultiBoundCapsule");
  strings->push_back(PointString("PointA", m_kPointA));
  strings->push_back(PointString("PointB", m_kPointB));
  strings->push_back(NiGetViewerString("范围", m_fRadius));
}

NiObject* QXMultiBoundCapsule::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXMultiBoundCapsule;
  // The inherited CopyMembers knows nothing of the capsule's own fields, so they are copied by
  // hand below.
  CopyMembers(clone, process);
  clone->m_kPointA = m_kPointA;
  clone->m_kPointB = m_kPointB;
  clone->m_fRadius = m_fRadius;
  return clone;
}
