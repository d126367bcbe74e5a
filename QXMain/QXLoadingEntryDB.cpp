/*
 * Loads resource entries through a queue, on demand or for a waiting thread, and frees their data
 * once no reference is left. Request parks a load in one of several stripes, FlushPass empties the
 * next stripe and LoadQueuedEntry runs the loader; Demand loads on the calling thread. Loaded
 * entries are found by id in a table of their own until a release pass or a replacement takes them
 * out. Threads agree through each entry's state word, which packs reference count, state and flags
 * and changes by compare-exchange; its kClaimed bit gives the load and the pending record to one
 * thread.
 */
#include "QXMain/QXLoadingEntryDB.h"

#include "Platform/Win32/Win32.h"
#include "QXCore/QXAssert.h"
#include "QXMain/IOManager.h"
#include "QXResource/QXResourceLocation.h"

#include <cstring>
#include <new>

#define QX_LOADING_DB_FILE "QXMain\\QXLoadingEntryDB"

namespace {

using Entry = QXResource::Entry;

// The count lies in the lowest bits, so word + 1 adds one reference and leaves the state alone.
constexpr uint32_t kCount = Entry::kCountMask;
constexpr uint32_t kOutOfTurn = Entry::kOutOfTurn;
constexpr uint32_t kFlag = Entry::kRequestFlag;
constexpr uint32_t kRetired = Entry::kRemoved;
constexpr uint32_t kClaimed = Entry::kClaimed;

constexpr uint32_t StateBits(uint32_t state) { return state << Entry::kStateShift; }
uint32_t StateOf(uint32_t word) { return (word & Entry::kStateMask) >> Entry::kStateShift; }

// On failure expected receives the current word. The loops below rely on this: they go round with
// continue and judge the fresh word without reading it again.
bool CompareExchange(uint32_t* word, uint32_t& expected, uint32_t desired) {
  return __atomic_compare_exchange_n(word, &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}
void StoreWord(Entry* entry, uint32_t word) { __atomic_store_n(&entry->m_state, word, __ATOMIC_SEQ_CST); }

// Zero-length sleeps for the first 10,000 tries, then 1 ms.
void Backoff(uint32_t& attempt) {
  Sleep(attempt < 10000 ? 0 : 1);
  ++attempt;
}

// The calling thread's release-all switch: the database it is set for.
thread_local const QXLoadingEntryDB* t_releaseAll = nullptr;

}  // namespace

QXLoadingEntryDB::QXLoadingEntryDB(uint32_t recordCount)
    : m_recordCount(recordCount != 0 ? recordCount : kPendingRecordCount),
      m_freeCount(static_cast<int32_t>(m_recordCount)) {
  // Raw memory: only m_path is constructed in each record, and the destructor destroys only that.
  void* block = ::operator new(sizeof(PendingLoad) * m_recordCount);
  std::memset(block, 0xCD, sizeof(PendingLoad) * m_recordCount);
  m_records = static_cast<PendingLoad*>(block);
  m_freeRecords = new PendingLoad*[m_recordCount];
  for (uint32_t i = 0; i < m_recordCount; ++i) {
    new (&m_records[i].m_path) QXFixedString(static_cast<const char*>(nullptr));
    m_freeRecords[i] = &m_records[i];
  }
}

QXLoadingEntryDB::~QXLoadingEntryDB() {
  if (GetFreeRecordCount() != m_recordCount) {
    ReportAssertionFailure(QX_LOADING_DB_FILE, __LINE__, "Free list leak");
  }
  m_loadedLock.LockForWrite();
  m_loaded.Clear();
  m_loadedLock.UnlockWrite();
  ClearEntries();
  // The records go after the entries, because destroying an entry can still give its record back
  // and assign to m_path.
  for (uint32_t i = 0; i < m_recordCount; ++i) m_records[i].m_path.~QXFixedString();
  ::operator delete(m_records);
  delete[] m_freeRecords;
}

void QXLoadingEntryDB::SetThreadReleaseAll(bool releaseAll) {
  // One switch per thread: turning it on for a second database replaces the first, and turning it
  // off for a database that does not hold it does nothing.
  if (releaseAll) {
    t_releaseAll = this;
  } else if (t_releaseAll == this) {
    t_releaseAll = nullptr;
  }
}

bool QXLoadingEntryDB::IsThreadReleaseAll() const { return t_releaseAll == this; }

void QXLoadingEntryDB::ReleaseData(Entry* entry) { entry->m_data = nullptr; }

void QXLoadingEntryDB::Shutdown() {
  CancelQueuedLoads();
  // Popped entries are only unlinked here, not released one by one; ClearEntries deals with them
  // below.
  for (uint32_t queue = 0; queue < 2; ++queue) {
    while (GetReleaseQueue(queue).Pop() != nullptr) {
    }
  }
  m_loadedLock.LockForWrite();
  m_loaded.Clear();
  m_loadedLock.UnlockWrite();
  ClearEntries();
}

void QXLoadingEntryDB::PushReleased(Entry* entry) { GetCurrentReleaseQueue().Push(entry); }

void QXLoadingEntryDB::DestroyEntry(Entry* entry) {
  if (entry->m_pendingLoad != nullptr) {
    GiveBackRecord(static_cast<PendingLoad*>(entry->m_pendingLoad));
    entry->m_pendingLoad = nullptr;
  }
  if (entry->m_data != nullptr) ReleaseData(entry);
  EntryDB::DestroyEntry(entry);
}

// ---- pending-load pool ----

QXLoadingEntryDB::PendingLoad* QXLoadingEntryDB::TakeRecord() {
  int32_t count = __atomic_load_n(&m_freeCount, __ATOMIC_SEQ_CST);
  for (;;) {
    // Lowering the count claims one record, fetched from slot count - 1: with 4 free, the count
    // becomes 3 and slot 3 is emptied. An empty pool answers null and leaves the waiting to the
    // caller.
    if (count <= 0) return nullptr;
    if (__atomic_compare_exchange_n(&m_freeCount, &count, count - 1, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) break;
  }
  // A give-back that raised the count may not have stored its pointer yet.
  for (;;) {
    PendingLoad* record = __atomic_exchange_n(&m_freeRecords[count - 1], nullptr, __ATOMIC_SEQ_CST);
    if (record != nullptr) return record;
    Sleep(0);
  }
}

void QXLoadingEntryDB::GiveBackRecord(PendingLoad* record) {
  // Null also ends here, so callers may pass an entry's pending record without a test.
  if (record < m_records || record >= m_records + m_recordCount) return;
  record->m_path = static_cast<const char*>(nullptr);
  if (GetFreeRecordCount() > m_recordCount) {
    ReportAssertionFailure(QX_LOADING_DB_FILE, __LINE__, "Free count overflow");
  }
  const int32_t count = __atomic_add_fetch(&m_freeCount, 1, __ATOMIC_SEQ_CST);
  for (;;) {
    // A taker may have lowered the count but not yet emptied this slot, so the store waits for
    // null instead of overwriting a record.
    PendingLoad* empty = nullptr;
    if (__atomic_compare_exchange_n(&m_freeRecords[count - 1], &empty, record, false, __ATOMIC_SEQ_CST,
                                    __ATOMIC_SEQ_CST)) {
      return;
    }
    Sleep(0);
  }
}

// ---- load queue ----

void QXLoadingEntryDB::PushLoad(Entry* entry, uint32_t stripe) {
  Stripe& target = m_stripes[stripe % kStripeCount];
  target.m_lock.Lock();
  // An entry is linked when something follows it, or when the tail points at its own link; the
  // second test is for the stripe's last entry, whose link is null.
  if (entry->m_queueLink != nullptr || target.m_tail == &entry->m_queueLink) {
    target.m_lock.Unlock();
    ReportAssertionFailure(QX_LOADING_DB_FILE, __LINE__, "Trying to push already queued entry");
    return;
  }
  *target.m_tail = entry;
  target.m_tail = &entry->m_queueLink;
  target.m_lock.Unlock();
}

Entry* QXLoadingEntryDB::DetachStripe(uint32_t stripe) {
  Stripe& source = m_stripes[stripe % kStripeCount];
  source.m_lock.Lock();
  // The whole list changes hands in one step; from here on it belongs to the caller, and later
  // pushes start a new list.
  Entry* list = source.m_head;
  source.m_head = nullptr;
  source.m_tail = &source.m_head;
  source.m_lock.Unlock();
  return list;
}

Entry* QXLoadingEntryDB::SortByStreamKey(Entry* list) {
  // Bottom-up merge sort of the list linked through m_queueLink, by the
  // unsigned stream key (0 without a stream); on equal keys the entry of the
  // second run goes first.
  auto keyOf = [](Entry* entry) -> uint32_t {
    QXResource::StreamPtr stream = entry->LoadStream();
    return stream ? stream.Get()->DoGetKey() : 0;
  };
  uint32_t length = 0;
  for (Entry* e = list; e != nullptr; e = e->m_queueLink) ++length;
  for (uint32_t width = 1; width < length; width *= 2) {
    Entry* result = nullptr;
    Entry** tail = &result;
    Entry* rest = list;
    while (rest != nullptr) {
      Entry* first = rest;
      // cut ends up on the link that closes the run, and writing null there splits the list. Keys
      // 5, 3a, 3b, 1 become 3a 5 and 1 3b at width 1, then 1 3b 3a 5 at width 2.
      Entry** cut = &first;
      for (uint32_t i = 0; i < width && *cut != nullptr; ++i) cut = &(*cut)->m_queueLink;
      Entry* second = *cut;
      *cut = nullptr;
      cut = &second;
      for (uint32_t i = 0; i < width && *cut != nullptr; ++i) cut = &(*cut)->m_queueLink;
      rest = *cut;
      *cut = nullptr;
      while (first != nullptr && second != nullptr) {
        Entry** take = keyOf(second) <= keyOf(first) ? &second : &first;
        Entry* node = *take;
        *take = node->m_queueLink;
        *tail = node;
        tail = &node->m_queueLink;
      }
      *tail = first != nullptr ? first : second;
      while (*tail != nullptr) tail = &(*tail)->m_queueLink;
    }
    list = result;
  }
  return list;
}

uint32_t QXLoadingEntryDB::FlushPass(void* yieldObject) {
  // The exchange moves the shared cursor on, so passes on several threads get successive stripes.
  // A result of 0 means only that this stripe was empty; others may still hold loads.
  uint32_t stripe = GetNextStripe();
  while (!__atomic_compare_exchange_n(&m_nextStripe, &stripe, (stripe + 1) % kStripeCount, false, __ATOMIC_SEQ_CST,
                                      __ATOMIC_SEQ_CST)) {
  }
  Entry* collected = DetachStripe(stripe);
  if (collected == nullptr) return 0;
  Entry** tail = &collected;
  // Entries pushed while the list was being walked are taken too, until the stripe is found empty,
  // so they share one sort.
  for (;;) {
    while (*tail != nullptr) tail = &(*tail)->m_queueLink;
    Entry* more = DetachStripe(stripe);
    if (more == nullptr) break;
    *tail = more;
  }
  collected = SortByStreamKey(collected);
  uint32_t handled = 0;
  while (collected != nullptr) {
    Entry* entry = collected;
    collected = entry->m_queueLink;
    // Unlinked before the load: PushLoad refuses an entry that still has a link, and this one may
    // be requested again once it has been handled.
    entry->m_queueLink = nullptr;
    LoadQueuedEntry(entry);
    if (yieldObject != nullptr) static_cast<IOWorkerYield*>(yieldObject)->Yield();
    ++handled;
  }
  return handled;
}

void QXLoadingEntryDB::Promote(uint32_t limit, uint32_t newPriority) {
  if (limit <= newPriority) return;
  const uint32_t base = GetNextStripe();
  // With limit 3 and newPriority 0, stripes base + 1 to base + 3 are appended to base in that
  // order, so one pass over that stripe loads them together. DetachStripe wraps the sum.
  for (uint32_t k = 1; k <= limit - newPriority; ++k) {
    Entry* moved = DetachStripe(base + k);
    if (moved == nullptr) continue;
    Entry** last = &moved;
    while ((*last)->m_queueLink != nullptr) last = &(*last)->m_queueLink;
    Stripe& target = m_stripes[base % kStripeCount];
    target.m_lock.Lock();
    *target.m_tail = moved;
    target.m_tail = &(*last)->m_queueLink;
    target.m_lock.Unlock();
  }
  // The waiting queued resource collections move the same way.
  PromotePostFlushQueue(limit, newPriority);
}

// ---- loading ----

bool QXLoadingEntryDB::RunLoader(Entry* entry, uint32_t state, PendingLoad* record, const void* parameters,
                                 const char* path) {
  QXResource::StreamPtr stream;
  // Only an entry queued for finding is searched for by path; for the others the stream set on the
  // entry is used. The answer tells whether there was a stream, not how LoadData fared.
  if (state == Entry::kQueuedFind) {
    if (GetRootLocation() != nullptr) QXResource::FindEntryStream(entry, path, GetRootLocation(), stream);
  } else {
    stream = entry->LoadStream();
  }
  if (!stream) {
    OnStreamMissing(path);
    return false;
  }
  // Declared at this level because path may point into it until LoadData returns.
  QXFixedString streamName;
  if (path == nullptr || path[0] == '\0') {
    stream.Get()->DoGetName(streamName);
    path = streamName.c_str();
  }
  LoadData(entry, stream.Get(), path, record != nullptr ? record->m_parameters : parameters);
  return true;
}

void QXLoadingEntryDB::InsertLoaded(Entry* entry) {
  m_loadedLock.LockForWrite();
  m_loaded.Insert(entry->m_id, entry);
  m_loadedLock.UnlockWrite();
}

void QXLoadingEntryDB::RemoveLoaded(Entry* entry) {
  Entry* found = nullptr;
  // The caller must hold the write lock. Another entry may stand under the same id, so only this
  // very one is removed.
  if (m_loaded.Lookup(entry->m_id, found) && found == entry) m_loaded.Remove(entry->m_id);
}

void QXLoadingEntryDB::LoadQueuedEntry(Entry* entry) {
  uint32_t attempt = 0;
  uint32_t word = entry->GetStateWord();
  uint32_t state = 0;
  for (;;) {
    if (word & kOutOfTurn) {
      // Loaded by a demand or a waiter while it was still queued.
      if ((word & kCount) != 0) {
        if (CompareExchange(&entry->m_state, word, word & ~kOutOfTurn)) return;
      } else if (CompareExchange(&entry->m_state, word, (word & kFlag) | StateBits(Entry::kUnreferenced))) {
        PushReleased(entry);
        return;
      }
      continue;
    }
    state = StateOf(word);
    if ((state == Entry::kQueuedFind || state == Entry::kQueued) && (word & ~(kFlag | Entry::kStateMask)) == 0) {
      // Every requester let go before the load: back to new, nothing loaded.
      if (CompareExchange(&entry->m_state, word, (word & kFlag) | StateBits(Entry::kBusy) | kClaimed)) {
        GiveBackRecord(static_cast<PendingLoad*>(entry->m_pendingLoad));
        entry->m_pendingLoad = nullptr;
        StoreWord(entry, word & kFlag);
        return;
      }
      continue;
    }
    if (state == Entry::kQueuedFind || state == Entry::kQueued) {
      if (word & kClaimed) {
        Backoff(attempt);
        word = entry->GetStateWord();
        continue;
      }
      if (CompareExchange(&entry->m_state, word, word | kClaimed)) break;
      continue;
    }
    if (state == Entry::kLoaded || state == Entry::kUnreferenced || state == Entry::kNoData) return;
    Backoff(attempt);
    word = entry->GetStateWord();
  }

  // The claim makes this thread the owner of the pending record. It is taken off the entry first,
  // so that DestroyEntry cannot give it back a second time.
  PendingLoad* record = static_cast<PendingLoad*>(entry->m_pendingLoad);
  entry->m_pendingLoad = nullptr;
  const bool loaded = RunLoader(entry, state, record, nullptr, record != nullptr ? record->m_path.c_str() : nullptr);
  GiveBackRecord(record);
  if (!loaded) {
    SetEntryState(entry);
    return;
  }
  // References may come and go during the load, so the word is read anew and the exchange retried.
  // Two references at the claim and one dropped since give loaded with count 1; none left gives
  // unreferenced, which goes to the release queue yet stays findable in the loaded table.
  word = entry->GetStateWord();
  for (;;) {
    const uint32_t count = word & kCount;
    const uint32_t desired = count != 0 ? count | (word & kFlag) | StateBits(Entry::kLoaded)
                                        : (word & kFlag) | StateBits(Entry::kUnreferenced);
    if (CompareExchange(&entry->m_state, word, desired)) {
      InsertLoaded(entry);
      if (count == 0) PushReleased(entry);
      return;
    }
  }
}

// The data must be in place first, as other threads may use the entry once the state changes. The
// same exchange drops the claim, and the count it saw decides whether the entry is queued for
// release.
void QXLoadingEntryDB::MarkLoaded(Entry* entry) {
  uint32_t word = entry->GetStateWord();
  for (;;) {
    const uint32_t count = word & kCount;
    const uint32_t desired = count != 0 ? count | (word & kFlag) | StateBits(Entry::kLoaded)
                                        : (word & kFlag) | StateBits(Entry::kUnreferenced);
    if (CompareExchange(&entry->m_state, word, desired)) {
      InsertLoaded(entry);
      if (count == 0) PushReleased(entry);
      return;
    }
  }
}

// Lets a waiter load an entry that is still linked in a stripe. Taking it out of the middle of a
// singly linked list would mean walking the list, so it stays there and LoadQueuedEntry later
// finds kOutOfTurn and settles it.
void QXLoadingEntryDB::LoadOutOfTurn(Entry* entry) {
  uint32_t attempt = 0;
  uint32_t word = entry->GetStateWord();
  uint32_t state = 0;
  for (;;) {
    if (word & kOutOfTurn) {
      if (CompareExchange(&entry->m_state, word, word & ~kOutOfTurn)) return;
      continue;
    }
    state = StateOf(word);
    if (state == Entry::kQueuedFind || state == Entry::kQueued) {
      if (word & kClaimed) {
        Backoff(attempt);
        word = entry->GetStateWord();
        continue;
      }
      if (CompareExchange(&entry->m_state, word, word | kClaimed)) break;
      continue;
    }
    if (state == Entry::kLoaded || state == Entry::kUnreferenced || state == Entry::kNoData) return;
    Backoff(attempt);
    word = entry->GetStateWord();
  }
  PendingLoad* record = static_cast<PendingLoad*>(entry->m_pendingLoad);
  entry->m_pendingLoad = nullptr;
  const bool loaded = RunLoader(entry, state, record, nullptr, record != nullptr ? record->m_path.c_str() : nullptr);
  GiveBackRecord(record);
  if (!loaded) {
    SetEntryState(entry);
    return;
  }
  // Still linked in the load queue: bit 25 tells the load pass to finish it.
  word = entry->GetStateWord();
  while (!CompareExchange(&entry->m_state, word,
                          (word & (kCount | kFlag)) | kOutOfTurn | StateBits(Entry::kLoaded))) {
  }
  InsertLoaded(entry);
}

// ---- requests ----

bool QXLoadingEntryDB::FindLoadedEntry(const ID& id, QXEntryHandle& handle) {
  m_loadedLock.LockForRead();
  Entry* entry = nullptr;
  const bool found = m_loaded.Lookup(id, entry);
  // Counted while the read lock is held: ReleaseQueuedEntry needs the write lock to take an entry,
  // so it cannot free this one between the lookup and the reference. Adopt is then handed that
  // reference.
  if (found) QXEntryHandle::AddReference(entry);
  m_loadedLock.UnlockRead();
  if (found) handle.Adopt(this, entry);
  return found;
}

// A snapshot: no reference is taken, so the entry may leave the table as soon as the lock is let
// go.
bool QXLoadingEntryDB::IsInLoadedTable(const ID& id) {
  m_loadedLock.LockForRead();
  Entry* entry = nullptr;
  const bool found = m_loaded.Lookup(id, entry);
  m_loadedLock.UnlockRead();
  return found;
}

uint32_t QXLoadingEntryDB::Request(const ID& id, const void* parameters, const char* path, uint32_t priority,
                                   bool byName, uint32_t requestFlags, QXEntryHandle& handle) {
  if (FindLoadedEntry(id, handle)) return QXResource::kResultSuccess;
  Entry* entry = nullptr;
  if (byName) {
    entry = FindOrCreateEntry(id);
  } else if (!FindEntry(id, entry)) {
    return QXResource::kResultNotFound;
  }
  bool claimed = false;
  const uint32_t result = BeginEntryLoad(entry, claimed, requestFlags);
  handle.Adopt(this, entry);
  if (claimed) {
    PendingLoad* record = nullptr;
    while ((record = TakeRecord()) == nullptr) {
      // The pool is empty: load queued entries until one comes back.
      if (FlushPass(nullptr) == 0) Sleep(0);
    }
    // kParameterBytes are copied whatever the type, so the caller's block must be at least that
    // long.
    if (parameters != nullptr) std::memcpy(record->m_parameters, parameters, kParameterBytes);
    record->m_path = path;
    // Set before the push, as another thread may load the entry as soon as it is linked. With the
    // cursor at stripe 2, priority 3 goes to stripe 5 (modulo kStripeCount), so three stripes come
    // before it.
    entry->m_pendingLoad = record;
    PushLoad(entry, GetNextStripe() + priority);
  }
  if (entry->GetRefCount() == 0) ReportAssertionFailure(QX_LOADING_DB_FILE, __LINE__, "Invalid refcount");
  return result;
}

uint32_t QXLoadingEntryDB::Demand(const ID& id, const void* parameters, const char* path, bool byName,
                                  uint32_t requestFlags, QXEntryHandle& handle) {
  if (FindLoadedEntry(id, handle)) return QXResource::kResultSuccess;
  Entry* entry = nullptr;
  if (byName) {
    entry = FindOrCreateEntry(id);
  } else if (!FindEntry(id, entry)) {
    return QXResource::kResultNotFound;
  }
  uint32_t attempt = 0;
  uint32_t word = entry->GetStateWord();
  for (;;) {
    const uint32_t state = StateOf(word);
    if (state == Entry::kNew || state == Entry::kQueuedFind || state == Entry::kQueued || state == Entry::kNoData) {
      QXResource::StreamPtr stream = entry->LoadStream();
      if (!stream && GetRootLocation() != nullptr && path != nullptr) {
        QXResource::FindEntryStream(entry, path, GetRootLocation(), stream);
      }
      if (!stream) {
        // Without a stream the caller still gets a handle: the reference is counted, the state
        // stays and the answer is not found.
        if (CompareExchange(&entry->m_state, word, word + 1)) {
          handle.Adopt(this, entry);
          return QXResource::kResultNotFound;
        }
        continue;
      }
      if (word & kClaimed) {
        // Another loader owns the load: wait for it.
        Backoff(attempt);
        word = entry->GetStateWord();
        continue;
      }
      // Reference and claim are set in one exchange. Count 2 and queued becomes 3, queued and
      // claimed; after the load it is 3 and loaded, plus kOutOfTurn because a stripe still links
      // the entry.
      const uint32_t desired =
          ((word & kCount) + 1) | ((word | requestFlags) & kFlag) | StateBits(Entry::kQueued) | kClaimed;
      if (!CompareExchange(&entry->m_state, word, desired)) continue;
      handle.Adopt(this, entry);
      const bool wasQueued = state == Entry::kQueuedFind || state == Entry::kQueued;
      // The demand uses its own path and parameters, so the queued request's record goes back to
      // the pool.
      if (entry->m_pendingLoad != nullptr) {
        GiveBackRecord(static_cast<PendingLoad*>(entry->m_pendingLoad));
        entry->m_pendingLoad = nullptr;
      }
      QXFixedString streamName;
      const char* name = path;
      if (name == nullptr || name[0] == '\0') {
        stream.Get()->DoGetName(streamName);
        name = streamName.c_str();
      }
      LoadData(entry, stream.Get(), name, parameters);
      word = entry->GetStateWord();
      while (!CompareExchange(&entry->m_state, word,
                              (word & (kCount | kFlag)) | (wasQueued ? kOutOfTurn : 0) |
                                  StateBits(Entry::kLoaded))) {
      }
      InsertLoaded(entry);
      return QXResource::kResultSuccess;
    }
    if (state == Entry::kLoaded || state == Entry::kUnreferenced) {
      // An unreferenced entry may still sit in a release queue. Raising the count is enough to
      // keep it, since ReleaseQueuedEntry asks for a count of 0.
      if (CompareExchange(&entry->m_state, word, word + 1)) {
        handle.Adopt(this, entry);
        return QXResource::kResultSuccess;
      }
      continue;
    }
    Backoff(attempt);
    word = entry->GetStateWord();
  }
}

uint32_t QXLoadingEntryDB::WaitForEntry(const QXEntryHandle& handle, bool force) {
  Entry* entry = handle.Get();
  if (entry == nullptr) return QXResource::kResultNotFound;
  uint32_t passes = 0;
  uint32_t attempt = 0;
  for (;;) {
    const uint32_t state = entry->GetState();
    if (state == Entry::kNew || state == Entry::kNoData) return QXResource::kResultNotFound;
    if (state == Entry::kLoaded || state == Entry::kUnreferenced) return QXResource::kResultSuccess;
    // Only passes run by this thread count. After eight, the entry is loaded directly instead of
    // waiting for its stripe to come round.
    if (passes >= 8) {
      LoadOutOfTurn(entry);
      continue;
    }
    if (force || !QXResource::IOManagerActiveOnOtherThread()) {
      ProcessQueues(nullptr);
      ++passes;
    } else {
      // The worker loads it: wait for it.
      Backoff(attempt);
    }
  }
}

// ---- replacement, cancelling, release ----

uint32_t QXLoadingEntryDB::ReplaceEntry(const ID& id, QXResource::Stream* stream) {
  Entry* replacement = CreateEntry();
  replacement->m_id = id;
  replacement->ReplaceStream(stream);
  // Remove and insert share one write lock, so a lookup under the lock finds the old entry or the
  // new one but no gap.
  m_tableLock.EnterWrite();
  Entry* old = nullptr;
  const bool hadOld = m_table.Remove(id, old);
  m_table.Insert(id, replacement);
  m_tableLock.LeaveWrite();
  if (!hadOld || old == nullptr) return QXResource::kResultSuccess;

  uint32_t word = old->GetStateWord();
  for (;;) {
    if (word & kRetired) break;
    const uint32_t state = StateOf(word);
    if ((word & ~kFlag) == 0) {
      if (CompareExchange(&old->m_state, word, word | kRetired)) {
        DestroyEntry(old);
        break;
      }
      continue;
    }
    if (state == Entry::kLoaded || state == Entry::kNoData) {
      // Holders keep the old data: the count survives, and the release pass frees the entry only
      // once it has reached 0. Leaving the loaded table sends new requests to the replacement.
      if (CompareExchange(&old->m_state, word, (word & (kCount | kFlag)) | StateBits(Entry::kUnreferenced) | kRetired)) {
        m_loadedLock.LockForWrite();
        RemoveLoaded(old);
        m_loadedLock.UnlockWrite();
        PushReleased(old);
        break;
      }
      continue;
    }
    if (state == Entry::kUnreferenced) {
      // An unreferenced entry was pushed for release earlier, so it is marked but not pushed
      // again. While this lock is held the release pass cannot take it, and the inner loop need
      // not judge the state anew.
      if (m_loadedLock.TryLockForWrite()) {
        RemoveLoaded(old);
        while (!CompareExchange(&old->m_state, word, word | kRetired)) {
        }
        m_loadedLock.UnlockWrite();
        break;
      }
      Sleep(0);
      word = old->GetStateWord();
      continue;
    }
    // Queued or being loaded: help the load along and look again.
    FlushPass(nullptr);
    word = old->GetStateWord();
  }
  return QXResource::kResultSuccess;
}

void QXLoadingEntryDB::CancelQueuedLoads() {
  for (uint32_t pass = 0; pass < kStripeCount; ++pass) {
    uint32_t stripe = GetNextStripe();
    while (!__atomic_compare_exchange_n(&m_nextStripe, &stripe, (stripe + 1) % kStripeCount, false, __ATOMIC_SEQ_CST,
                                        __ATOMIC_SEQ_CST)) {
    }
    Stripe& source = m_stripes[stripe];
    for (;;) {
      source.m_lock.Lock();
      Entry* entry = source.m_head;
      if (entry != nullptr) {
        source.m_head = entry->m_queueLink;
        if (source.m_head == nullptr) source.m_tail = &source.m_head;
        entry->m_queueLink = nullptr;
      }
      source.m_lock.Unlock();
      if (entry == nullptr) break;
      GiveBackRecord(static_cast<PendingLoad*>(entry->m_pendingLoad));
      entry->m_pendingLoad = nullptr;
      uint32_t word = entry->GetStateWord();
      // The count is kept while the other bits go, so holders can still let go, and WaitForEntry
      // answers not found.
      while (!CompareExchange(&entry->m_state, word, (word & kCount) | StateBits(Entry::kNoData))) {
      }
    }
  }
}

void QXLoadingEntryDB::ReleasePass() {
  const uint32_t selector = ToggleReleaseQueue();
  QXResource::EntryQueue& drained = GetReleaseQueue(selector);
  QXResource::EntryQueue& later = GetReleaseQueue(selector ^ 1);
  const bool releaseAll = t_releaseAll == this;
  while (Entry* entry = drained.Pop()) {
    // What stays goes to the other queue; pushed back to the one being drained, it would be popped
    // again in this same loop.
    if (ReleaseQueuedEntry(entry, releaseAll) == ReleaseOutcome::kStays) later.Push(entry);
  }
}

QXLoadingEntryDB::ReleaseOutcome QXLoadingEntryDB::ReleaseQueuedEntry(Entry* entry, bool releaseAll) {
  if (!m_loadedLock.TryLockForWrite()) return ReleaseOutcome::kStays;
  uint32_t word = entry->GetStateWord();
  // Apart from kFlag and kRetired the whole word is compared, so one reference or a claim leaves
  // the entry queued. The exchange drops kRetired from the entry, but word still holds it for the
  // test below.
  if (!(releaseAll || IsDataUnshared(entry)) || (word & ~(kFlag | kRetired)) != StateBits(Entry::kUnreferenced) ||
      !CompareExchange(&entry->m_state, word, (word & kFlag) | StateBits(Entry::kBusy))) {
    m_loadedLock.UnlockWrite();
    return ReleaseOutcome::kStays;
  }
  if (word & kRetired) {
    m_loadedLock.UnlockWrite();
    ReleaseData(entry);
    Entry* current = nullptr;
    if (FindEntry(entry->m_id, current) && current == entry) {
      // A kept entry is still in the entry table: it only loses its data.
      StoreWord(entry, 0);
    } else {
      // An entry that ReplaceEntry swapped out is no longer in the entry table, so nothing there
      // leads to it and it goes whole.
      DestroyEntry(entry);
    }
    return ReleaseOutcome::kFreed;
  }
  Entry* found = nullptr;
  if (m_loaded.Lookup(entry->m_id, found)) {
    if (found == entry) {
      m_loaded.Remove(entry->m_id);
    } else {
      ReportAssertionFailure(QX_LOADING_DB_FILE, __LINE__, "Entry ID collision!");
    }
  }
  m_loadedLock.UnlockWrite();
  if ((word & kFlag) == 0) {
    // Data first, then the word: once it reads new, another thread may begin loading into the
    // entry.
    ReleaseData(entry);
    StoreWord(entry, 0);
    return ReleaseOutcome::kFreed;
  }
  // Kept: the data stays with the entry.
  StoreWord(entry, kFlag | kRetired | StateBits(Entry::kUnreferenced));
  // This pass does not queue the entry again. It waits outside the loaded table, where Demand can
  // take it back through the entry table by raising its count.
  return ReleaseOutcome::kKept;
}
