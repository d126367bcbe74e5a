/*
 * Reads, writes, compares and lists a box held as centre and half extents, each step running the
 * NiExtraData part first. Load and save must keep the same field order, centre then extents, or
 * the stream goes out of step.
 */
#include "QXMain/QXBound.h"

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI QXBound::ms_RTTI("QXBound", &NiExtraData::ms_RTTI);

const NiFixedString& QXBound::GetDefaultName() {
  static const NiFixedString name("BBX");
  return name;
}

NiObject* QXBound::CreateObject() {
  auto* bound = new QXBound;
  bound->SetName(NiFixedString());
  return bound;
}

QXBound::QXBound() : NiExtraData(GetDefaultName()) {}

void QXBound::LoadBinary(NiStream& stream) {
  NiExtraData::LoadBinary(stream);
  stream.Read(m_kCenter);
  stream.Read(m_kExtents);
}

void QXBound::SaveBinary(NiStream& stream) {
  NiExtraData::SaveBinary(stream);
  stream.Write(m_kCenter);
  stream.Write(m_kExtents);
}

bool QXBound::IsEqual(NiObject* other) {
  if (!NiExtraData::IsEqual(other)) return false;
  auto* typed = static_cast<QXBound*>(other);
  return m_kCenter == typed->m_kCenter && m_kExtents == typed->m_kExtents;
}

void QXBound::GetViewerStrings(NiViewerStringsArray* strings) {
  NiExtraData::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(std::string(ms_RTTI.GetName()));
  strings->push_back(NiGetViewerString("Center", m_kCenter));
  strings->push_back(NiGetViewerString("Extents", m_kExtents));
}

NiObject* QXBound::CreateClone(NiCloningProcess& process) {
  // Entering the object as its own copy makes a lookup in the clone map give the shared one, so a
  // later change to the box also shows in the other models holding it.
  process.m_kCloneMap[this] = this;
  return this;
}
