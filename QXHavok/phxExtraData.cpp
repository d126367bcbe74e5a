/*
 * Carries a list of counted physics wrappers through streaming and cloning. Loading takes two
 * passes: LoadBinary reads the link ids and remembers their number, then LinkObject resolves that
 * many into the list. SaveBinary writes the same layout, the count before the ids.
 */
#include "QXHavok/phxExtraData.h"

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/Memory/MemoryContextTracker.h"

const NiRTTI phxExtraData::ms_RTTI("phxExtraData", &NiExtraData::ms_RTTI);
const char* const phxExtraData::kDefaultName = "HKE";

phxExtraData::phxExtraData() : NiExtraData(NiFixedString(kDefaultName)) {}

phxExtraData::~phxExtraData() { m_objects.clear(); }

NiObject* phxExtraData::CreateObject() {
  MemoryContextTracker context(kMemoryContext, false, __FILE__, __LINE__);
  auto* data = new phxExtraData();
  data->SetName(NiFixedString(""));
  return data;
}

void phxExtraData::AddObject(phxSerializable* object) {
  if (object != nullptr) m_objects.emplace_back(object);
}

void phxExtraData::LoadBinary(NiStream& stream) {
  NiExtraData::LoadBinary(stream);
  uint32_t count = 0;
  stream.Read(count);
  // A link id takes 4 bytes, so with 40 bytes left a count of 11 is refused before the loop runs.
  // Dividing the remainder, not multiplying the count, keeps a huge count from overflowing the
  // test.
  if (count > stream.GetRemainingBlockBytes() / 4) {
    stream.RefuseBlock("the physics extra data's count passes the end of the block.");
    return;
  }
  for (uint32_t i = 0; i < count; ++i) stream.ReadLinkID();
  m_linkCount = count;
}

void phxExtraData::LinkObject(NiStream& stream) {
  NiExtraData::LinkObject(stream);
  // One id is taken for each one read, even when it resolves to null or to another type; AddObject
  // then drops the null that the cast gives.
  for (uint32_t i = 0; i < m_linkCount; ++i) AddObject(NiDynamicCast<phxSerializable>(stream.GetObjectFromLinkID()));
  // Cleared so that a repeated call does not ask the stream for ids already used.
  m_linkCount = 0;
}

bool phxExtraData::RegisterStreamables(NiStream& stream) {
  if (!NiExtraData::RegisterStreamables(stream)) return false;
  for (const NiPointer<phxSerializable>& object : m_objects) object->RegisterStreamables(stream);
  return true;
}

void phxExtraData::SaveBinary(NiStream& stream) {
  NiExtraData::SaveBinary(stream);
  stream.Write(uint32_t(m_objects.size()));
  for (const NiPointer<phxSerializable>& object : m_objects) stream.SaveLinkID(object);
}

void phxExtraData::GetViewerStrings(NiViewerStringsArray* strings) {
  NiExtraData::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(std::string(ms_RTTI.GetName()));
  for (const NiPointer<phxSerializable>& object : m_objects) object->GetViewerStrings(strings);
}

NiObject* phxExtraData::CreateClone(NiCloningProcess& process) {
  MemoryContextTracker context(kMemoryContext, false, __FILE__, __LINE__);
  auto* clone = new phxExtraData();
  CopyMembers(clone, process);
  for (const NiPointer<phxSerializable>& object : m_objects) {
    // A wrapper already cloned in this process is reused, so two owners of one wrapper share one
    // clone as well.
    NiObject* cloned = process.FindClone(object);
    if (cloned == nullptr) cloned = object->CreateClone(process);
    clone->AddObject(NiDynamicCast<phxSerializable>(cloned));
  }
  return clone;
}
