/*
 * Wraps the kit's box phantom and carries its filter word and box through a construction record.
 * Loading fills the record from the stream, CreateHavokObject builds the kit phantom from it, and
 * GetCinfo goes the other way, rebuilding a record from a live phantom. Cloning joins the two
 * directions, taking this wrapper's record and building the clone's phantom from it.
 */
#include "QXHavok/phxAabbPhantom.h"

#include <algorithm>
#include <new>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI phxAabbPhantom::ms_RTTI("phxAabbPhantom", &phxPhantom::ms_RTTI);
std::atomic<uint32_t> phxAabbPhantom::ms_liveCount{0};

phxAabbPhantom::phxAabbPhantom() { ++ms_liveCount; }

// Until the kit phantom exists, the base's stored word answers; afterwards the phantom's own word
// does.
uint32_t phxAabbPhantom::GetCollisionFilterInfo() const {
  return GetAabbPhantom() != nullptr ? GetAabbPhantom()->getCollisionFilterInfo() : phxPhantom::GetCollisionFilterInfo();
}

void phxAabbPhantom::SetCollisionFilterInfo(uint32_t info) {
  phxPhantom::SetCollisionFilterInfo(info);
  if (GetAabbPhantom() != nullptr) GetAabbPhantom()->setCollisionFilterInfo(info);
}

phxAabbPhantom::~phxAabbPhantom() {
  ReleaseHavokObject();
  --ms_liveCount;
}

// An existing record is returned as it stands, with created false, so values just loaded are not
// replaced by the phantom's. A new one comes back with created true, or null when the allocation
// fails.
void* phxAabbPhantom::GetCinfo(bool& created) {
  created = false;
  if (m_cinfo != nullptr) return m_cinfo;
  void* memory = AllocateCinfo(sizeof(phxAabbPhantomCinfo));
  if (memory == nullptr) return nullptr;
  auto* record = new (memory) phxAabbPhantomCinfo();
  if (const hkpAabbPhantom* phantom = GetAabbPhantom()) {
    record->m_filterInfo = phantom->getCollisionFilterInfo();
    const hkAabb& box = phantom->getAabb();
    const float min[4] = {box.m_min.x, box.m_min.y, box.m_min.z, box.m_min.w};
    const float max[4] = {box.m_max.x, box.m_max.y, box.m_max.z, box.m_max.w};
    std::copy(min, min + 4, record->m_min);
    std::copy(max, max + 4, record->m_max);
  }
  m_cinfo = record;
  created = true;
  return record;
}

uint32_t phxAabbPhantom::LoadCinfo(NiStream& stream) {
  if (LoadPhantomCinfo(stream) == 0) return 0;
  auto* record = static_cast<phxAabbPhantomCinfo*>(m_cinfo);
  const bool swapped = IsForeignByteOrder(stream);
  // The minimum comes before the maximum, the order SaveCinfo writes.
  phxReadFloats(stream, record->m_min, 4, swapped);
  phxReadFloats(stream, record->m_max, 4, swapped);
  if (stream.HasReadFailed()) stream.RefuseBlock("the block is shorter than its record.");
  return GetCinfoSize();
}

void phxAabbPhantom::SaveCinfo(NiStream& stream, void* cinfo) {
  if (cinfo == nullptr) return;
  SavePhantomCinfo(stream, cinfo);
  const auto* record = static_cast<const phxAabbPhantomCinfo*>(cinfo);
  const bool swapped = IsForeignByteOrder(stream);
  phxWriteFloats(stream, record->m_min, 4, swapped);
  phxWriteFloats(stream, record->m_max, 4, swapped);
}

void phxAabbPhantom::CreateHavokObject(void* cinfo) {
  const auto* record = static_cast<const phxAabbPhantomCinfo*>(cinfo);
  if (record != nullptr) {
    hkAabb box;
    box.m_min = {record->m_min[0], record->m_min[1], record->m_min[2], record->m_min[3]};
    box.m_max = {record->m_max[0], record->m_max[1], record->m_max[2], record->m_max[3]};
    auto* phantom = new hkpAabbPhantom(box, record->m_filterInfo);
    // A new kit object starts with its creator's reference. That one is dropped after the wrapper
    // has taken the object; dropping it first would destroy the phantom.
    SetReferencedObject(phantom);
    phantom->removeReference();
  }
  // Runs for a null record too, when no phantom was made.
  PostCreate(cinfo);
}

NiObject* phxAabbPhantom::CreateClone(NiCloningProcess& process) {
  phxCreationLockScope lock;
  auto* clone = new phxAabbPhantom();
  CopyMembers(clone, process);
  bool created = false;
  void* record = GetCinfo(created);
  clone->CreateHavokObject(record);
  FreeCinfo(true);
  return clone;
}

void phxAabbPhantom::GetViewerStrings(NiViewerStringsArray* strings) {
  phxPhantom::GetViewerStrings(strings);
  if (strings != nullptr) strings->push_back(std::string(ms_RTTI.GetName()));
}
