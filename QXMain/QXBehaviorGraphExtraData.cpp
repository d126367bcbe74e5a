/*
 * Streams a behaviour graph path and a flag after the base-class data: the string first, then one
 * byte. For a save, RegisterStreamables hands the path to the stream before SaveBinary writes it,
 * so a new string field needs a line in both.
 */
#include "QXMain/QXBehaviorGraphExtraData.h"

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI QXBehaviorGraphExtraData::ms_RTTI("QXBehaviorGraphExtraData", &NiExtraData::ms_RTTI);

const NiFixedString& QXBehaviorGraphExtraData::GetDefaultName() {
  static const NiFixedString name("BGED");
  return name;
}

NiObject* QXBehaviorGraphExtraData::CreateObject() {
  auto* data = new QXBehaviorGraphExtraData;
  // Replaces the "BGED" set by the constructor, so an item made for a stream does not carry the
  // default name.
  data->SetName(NiFixedString());
  return data;
}

QXBehaviorGraphExtraData::QXBehaviorGraphExtraData() : NiExtraData(GetDefaultName()) {}

QXBehaviorGraphExtraData::~QXBehaviorGraphExtraData() { m_kBehaviorGraphFile = NiFixedString(); }

void QXBehaviorGraphExtraData::LoadBinary(NiStream& stream) {
  NiExtraData::LoadBinary(stream);
  stream.LoadFixedString(m_kBehaviorGraphFile);
  uint8_t controls = 0;
  stream.Read(controls);
  // Any nonzero byte counts as true, and saving writes only 0 or 1: a loaded 2 is saved as 1.
  m_bControlsBaseSkeleton = controls != 0;
}

bool QXBehaviorGraphExtraData::RegisterStreamables(NiStream& stream) {
  // When the base answers false, the path is not registered either.
  if (!NiExtraData::RegisterStreamables(stream)) return false;
  stream.RegisterFixedString(m_kBehaviorGraphFile);
  return true;
}

void QXBehaviorGraphExtraData::SaveBinary(NiStream& stream) {
  NiExtraData::SaveBinary(stream);
  stream.SaveFixedString(m_kBehaviorGraphFile);
  stream.Write(static_cast<uint8_t>(m_bControlsBaseSkeleton ? 1 : 0));
}

void QXBehaviorGraphExtraData::GetViewerStrings(NiViewerStringsArray* strings) {
  NiExtraData::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(NiFormatViewerString("--- %s ---", ms_RTTI.GetName()));
  // A null path gets its own line, since a null pointer must not reach %s.
  if (m_kBehaviorGraphFile.Exists()) {
    strings->push_back(NiFormatViewerString("%s = %s", " Behavior Graph Path", m_kBehaviorGraphFile.c_str()));
  } else {
    strings->push_back(NiFormatViewerString("%s = NULL", " Behavior Graph Path"));
  }
  strings->push_back(NiFormatViewerString("%s = %s", " Controls Base Skeleton", m_bControlsBaseSkeleton ? "YES" : "NO"));
}

NiObject* QXBehaviorGraphExtraData::CreateClone(NiCloningProcess&) { return this; }
