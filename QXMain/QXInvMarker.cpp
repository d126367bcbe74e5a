/*
 * Streams, lists and shares the marker: its block is the base's data, then three 16-bit rotations
 * and a float scale, and loading and saving must keep the same order.
 */
#include "QXMain/QXInvMarker.h"

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI QXInvMarker::ms_RTTI("QXInvMarker", &NiExtraData::ms_RTTI);

const NiFixedString& QXInvMarker::GetDefaultName() {
  static const NiFixedString name("INV");
  return name;
}

NiObject* QXInvMarker::CreateObject() {
  auto* marker = new QXInvMarker;
  // The constructor has set "INV"; an item made for loading starts without it.
  marker->SetName(NiFixedString());
  return marker;
}

QXInvMarker::QXInvMarker() : NiExtraData(GetDefaultName()) {}

void QXInvMarker::LoadBinary(NiStream& stream) {
  NiExtraData::LoadBinary(stream);
  // Read into a preset record, then taken over whole.
  uint16_t x = 0;
  uint16_t y = 0;
  uint16_t z = 0;
  float scale = 1.0f;
  stream.Read(x);
  stream.Read(y);
  stream.Read(z);
  stream.Read(scale);
  SetRotation(x, y, z);
  m_fScale = scale;
}

void QXInvMarker::LinkObject(NiStream&) {}

void QXInvMarker::SaveBinary(NiStream& stream) {
  NiExtraData::SaveBinary(stream);
  stream.Write(m_usRotationX);
  stream.Write(m_usRotationY);
  stream.Write(m_usRotationZ);
  stream.Write(m_fScale);
}

void QXInvMarker::GetViewerStrings(NiViewerStringsArray* strings) {
  NiExtraData::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(ms_RTTI.GetName());
  // Shown in radians: a stored 1571 is listed as 1.571.
  strings->push_back(NiGetViewerString(" X-Rotation", m_usRotationX / 1000.0f));
  strings->push_back(NiGetViewerString(" Y-Rotation", m_usRotationY / 1000.0f));
  strings->push_back(NiGetViewerString(" Z-Rotation", m_usRotationZ / 1000.0f));
  strings->push_back(NiGetViewerString(" Scale", m_fScale));
}

// A later change to the item therefore shows in each scene object that shares it.
NiObject* QXInvMarker::CreateClone(NiCloningProcess&) { return this; }
