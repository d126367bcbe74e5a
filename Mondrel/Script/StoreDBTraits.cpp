#include "Mondrel/Script/StoreDBTraits.h"

#include "QXResource/QXResourceLocation.h"
#include "QXResource/QXResourceSystem.h"

namespace MRScript {

namespace {

using QXResource::Entry;

constexpr uint32_t kKeptFlags = Entry::kRequestFlag | Entry::kRemoved;

uint32_t StateOf(uint32_t word) { return (word & Entry::kStateMask) >> Entry::kStateShift; }
uint32_t StateBits(uint32_t state) { return state << Entry::kStateShift; }

bool CompareExchange(uint32_t* word, uint32_t& expected, uint32_t desired) {
  return __atomic_compare_exchange_n(word, &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

}  // namespace

Store::StoreDBTraits::~StoreDBTraits() {
  // Entries whose last reference is gone wait in the release queues.
  ReleasePass();
  ReleasePass();
}

bool Store::StoreDBTraits::TakeReferenceLocked(Entry* entry) {
  uint32_t word = entry->GetStateWord();
  for (;;) {
    const uint32_t count = word & Entry::kCountMask;
    if (count == Entry::kCountMask) return false;
    switch (StateOf(word)) {
      case Entry::kLoaded:
      case Entry::kUnreferenced:
        // A queued entry taken again stays queued; the release pass makes it loaded.
        if (CompareExchange(&entry->m_state, word, word + 1)) return true;
        continue;
      case Entry::kNew:
      case Entry::kNoData:
        // Entered with its stream by an archive or a prefix walk: loaded at once.
        if (!entry->LoadStream()) return false;
        if (CompareExchange(&entry->m_state, word, (word & kKeptFlags) | StateBits(Entry::kLoaded) | (count + 1))) {
          return true;
        }
        continue;
      default:
        return false;
    }
  }
}

QXResource::Location* Store::StoreDBTraits::GetLiveRootLocation() const {
  QXResource::Location* root = GetRootLocation();
  if (root == nullptr || !QXResource::IsInitialized()) return nullptr;
  QXResource::Location* current = nullptr;
  QXResource::GetRootLocation(current, false);
  return current == root ? root : nullptr;
}

uint32_t Store::StoreDBTraits::Acquire(const QXResource::ID& id, const char* path, Entry*& out) {
  m_tableLock.EnterRead();
  Entry* found = nullptr;
  if (m_table.Lookup(id, found) && found != nullptr && TakeReferenceLocked(found)) {
    m_tableLock.LeaveRead();
    out = found;
    return QXResource::kResultSuccess;
  }
  m_tableLock.LeaveRead();

  // Not in the table yet (or without a stream): ask the locations from the root.
  QXResource::Location* root = GetLiveRootLocation();
  if (root == nullptr || path == nullptr || path[0] == '\0') return QXResource::kResultNotFound;
  QXResource::StreamPtr stream;
  const uint32_t result = root->CreateStream(path, stream, nullptr, 0);
  if (result != QXResource::kResultSuccess || !stream) {
    return result != QXResource::kResultSuccess ? result : QXResource::kResultNotFound;
  }

  m_tableLock.EnterWrite();
  found = nullptr;
  if (m_table.Lookup(id, found) && found != nullptr) {
    // Another thread (or an archive) entered it meanwhile: keep its stream when it has one.
    found->InstallStream(stream.Get());
    const bool taken = TakeReferenceLocked(found);
    m_tableLock.LeaveWrite();
    if (!taken) return QXResource::kResultNotFound;
    out = found;
    return QXResource::kResultSuccess;
  }
  Entry* entry = CreateEntry();
  entry->m_id = id;
  entry->ReplaceStream(stream.Get());
  entry->m_state = StateBits(Entry::kLoaded) | 1;
  const bool inserted = m_table.Insert(id, entry);
  m_tableLock.LeaveWrite();
  if (!inserted) {
    entry->m_state = 0;
    DestroyEntry(entry);
    return QXResource::kResultFailed;
  }
  out = entry;
  return QXResource::kResultSuccess;
}

void Store::StoreDBTraits::Release(Entry* entry) {
  if (entry != nullptr) ReleaseEntry(entry);
}

void Store::StoreDBTraits::RetireRemoved(Entry* entry) {
  // Called under the table's write lock, so nobody takes a new reference.
  uint32_t word = entry->GetStateWord();
  for (;;) {
    const uint32_t state = StateOf(word);
    const bool unqueued = state == Entry::kNew || state == Entry::kLoaded || state == Entry::kNoData;
    if ((word & Entry::kCountMask) != 0 || !unqueued) return;  // its last release or the release pass deletes it
    if (CompareExchange(&entry->m_state, word, StateBits(Entry::kBusy))) break;
  }
  entry->m_state = 0;
  DestroyEntry(entry);
}

uint32_t Store::StoreDBTraits::ReplaceEntry(const QXResource::ID& id, QXResource::Stream* stream) {
  Entry* replacement = CreateEntry();
  replacement->m_id = id;
  replacement->ReplaceStream(stream);
  replacement->m_state = StateBits(Entry::kLoaded);
  m_tableLock.EnterWrite();
  Entry* old = nullptr;
  const bool hadOld = m_table.Lookup(id, old) && old != nullptr;
  const bool inserted = m_table.Insert(id, replacement);
  if (hadOld && inserted) RetireRemoved(old);
  m_tableLock.LeaveWrite();
  if (!inserted) {
    replacement->m_state = 0;
    DestroyEntry(replacement);
    return QXResource::kResultFailed;
  }
  return QXResource::kResultSuccess;
}

void Store::StoreDBTraits::ReleasePass() {
  const uint32_t selector = ToggleReleaseQueue();
  QXResource::EntryQueue& drained = GetReleaseQueue(selector);
  while (Entry* entry = drained.Pop()) {
    bool retired = false;
    m_tableLock.EnterWrite();
    uint32_t word = entry->GetStateWord();
    for (;;) {
      if (StateOf(word) != Entry::kUnreferenced) break;
      const uint32_t count = word & Entry::kCountMask;
      if (count != 0) {
        // Taken again while queued: loaded, so that its next last release queues it again.
        if (CompareExchange(&entry->m_state, word, (word & kKeptFlags) | StateBits(Entry::kLoaded) | count)) break;
        continue;
      }
      // Unreferenced: a replaced entry goes; one still in the table stays there with its
      // stream, unqueued (an archive's file could not be found again without it).
      Entry* current = nullptr;
      const bool inTable = m_table.Lookup(entry->m_id, current) && current == entry;
      if (CompareExchange(&entry->m_state, word, inTable ? (word & kKeptFlags) : StateBits(Entry::kBusy))) {
        retired = !inTable;
        break;
      }
    }
    m_tableLock.LeaveWrite();
    if (retired) {
      entry->m_state = 0;
      DestroyEntry(entry);
    }
  }
}

}  // namespace MRScript
