/*
 * Keeps one scale factor for each axis as extra data that can be streamed, compared and listed in
 * a viewer. Loading and saving handle the base part first and then x, y and z, an order both must
 * share.
 */
#include "QXMain/QXNonUniformScaleExtraData.h"

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI QXNonUniformScaleExtraData::ms_RTTI("QXNonUniformScaleExtraData", &NiExtraData::ms_RTTI);

const NiFixedString& QXNonUniformScaleExtraData::GetDefaultName() {
  static const NiFixedString name("QXNUScale");
  return name;
}

NiObject* QXNonUniformScaleExtraData::CreateObject() {
  auto* data = new QXNonUniformScaleExtraData;
  // The constructor has already set the default name; it is cleared so that the object starts
  // unnamed for the stream.
  data->SetName(NiFixedString());
  return data;
}

void QXNonUniformScaleExtraData::LoadBinary(NiStream& stream) {
  NiExtraData::LoadBinary(stream);
  stream.Read(m_kScale.x);
  stream.Read(m_kScale.y);
  stream.Read(m_kScale.z);
}

void QXNonUniformScaleExtraData::SaveBinary(NiStream& stream) {
  NiExtraData::SaveBinary(stream);
  stream.Write(m_kScale.x);
  stream.Write(m_kScale.y);
  stream.Write(m_kScale.z);
}

bool QXNonUniformScaleExtraData::IsEqual(NiObject* other) {
  // The exact kind makes the cast below valid; an object of a derived class counts as different.
  if (!NiExtraData::IsEqual(other) || !NiIsExactKindOf(&ms_RTTI, other)) return false;
  return m_kScale == static_cast<QXNonUniformScaleExtraData*>(other)->m_kScale;
}

void QXNonUniformScaleExtraData::GetViewerStrings(NiViewerStringsArray* strings) {
  NiExtraData::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back("--- QXNonUniformScaleExtraData ---");
  strings->push_back(NiGetViewerString(" X Scale", m_kScale.x));
  strings->push_back(NiGetViewerString(" Y Scale", m_kScale.y));
  strings->push_back(NiGetViewerString(" Z Scale", m_kScale.z));
}
