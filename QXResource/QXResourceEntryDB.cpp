/*
 * Keeps a table of entries by ID, each with a counted stream and an atomic state word, and moves
 * them through loading and release. The table has a reader/writer lock; a found entry is then
 * worked on without it, by compare-and-exchange on the state word and a striped spin lock around
 * the stream pointer. BeginEntryLoad adds a reference and tells one caller to do the load;
 * ReleaseEntry takes it back and queues a loaded entry when the last one goes. Separately,
 * post-flush items wait in a ring of stripes that ProcessQueues drains in turn.
 */
#include "QXResource/QXResourceEntryDB.h"

#include "Platform/Win32/Win32.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/QXAssert.h"
#include "QXResource/QXResourceLocation.h"

#define QX_ENTRY_DB_FILE "QXResource\\QXResourceEntryDB"

namespace QXResource {

namespace {

constexpr uint32_t kEntryTableContext = 12;

// Guards the short load-and-count of an entry's stream against a replacement
// that would release it in between. Striped by entry address.
QXNonReentrantSpinLock g_streamLocks[16];

QXNonReentrantSpinLock& StreamLockOf(const Entry* entry) {
  // Drops the low four address bits and uses the next four: an entry at 0x1230 gets lock 3.
  // Entries 256 bytes apart share a lock, so a thread must not take a second entry's lock while
  // holding one.
  return g_streamLocks[(reinterpret_cast<uintptr_t>(entry) >> 4) & 15];
}

uint32_t MakeState(uint32_t state) { return state << Entry::kStateShift; }

// On failure the word's current value is written into expected, so the retry loops below need not
// read it again.
bool CompareExchange(uint32_t* word, uint32_t& expected, uint32_t desired) {
  return __atomic_compare_exchange_n(word, &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

uint32_t g_ioThreadId = 0;
QueueCallback g_queueCallback = nullptr;
uint8_t g_ioManagerActive = 0;

void CallQueueCallback() {
  // Read once into a local, so the pointer tested is the one called even if SetQueueCallback swaps
  // it in between.
  QueueCallback callback = __atomic_load_n(&g_queueCallback, __ATOMIC_SEQ_CST);
  if (callback != nullptr) {
    callback();
  }
}

}  // namespace

// ---- Entry ----

Entry::~Entry() {
  if (m_queueLink != nullptr) {
    ReportAssertionFailure(QX_ENTRY_DB_FILE, __LINE__, "Entry still queued!");
  }
  if (GetRefCount() != 0) {
    ReportAssertionFailure(QX_ENTRY_DB_FILE, __LINE__, "Still referenced!");
  }
  ReplaceStream(nullptr);
}

void* Entry::GetData() const {
  const uint32_t state = GetState();
  if (state != kLoaded && state != kUnreferenced) {
    ReportAssertionFailure(QX_ENTRY_DB_FILE, __LINE__, "Accessing Data on unavailable resource!");
  }
  return m_data;
}

// kUnreferenced counts as available: ReleaseEntry sets it when the last reference goes, without
// touching the data.
bool Entry::IsAvailable(const Entry* entry) {
  if (entry == nullptr) {
    return false;
  }
  const uint32_t state = entry->GetState();
  return state == kLoaded || state == kUnreferenced;
}

StreamPtr Entry::LoadStream() const {
  QXNonReentrantSpinLock& lock = StreamLockOf(this);
  lock.Lock();
  // The reference is taken while the lock is held; otherwise ReplaceStream could drop the last one
  // between the load and the count.
  StreamPtr stream(__atomic_load_n(&m_stream, __ATOMIC_SEQ_CST));
  lock.Unlock();
  return stream;
}

bool Entry::InstallStream(Stream* stream) {
  if (stream == nullptr) {
    return false;
  }
  QXNonReentrantSpinLock& lock = StreamLockOf(this);
  lock.Lock();
  Stream* expected = nullptr;
  const bool installed =
      __atomic_compare_exchange_n(&m_stream, &expected, stream, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  if (installed) {
    stream->IncRef();
  }
  lock.Unlock();
  return installed;
}

void Entry::ReplaceStream(Stream* stream) {
  // Counting the new stream first keeps it alive when it is the one already held: 1 goes to 2 and
  // back to 1, not through 0.
  if (stream != nullptr) {
    stream->IncRef();
  }
  QXNonReentrantSpinLock& lock = StreamLockOf(this);
  lock.Lock();
  Stream* old = __atomic_exchange_n(&m_stream, stream, __ATOMIC_SEQ_CST);
  lock.Unlock();
  // Done after the unlock, so the stream's destructor does not run under the spin lock.
  if (old != nullptr && old->DecRef() == 0) {
    delete old;
  }
}

// ---- EntryQueue ----

EntryQueue::~EntryQueue() {
  if (m_head != nullptr) {
    ReportAssertionFailure(QX_ENTRY_DB_FILE, __LINE__, "Destruction of non-empty queue");
  }
}

// m_tail points at the link to fill next: m_head when the queue is empty, otherwise the last
// entry's m_queueLink.
void EntryQueue::Push(Entry* entry) {
  if (entry->m_queueLink != nullptr) {
    ReportAssertionFailure(QX_ENTRY_DB_FILE, __LINE__, "Trying to push already queued entry");
    return;
  }
  m_lock.Lock();
  if (m_tail == &entry->m_queueLink) {
    // The entry is already the tail (its link is null because it is last).
    m_lock.Unlock();
    ReportAssertionFailure(QX_ENTRY_DB_FILE, __LINE__, "Trying to push already queued entry");
    return;
  }
  *m_tail = entry;
  m_tail = &entry->m_queueLink;
  m_lock.Unlock();
}

Entry* EntryQueue::Pop() {
  m_lock.Lock();
  Entry* entry = m_head;
  if (entry != nullptr) {
    m_head = entry->m_queueLink;
    // With the last entry gone, m_tail must return to m_head, or the next push would write into
    // the popped entry's link.
    if (m_head == nullptr) {
      m_tail = &m_head;
    }
    entry->m_queueLink = nullptr;
  }
  m_lock.Unlock();
  return entry;
}

bool EntryQueue::IsEmpty() {
  m_lock.Lock();
  const bool empty = m_head == nullptr;
  m_lock.Unlock();
  return empty;
}

// ---- IEntryDB ----

IEntryDB::PostFlushNotify::~PostFlushNotify() = default;

bool IEntryDB::PostFlushNotify::TryLock() {
  uint32_t expected = kIdle;
  return CompareExchange(&m_busy, expected, kBusy);
}

IEntryDB::~IEntryDB() {
  for (Stripe& stripe : m_stripes) {
    if (stripe.m_head != nullptr) {
      ReportAssertionFailure(QX_ENTRY_DB_FILE, __LINE__, "Destruction of non-empty queue");
    }
  }
}

void IEntryDB::SetRootLocation(Location*) {}

// Appends a whole chain in one step. lastLink is the address of the final item's link, which must
// be null; for a single item that is its own m_link.
void IEntryDB::PushToStripe(uint32_t stripe, PostFlushNotify* first, PostFlushNotify** lastLink) {
  Stripe& target = m_stripes[stripe % kStripeCount];
  target.m_lock.Lock();
  *target.m_tail = first;
  target.m_tail = lastLink;
  target.m_lock.Unlock();
}

IEntryDB::PostFlushNotify* IEntryDB::PopFromStripe(uint32_t stripe) {
  Stripe& source = m_stripes[stripe % kStripeCount];
  source.m_lock.Lock();
  PostFlushNotify* item = source.m_head;
  if (item != nullptr) {
    source.m_head = item->m_link;
    if (source.m_head == nullptr) {
      source.m_tail = &source.m_head;
    }
    item->m_link = nullptr;
  }
  source.m_lock.Unlock();
  return item;
}

IEntryDB::PostFlushNotify* IEntryDB::DetachStripe(uint32_t stripe, PostFlushNotify**& lastLink) {
  Stripe& source = m_stripes[stripe % kStripeCount];
  source.m_lock.Lock();
  PostFlushNotify* first = source.m_head;
  // For an empty stripe this is the address of the stripe's own m_head, so callers must check the
  // returned item before using lastLink.
  lastLink = source.m_tail;
  source.m_head = nullptr;
  source.m_tail = &source.m_head;
  source.m_lock.Unlock();
  return first;
}

// Moves waiting items into the stripe due next, behind those already there. The difference of the
// arguments is the number of following stripes emptied: 3 and 0, with stripe 6 due, move stripes
// 7, 0 and 1 into 6.
void IEntryDB::PromotePostFlushQueue(uint32_t priorityLimit, uint32_t newPriority) {
  if (priorityLimit <= newPriority) {
    return;
  }
  const uint32_t next = __atomic_load_n(&m_nextStripe, __ATOMIC_SEQ_CST) % kStripeCount;
  // Beyond seven stripes the offsets wrap onto the stripes already moved.
  const uint32_t count = priorityLimit - newPriority < kStripeCount ? priorityLimit - newPriority : kStripeCount - 1;
  for (uint32_t k = 1; k <= count; ++k) {
    PostFlushNotify** lastLink = nullptr;
    PostFlushNotify* moved = DetachStripe(next + k, lastLink);
    if (moved != nullptr) {
      PushToStripe(next, moved, lastLink);
    }
  }
}

void IEntryDB::QueuePostFlushNotify(PostFlushNotify* item, uint32_t stripeOffset) {
  if (item == nullptr) {
    return;
  }
  if (item->m_link != nullptr) {
    ReportAssertionFailure(QX_ENTRY_DB_FILE, __LINE__, "Trying to push already queued entry");
    return;
  }
  // Must precede the push: ProcessQueues drops an item that it pops while still busy.
  item->Unlock();
  const uint32_t stripe = (__atomic_load_n(&m_nextStripe, __ATOMIC_SEQ_CST) + stripeOffset) % kStripeCount;
  PushToStripe(stripe, item, &item->m_link);
  CallQueueCallback();
}

// Each pass runs FlushPass and then empties one stripe, so a call goes once round the ring. The
// result sums FlushPass only; notify items are not counted.
uint32_t IEntryDB::ProcessQueues(void* argument) {
  uint32_t total = 0;
  for (uint32_t pass = 0; pass < kStripeCount; ++pass) {
    total += FlushPass(argument);
    // The index moves on before the stripe is emptied, so an item queued with offset 0 from within
    // Process lands in the next stripe instead of prolonging this loop. After stripe 7 the index
    // wraps to 0.
    const uint32_t stripe = __atomic_fetch_add(&m_nextStripe, 1, __ATOMIC_SEQ_CST) % kStripeCount;
    __atomic_store_n(&m_nextStripe, (stripe + 1) % kStripeCount, __ATOMIC_SEQ_CST);
    PostFlushNotify* keptHead = nullptr;
    PostFlushNotify** keptTail = &keptHead;
    while (PostFlushNotify* item = PopFromStripe(stripe)) {
      uint32_t expected = PostFlushNotify::kIdle;
      if (CompareExchange(&item->m_busy, expected, PostFlushNotify::kBusy)) {
        // True asks for another turn in the next stripe, false finishes the item. Items kept in
        // the last pass wait for the next ProcessQueues call.
        if (item->Process()) {
          *keptTail = item;
          keptTail = &item->m_link;
          item->Unlock();
        } else {
          item->Unlock();
          item->Finish();
        }
      } else if (expected == PostFlushNotify::kCancelled) {
        item->Finish();
      }
      // Busy elsewhere: its holder owns it now; it leaves the queue.
    }
    if (keptHead != nullptr) {
      PushToStripe(stripe + 1, keptHead, keptTail);
      CallQueueCallback();
    }
  }
  return total;
}

// ---- EntryDB ----

void* EntryTableAllocator::Allocate(size_t bytes) {
  MemoryContextTracker context(kEntryTableContext, true, __FILE__, __LINE__);
  return MemoryManager::GetSingleton().Allocate(bytes, 0, false);
}

void EntryTableAllocator::Free(void* block) { MemoryManager::GetSingleton().Deallocate(block, false); }

// Derived parts are already destroyed here, so ClearEntries reaches EntryDB's own DestroyEntry; a
// derived class needing its own must clear the table earlier.
EntryDB::~EntryDB() { ClearEntries(); }

Entry* EntryDB::CreateEntry() { return new Entry(); }

void EntryDB::DestroyEntry(Entry* entry) { delete entry; }

void EntryDB::ClearEntries() {
  m_tableLock.EnterWrite();
  for (auto it = m_table.Begin(); !it.IsEnd(); it.Next()) {
    Entry* entry = *it.GetValue();
    if (entry == nullptr) {
      ReportAssertionFailure(QX_ENTRY_DB_FILE, __LINE__, "Null Entry!");
      continue;
    }
    DestroyEntry(entry);
  }
  m_table.Clear();
  m_tableLock.LeaveWrite();
}

// The caller must hold the write lock. A refused insert destroys the new entry and returns null.
Entry* EntryDB::InsertLocked(const ID& id) {
  Entry* entry = CreateEntry();
  entry->m_id = id;
  if (!m_table.Insert(id, entry)) {
    DestroyEntry(entry);
    return nullptr;
  }
  return entry;
}

// Upgrades the read lock only to insert. If the upgrade or insert fails, the lock is released
// before the wait, and the next round looks again because another thread may have added the ID.
// Does not return null.
Entry* EntryDB::FindOrCreateEntry(const ID& id) {
  for (uint32_t attempt = 0;; ++attempt) {
    m_tableLock.EnterRead();
    Entry* entry = nullptr;
    if (m_table.Lookup(id, entry)) {
      m_tableLock.LeaveRead();
      return entry;
    }
    if (m_tableLock.TryUpgrade()) {
      entry = InsertLocked(id);
      m_tableLock.LeaveWrite();
      if (entry != nullptr) {
        return entry;
      }
    } else {
      m_tableLock.LeaveRead();
    }
    ReaderCountLock::Wait(attempt);
  }
}

// The entry comes back without a reference and may have no stream.
bool EntryDB::FindEntry(const ID& id, Entry*& out) {
  m_tableLock.EnterRead();
  out = nullptr;
  const bool found = m_table.Lookup(id, out);
  m_tableLock.LeaveRead();
  return found;
}

uint32_t EntryDB::ToggleReleaseQueue() {
  uint32_t selector = __atomic_load_n(&m_releaseToggle, __ATOMIC_SEQ_CST);
  while (!CompareExchange(&m_releaseToggle, selector, selector ^ 1)) {
  }
  return selector;
}

uint32_t EntryDB::GetEntryCount() {
  m_tableLock.EnterRead();
  const uint32_t count = m_table.GetCount();
  m_tableLock.LeaveRead();
  return count;
}

// Adds a reference on every return, kResultNotFound included. claimed is set only for the caller
// whose exchange moved the entry into a queued state; nothing is pushed to a load queue here, so
// that is left to this caller.
uint32_t EntryDB::BeginEntryLoad(Entry* entry, bool& claimed, uint32_t requestFlags) {
  claimed = false;
  uint32_t word = entry->GetStateWord();
  for (uint32_t attempt = 0;;) {
    const uint32_t flags = (requestFlags | word) & Entry::kRequestFlag;
    const uint32_t state = (word & Entry::kStateMask) >> Entry::kStateShift;
    // First request: with a stream the load is queued directly, without one the root location must
    // be searched first, and with neither only the reference is counted.
    if ((word & ~Entry::kRequestFlag) == 0) {
      if (entry->LoadStream()) {
        if (CompareExchange(&entry->m_state, word, MakeState(Entry::kQueued) | 1 | flags)) {
          claimed = true;
          return kResultPending;
        }
      } else if (m_rootLocation != nullptr) {
        if (CompareExchange(&entry->m_state, word, MakeState(Entry::kQueuedFind) | 1 | flags)) {
          claimed = true;
          return kResultPending;
        }
      } else if (CompareExchange(&entry->m_state, word, word + 1)) {
        return kResultNotFound;
      }
      continue;
    }
    switch (state) {
      case Entry::kBusy:
        ReaderCountLock::Wait(attempt++);
        // No exchange was tried in this case, so word must be read again explicitly.
        word = entry->GetStateWord();
        continue;
      case Entry::kNoData:
        if (entry->LoadStream()) {
          // References already held are carried over: a count of 2 becomes 3, now with kQueued.
          const uint32_t desired = (word & Entry::kCountMask) + 1 + MakeState(Entry::kQueued) + flags;
          if (CompareExchange(&entry->m_state, word, desired)) {
            claimed = true;
            return kResultPending;
          }
        } else if (CompareExchange(&entry->m_state, word, word + 1)) {
          return kResultNotFound;
        }
        continue;
      case Entry::kLoaded:
      case Entry::kUnreferenced:
        // The state is left alone, so a kUnreferenced entry stays so with count 1; ReleaseEntry
        // then only lowers the count and does not push it again.
        if (CompareExchange(&entry->m_state, word, word + 1)) {
          return kResultSuccess;
        }
        continue;
      default:
        if (CompareExchange(&entry->m_state, word, word + 1)) {
          return kResultPending;
        }
        continue;
    }
  }
}

// kLoaded with count 3 just drops to 2; with count 1 it becomes kUnreferenced with count 0 and is
// queued, its data untouched. Only the thread whose exchange succeeds pushes.
void EntryDB::ReleaseEntry(Entry* entry) {
  uint32_t word = entry->GetStateWord();
  for (;;) {
    if ((word & Entry::kCountMask) == 0) {
      ReportAssertionFailure(QX_ENTRY_DB_FILE, __LINE__, "Illegal refcount");
      return;
    }
    const uint32_t kept = word & (Entry::kRequestFlag | Entry::kRemoved);
    if (word == (kept | MakeState(Entry::kLoaded) | 1)) {
      if (CompareExchange(&entry->m_state, word, kept | MakeState(Entry::kUnreferenced))) {
        GetCurrentReleaseQueue().Push(entry);
        return;
      }
      continue;
    }
    if (CompareExchange(&entry->m_state, word, word - 1)) {
      return;
    }
  }
}

// Puts the entry into kNoData, keeping its count and request flag, so holders can still release it
// and BeginEntryLoad can queue it again once it has a stream.
void EntryDB::SetEntryState(Entry* entry) {
  uint32_t word = entry->GetStateWord();
  while (!CompareExchange(&entry->m_state, word,
                          (word & (Entry::kCountMask | Entry::kRequestFlag)) | MakeState(Entry::kNoData))) {
  }
}

// The location is asked only for names whose ID is already in the table.
uint32_t EntryDB::FindStream(const char* name, Location* location, StreamPtr& out) {
  if (name == nullptr) {
    return kResultInvalidPath;
  }
  Entry* entry = nullptr;
  if (!FindEntry(ID(name), entry)) {
    return kResultNotFound;
  }
  return FindEntryStream(entry, name, location, out);
}

uint32_t EntryDB::FindStreamByID(const ID& id, StreamPtr& out) {
  Entry* entry = nullptr;
  if (!FindEntry(id, entry)) {
    return kResultNotFound;
  }
  StreamPtr stream = entry->LoadStream();
  if (!stream) {
    return kResultNotFound;
  }
  out = stream;
  return kResultSuccess;
}

// Replaces any stream the entry has; holders of a StreamPtr to the old one keep it alive.
uint32_t EntryDB::AddStream(const ID& id, Stream* stream) {
  FindOrCreateEntry(id)->ReplaceStream(stream);
  return kResultSuccess;
}

uint32_t EntryDB::ReplaceEntry(const ID& id, Stream* stream) { return AddStream(id, stream); }

bool EntryDB::ContainsID(const ID& id) {
  Entry* entry = nullptr;
  return FindEntry(id, entry);
}

// Returns with the write lock still held, so many files can be added under one lock.
// ReleaseDirectoryHandle must follow to let it go.
void* EntryDB::GetDirectoryHandle(uint32_t) {
  m_tableLock.EnterWrite();
  return this;
}

uint32_t EntryDB::AddStreamInDirectory(const ID& id, Stream* stream, void* handle) {
  if (handle != this) {
    return AddStream(id, stream);
  }
  Entry* entry = nullptr;
  if (!m_table.Lookup(id, entry)) {
    entry = InsertLocked(id);
  }
  if (entry == nullptr) {
    return kResultFailed;
  }
  entry->ReplaceStream(stream);
  return kResultSuccess;
}

void EntryDB::ReleaseDirectoryHandle(void* handle) {
  if (handle == this) {
    m_tableLock.LeaveWrite();
  }
}

// A stream already in the entry is returned before name and location are checked, so both may then
// be null.
uint32_t FindEntryStream(Entry* entry, const char* name, Location* location, StreamPtr& out) {
  StreamPtr existing = entry->LoadStream();
  if (existing) {
    out = existing;
    return kResultSuccess;
  }
  if (name == nullptr) {
    return kResultInvalidPath;
  }
  if (location == nullptr) {
    return kResultNotFound;
  }
  StreamPtr created;
  const uint32_t result = location->CreateStream(name, created, nullptr, 0);
  if (result != kResultSuccess) {
    return result;
  }
  // The file is opened without a lock, so another thread may have installed its stream first; that
  // one is then used and this one released.
  if (!entry->InstallStream(created.Get())) {
    out = entry->LoadStream();
    return kResultSuccess;
  }
  out = created;
  return kResultSuccess;
}

void SetIOThread(uint32_t threadId) { __atomic_store_n(&g_ioThreadId, threadId, __ATOMIC_SEQ_CST); }

void WakeIOThread() { CallQueueCallback(); }

// Returns the previous callback so the caller can restore it; null turns the calls off.
QueueCallback SetQueueCallback(QueueCallback callback) {
  return __atomic_exchange_n(&g_queueCallback, callback, __ATOMIC_SEQ_CST);
}

bool IsIOThread() {
  const uint32_t id = __atomic_load_n(&g_ioThreadId, __ATOMIC_SEQ_CST);
  return id != 0 && id == GetCurrentThreadId();
}

void SetIOManagerActive(bool active) {
  __atomic_store_n(&g_ioManagerActive, static_cast<uint8_t>(active ? 1 : 0), __ATOMIC_SEQ_CST);
}

bool IsIOManagerActive() { return __atomic_load_n(&g_ioManagerActive, __ATOMIC_SEQ_CST) != 0; }

// False on the I/O thread itself, while the manager is inactive, and when no thread is set (id 0).
bool IOManagerActiveOnOtherThread() {
  const uint32_t id = __atomic_load_n(&g_ioThreadId, __ATOMIC_SEQ_CST);
  return id != 0 && IsIOManagerActive() && id != GetCurrentThreadId();
}

}  // namespace QXResource
