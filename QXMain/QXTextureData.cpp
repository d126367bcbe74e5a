/*
 * Saves, loads, compares and clones a counted list of object references. Loading takes two steps
 * that must agree: LoadBinary sizes the list and reads one link ID per slot, and LinkObject later
 * fills the slots in the same order.
 */
#include "QXMain/QXTextureData.h"

#include "Platform/Gamebryo/NiObjectNET.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI QXTextureData::ms_RTTI("QXTextureData", &NiExtraData::ms_RTTI);

const NiFixedString& QXTextureData::GetDefaultName() {
  static const NiFixedString name("TXD");
  return name;
}

NiObject* QXTextureData::CreateObject() { return new QXTextureData; }

QXTextureData::QXTextureData() : NiExtraData(GetDefaultName()) {}

QXTextureData::~QXTextureData() { m_kObjects.Clear(true); }

void QXTextureData::LoadBinary(NiStream& stream) {
  NiExtraData::LoadBinary(stream);
  uint32_t count = 0;
  stream.Read(count);
  // Each link ID takes 4 bytes, so 40 remaining bytes allow at most 10 entries. The check comes
  // before SetSize, so a damaged count cannot cause a huge allocation.
  if (count > stream.GetRemainingBlockBytes() / 4) {
    stream.MarkReadFailed();
    return;
  }
  m_kObjects.Clear(true);
  if (count != 0 && !m_kObjects.SetSize(count)) {
    stream.MarkReadFailed();
    return;
  }
  for (uint32_t i = 0; i < count; ++i) stream.ReadLinkID();
}

void QXTextureData::LinkObject(NiStream& stream) {
  NiExtraData::LinkObject(stream);
  // Takes one ID per slot, so the list must not change size after LoadBinary.
  for (uint32_t i = 0; i < m_kObjects.GetSize(); ++i) m_kObjects[i] = stream.GetObjectFromLinkID();
}

bool QXTextureData::RegisterStreamables(NiStream& stream) {
  if (!NiExtraData::RegisterStreamables(stream)) return false;
  for (uint32_t i = 0; i < m_kObjects.GetSize(); ++i) {
    if (m_kObjects[i]) m_kObjects[i]->RegisterStreamables(stream);
  }
  return true;
}

void QXTextureData::SaveBinary(NiStream& stream) {
  NiExtraData::SaveBinary(stream);
  stream.Write(m_kObjects.GetSize());
  // Null slots are written too, which keeps the IDs in step with the count.
  for (uint32_t i = 0; i < m_kObjects.GetSize(); ++i) stream.SaveLinkID(m_kObjects[i]);
}

bool QXTextureData::IsEqual(NiObject* other) {
  auto* list = NiDynamicCast<QXTextureData>(other);
  if (!list || list->GetCount() != GetCount()) return false;
  for (uint32_t i = 0; i < GetCount(); ++i) {
    if (GetAt(i) != list->GetAt(i)) return false;
  }
  return true;
}

void QXTextureData::GetViewerStrings(NiViewerStringsArray* strings) {
  NiExtraData::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(ms_RTTI.GetName());
  for (uint32_t i = 0; i < GetCount(); ++i) {
    NiObject* object = GetAt(i);
    NiObjectNET* named = object ? object->IsObjectNET() : nullptr;
    strings->push_back(NiGetViewerString("ObjectName", named ? named->GetName().c_str() : nullptr));
  }
}

NiObject* QXTextureData::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXTextureData;
  CopyMembers(clone, process);
  // Copies the references, not the objects, so original and clone compare equal.
  clone->m_kObjects = m_kObjects;
  return clone;
}
