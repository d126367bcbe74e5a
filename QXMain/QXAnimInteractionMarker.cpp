/*
 * Streams a position and a heading after the base-class data, in the same order on load and save.
 * Loading passes the heading through NormaliseHeading, while SaveBinary writes the held value
 * unchanged.
 */
#include "QXMain/QXAnimInteractionMarker.h"

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI QXAnimInteractionMarker::ms_RTTI("QXAnimInteractionMarker", &NiExtraData::ms_RTTI);

const NiFixedString& QXAnimInteractionMarker::GetDefaultName() {
  static const NiFixedString name("INT");
  return name;
}

namespace {

constexpr double kTwoPi = 6.283185307179586;

}  // namespace

NiObject* QXAnimInteractionMarker::CreateObject() {
  auto* marker = new QXAnimInteractionMarker;
  marker->SetName(NiFixedString());
  return marker;
}

QXAnimInteractionMarker::QXAnimInteractionMarker() : NiExtraData(GetDefaultName()) {}

// A stored 63536 reads as -2000, that is -2.0 radians; one turn added gives 4.283, returned as
// 4283. Values up to 32767 come back untouched.
uint16_t QXAnimInteractionMarker::NormaliseHeading(uint16_t stored) {
  const int16_t value = static_cast<int16_t>(stored);
  if (value >= 0) return stored;
  double heading = value / 1000.0;
  while (heading < 0.0) heading += kTwoPi;
  while (heading >= kTwoPi) heading -= kTwoPi;
  return static_cast<uint16_t>(heading * 1000.0);
}

void QXAnimInteractionMarker::LoadBinary(NiStream& stream) {
  NiExtraData::LoadBinary(stream);
  stream.Read(m_kPosition);
  uint16_t heading = 0;
  stream.Read(heading);
  m_usHeading = NormaliseHeading(heading);
}

// The marker's own fields hold no object pointers, so it has none to resolve.
void QXAnimInteractionMarker::LinkObject(NiStream&) {}

void QXAnimInteractionMarker::SaveBinary(NiStream& stream) {
  NiExtraData::SaveBinary(stream);
  stream.Write(m_kPosition);
  stream.Write(m_usHeading);
}

void QXAnimInteractionMarker::GetViewerStrings(NiViewerStringsArray* strings) {
  NiExtraData::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(ms_RTTI.GetName());
  strings->push_back(NiGetViewerString(" Pos", m_kPosition));
  strings->push_back(NiGetViewerString(" Heading", m_usHeading / 1000.0f));
}

// Because the object is shared, a later SetHeading or SetPosition shows in each clone too.
NiObject* QXAnimInteractionMarker::CreateClone(NiCloningProcess&) { return this; }
