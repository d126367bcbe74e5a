/*
 * Streams, links, compares and clones the holder, and forwards point queries to its shape. Loading
 * runs in two passes: LoadBinary consumes the shape's link ID, and LinkObject later resolves it to
 * a counted pointer.
 */
#include "QXMain/QXMultiBound.h"

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI QXMultiBound::ms_RTTI("QXMultiBound", &NiObject::ms_RTTI);

NiObject* QXMultiBound::CreateObject() { return new QXMultiBound; }

QXMultiBound::~QXMultiBound() { m_spShape = nullptr; }

bool QXMultiBound::ContainsPoint(const NiPoint3& point) const { return m_spShape && m_spShape->ContainsPoint(point); }

void QXMultiBound::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  // The stream keeps the ID for LinkObject, so link reads and look-ups must stay in the same
  // order.
  stream.ReadLinkID();  // shape
}

void QXMultiBound::LinkObject(NiStream& stream) {
  NiObject::LinkObject(stream);
  m_spShape = stream.GetObjectFromLinkIDAs<QXMultiBoundShape>();
}

bool QXMultiBound::RegisterStreamables(NiStream& stream) {
  // False from the base ends the walk before the shape is visited.
  if (!NiObject::RegisterStreamables(stream)) return false;
  if (m_spShape) m_spShape->RegisterStreamables(stream);
  return true;
}

void QXMultiBound::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  stream.SaveLinkID(m_spShape);
}

bool QXMultiBound::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  // A clone with its own copy of the shape therefore compares unequal to its source.
  return m_spShape == static_cast<QXMultiBound*>(other)->m_spShape;
}

void QXMultiBound::GetViewerStrings(NiViewerStringsArray* strings) {
  NiObject::GetViewerStrings(strings);
  if (strings) strings->push_back(NiFormatViewerString("--- %s ---", ms_RTTI.GetName()));
}

NiObject* QXMultiBound::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXMultiBound;
  CopyMembers(clone, process);
  if (m_spShape) clone->m_spShape = static_cast<QXMultiBoundShape*>(m_spShape->CreateClone(process));
  return clone;
}
