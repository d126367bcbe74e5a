/*
 * Keeps a list of entries keyed by a one-byte ID and moves it to and from sub-records. Loading
 * appends entries in file order, and lookups scan from the front, so the first entry with an ID
 * answers for it. The setters go through FindOrAdd and create an entry for an ID not yet listed,
 * while the getters leave the list as it is and fall back to defaults.
 */
#include "QRNShared/AI/PackageDataInfoList.h"

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"

#include <cstring>
#include <strings.h>

void PackageDataInfoList::Load(QRNFile* file) {
  // Peeking before moving on leaves a foreign sub-record unread for the owner's own loop.
  if (file == nullptr) return;
  while (file->PeekNextChunkType() == kUNAM && file->NextChunk()) ReadEntry(file);
}

void PackageDataInfoList::LoadFromCurrent(QRNFile* file) {
  if (file == nullptr || file->GetChunkType() != kUNAM) return;
  ReadEntry(file);
  Load(file);
}

// BNAM and PNAM are both optional but are looked for in this order. An entry without PNAM keeps
// the default and stays public.
void PackageDataInfoList::ReadEntry(QRNFile* file) {
  PackageDataInfo entry;
  const uint8_t* data = file->GetChunkPointer();
  entry.m_uniqueID = file->GetChunkSize() >= 1 && data != nullptr ? data[0] : 255;
  if (file->PeekNextChunkType() == kBNAM && file->NextChunk()) {
    // The extra zeroed byte ends the name even when the data has no terminator: of a 300-byte BNAM
    // the first 260 bytes are kept.
    char name[kMaxNameLength + 1] = {};
    const uint32_t size = file->GetChunkSize();
    if (const uint8_t* bytes = file->GetChunkPointer()) std::memcpy(name, bytes, size < kMaxNameLength ? size : kMaxNameLength);
    entry.m_name = name;
  }
  if (file->PeekNextChunkType() == kPNAM && file->NextChunk()) {
    uint32_t flag = 0;
    file->GetChunkDataUInt32(&flag);
    // Exactly 1 means public; a stored 2 becomes 0.
    entry.m_public = flag == 1 ? 1 : 0;
  }
  m_entries.push_back(entry);
}

void PackageDataInfoList::Save() const {
  for (const PackageDataInfo& entry : m_entries) {
    QRNForm::AddChunk(kUNAM, &entry.m_uniqueID, 1);
    const char* name = entry.m_name.c_str() != nullptr ? entry.m_name.c_str() : "";
    // The terminator counts in the size, so "abc" takes 4 bytes and an empty name 1.
    QRNForm::AddChunk(kBNAM, name, uint32_t(std::strlen(name) + 1));
    uint8_t flag[4];
    QRNRecordBuffer::PutUInt32(flag, entry.m_public == 1 ? 1u : 0u, IsByteSwappedSave());
    QRNForm::AddChunk(kPNAM, flag, 4);
  }
}

const PackageDataInfo* PackageDataInfoList::Find(uint8_t id) const {
  for (const PackageDataInfo& entry : m_entries) {
    if (entry.m_uniqueID == id) return &entry;
  }
  return nullptr;
}

// The reference points into the vector, so use it before the next add or removal. A new entry
// starts public.
PackageDataInfo& PackageDataInfoList::FindOrAdd(uint8_t id) {
  for (PackageDataInfo& entry : m_entries) {
    if (entry.m_uniqueID == id) return entry;
  }
  m_entries.push_back(PackageDataInfo{});
  m_entries.back().m_uniqueID = id;
  return m_entries.back();
}

bool PackageDataInfoList::IsPublic(uint8_t id) const {
  const PackageDataInfo* entry = Find(id);
  return entry == nullptr || entry->m_public != 0;
}

const char* PackageDataInfoList::GetName(uint8_t id) const {
  const PackageDataInfo* entry = Find(id);
  return entry != nullptr && entry->m_name.c_str() != nullptr ? entry->m_name.c_str() : "<unknown>";
}

uint8_t PackageDataInfoList::GetUniqueIDByName(const char* name) const {
  if (name == nullptr) return 255;
  for (const PackageDataInfo& entry : m_entries) {
    if (entry.m_name.c_str() != nullptr && strcasecmp(entry.m_name.c_str(), name) == 0) return entry.m_uniqueID;
  }
  return 255;
}

void PackageDataInfoList::SetPublic(uint8_t id, bool isPublic) { FindOrAdd(id).m_public = isPublic ? 1 : 0; }

void PackageDataInfoList::SetName(uint8_t id, const char* name) { FindOrAdd(id).m_name = name != nullptr ? name : ""; }

bool PackageDataInfoList::Remove(uint8_t id) {
  for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
    if (entry->m_uniqueID == id) {
      m_entries.erase(entry);
      return true;
    }
  }
  return false;
}

// Order does not matter, as entries are matched by ID: {1, 2} equals {2, 1} when names and flags
// agree.
bool PackageDataInfoList::IsDifferent(const PackageDataInfoList& other) const {
  if (other.m_entries.size() != m_entries.size()) return true;
  for (const PackageDataInfo& entry : m_entries) {
    const PackageDataInfo* theirs = other.Find(entry.m_uniqueID);
    if (theirs == nullptr || theirs->m_public != entry.m_public || theirs->m_name != entry.m_name) return true;
  }
  return false;
}
