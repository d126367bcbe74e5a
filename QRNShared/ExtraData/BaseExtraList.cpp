// The extra-data list, its lock and the per-thread lookup cache (see BaseExtraList.h).

#include "QRNShared/ExtraData/BaseExtraList.h"

#include "QRNShared/ExtraData/ExtraDataListInternal.h"
#include "QXCore/Memory/MemoryContextTracker.h"

#include <atomic>

namespace {

// One lock serves all lists, not one per list. Being constinit, it is ready before any dynamic
// initialisation runs.
constinit QXSpinLock s_extraDataLock;
// Changed only while s_extraDataLock is held; read by any thread.
constinit std::atomic<uint32_t> s_changeCounter{0};

// The calling thread's lookup cache. A non-null slot is the first extra of
// its type in the cached list; a null slot says nothing.
struct ExtraDataLookupCache {
  const BaseExtraList* m_list = nullptr;
  uint32_t m_stamp = 0;
  QXExtraData* m_slots[kExtraDataTypeCount] = {};

  void Clear() {
    m_list = nullptr;
    for (QXExtraData*& slot : m_slots) slot = nullptr;
  }
  // Drops everything when another thread has changed a list since the last check.
  void Validate() {
    // Equal values mean that no change by another thread has been missed. The cache is dropped
    // whole because the counter does not tell which list changed.
    const uint32_t counter = s_changeCounter.load(std::memory_order_acquire);
    if (m_stamp != counter) {
      Clear();
      m_stamp = counter;
    }
  }
};

constinit thread_local ExtraDataLookupCache t_lookupCache;

}  // namespace

bool QXExtraData::IsNotEqual(const QXExtraData*) const { return false; }

// The name argument is ignored; it does not select a lock.
void BaseExtraList::Lock(const char*) { s_extraDataLock.Lock(); }
void BaseExtraList::Unlock() { s_extraDataLock.Unlock(); }
uint32_t BaseExtraList::GetChangeCounter() { return s_changeCounter.load(std::memory_order_acquire); }

BaseExtraList::~BaseExtraList() { RemoveAll(true); }

void BaseExtraList::InvalidateCache(bool wholeList, uint8_t type) const {
  s_changeCounter.fetch_add(1, std::memory_order_acq_rel);
  ExtraDataLookupCache& cache = t_lookupCache;
  // Moves this thread's stamp along with its own change: 7 and 7 become 8 and 8, so its other
  // slots stay usable. A stamp already behind, say 5 against 7, becomes 6 against 8 and still
  // mismatches, so changes by other threads are not hidden.
  ++cache.m_stamp;
  if (cache.m_list != this) return;
  if (wholeList) {
    cache.Clear();
  } else if (type < kExtraDataTypeCount) {
    cache.m_slots[type] = nullptr;
  }
}

// The list takes over the extra, which RemoveExtra or RemoveAll may later delete. The extra must
// not be in a list already, as its m_next is overwritten.
QXExtraData* BaseExtraList::AddExtra(QXExtraData* extra) {
  if (extra == nullptr) return nullptr;
  MemoryContextTracker context(kExtraDataMemoryContext, true, __FILE__, __LINE__);
  ExtraDataLockScope lock("BaseExtraList::AddExtra()");
  const uint8_t type = extra->m_type;
  // These four types go to the front, where a walk meets them first; others go to the tail. An
  // empty list takes the same path because it has no tail to append to.
  if (type == kExtraPersistentCell || type == kExtraAction || type == kExtraContainerChanges ||
      type == kExtraTeleport || m_head == nullptr) {
    extra->m_next = m_head;
    m_head = extra;
    return extra;
  }
  QXExtraData* last = m_head;
  while (last->m_next != nullptr) last = last->m_next;
  extra->m_next = nullptr;
  last->m_next = extra;
  return extra;
}

// Only relinks: locking, cache invalidation and deletion are left to the caller. previous must be
// the node directly before extra, or null for the head; any other node would drop the entries
// between them.
void BaseExtraList::Unlink(QXExtraData* previous, QXExtraData* extra) {
  if (previous == nullptr) {
    m_head = extra->m_next;
  } else {
    previous->m_next = extra->m_next;
  }
  extra->m_next = nullptr;
}

void BaseExtraList::RemoveExtra(uint8_t type) {
  MemoryContextTracker context(kExtraDataMemoryContext, true, __FILE__, __LINE__);
  ExtraDataLockScope lock("BaseExtraList::RemoveExtra()");
  QXExtraData* previous = nullptr;
  for (QXExtraData* extra = m_head; extra != nullptr; previous = extra, extra = extra->m_next) {
    if (extra->m_type != type) continue;
    Unlink(previous, extra);
    // Done before the delete so that this thread's cache never holds a pointer to a freed extra.
    InvalidateCache(false, type);
    delete extra;
    return;
  }
}

void BaseExtraList::RemoveExtra(QXExtraData* extra, bool deleteIt) {
  if (extra == nullptr) return;
  MemoryContextTracker context(kExtraDataMemoryContext, true, __FILE__, __LINE__);
  ExtraDataLockScope lock("BaseExtraList::RemoveExtra()");
  // The extra is found by identity, so one that is not in this list (or is
  // not the first of its type) is never unlinked from the wrong place.
  QXExtraData* previous = nullptr;
  QXExtraData* current = m_head;
  while (current != nullptr && current != extra) {
    previous = current;
    current = current->m_next;
  }
  if (current == nullptr) return;
  // Saved now because the extra may be gone by the second InvalidateCache call.
  const uint8_t type = extra->m_type;
  Unlink(previous, extra);
  InvalidateCache(false, type);
  if (deleteIt) delete extra;
  InvalidateCache(false, type);
}

QXExtraData* BaseExtraList::GetExtraData(uint8_t type) const {
  ExtraDataLookupCache& cache = t_lookupCache;
  if (cache.m_list == this) {
    cache.Validate();
    // The list is compared again because Validate may just have cleared the cache.
    if (cache.m_list == this && type < kExtraDataTypeCount && cache.m_slots[type] != nullptr) {
      return cache.m_slots[type];
    }
  }
  ExtraDataLockScope lock("BaseExtraList::GetExtraData()");
  QXExtraData* extra = m_head;
  while (extra != nullptr && extra->m_type != type) extra = extra->m_next;
  // Only hits are stored, so asking for an absent type walks the list under the lock each time.
  if (extra != nullptr && type < kExtraDataTypeCount) {
    if (cache.m_list != this) {
      cache.Clear();
      // The stamp is not refreshed here. If it lags, the next Validate discards this entry, at the
      // cost of one more walk.
      cache.m_list = this;
    }
    cache.m_slots[type] = extra;
  }
  return extra;
}

bool BaseExtraList::HasType(uint8_t type) const {
  for (const QXExtraData* extra = m_head; extra != nullptr; extra = extra->m_next) {
    if (extra->m_type == type) return true;
  }
  return false;
}

// Null means either that the type is absent or that its first extra is the head; HasType tells the
// two apart.
QXExtraData* BaseExtraList::GetPrevExtraData(uint8_t type) const {
  if (!HasType(type)) return nullptr;
  ExtraDataLockScope lock("BaseExtraList::GetPrevExtraData()");
  QXExtraData* previous = nullptr;
  for (QXExtraData* extra = m_head; extra != nullptr; previous = extra, extra = extra->m_next) {
    if (extra->m_type == type) return previous;
  }
  return nullptr;
}

uint32_t BaseExtraList::ItemsInList() const {
  ExtraDataLockScope lock("BaseExtraList::ItemsInList()");
  uint32_t count = 0;
  for (const QXExtraData* extra = m_head; extra != nullptr; extra = extra->m_next) ++count;
  return count;
}

void BaseExtraList::RemoveAll(bool deleteAll) {
  MemoryContextTracker context(kExtraDataMemoryContext, true, __FILE__, __LINE__);
  ExtraDataLockScope lock("BaseExtraList::RemoveAll()");
  InvalidateCache(true, 0);
  // Without deleteAll the extras are only let go: they stay allocated and linked to each other,
  // and freeing them falls to whoever still holds them.
  if (!deleteAll) {
    m_head = nullptr;
    return;
  }
  while (m_head != nullptr) {
    QXExtraData* extra = m_head;
    // The head moves on before the delete, as the link cannot be read from a freed extra.
    m_head = extra->m_next;
    extra->m_next = nullptr;
    delete extra;
  }
}

// A null previous inserts at the head. Otherwise previous must belong to this list, which is not
// checked.
void BaseExtraList::InsertExtraAfter(QXExtraData* previous, QXExtraData* extra) {
  if (extra == nullptr) return;
  ExtraDataLockScope lock("BaseExtraList::InsertExtraAfter()");
  QXExtraData*& link = previous != nullptr ? previous->m_next : m_head;
  extra->m_next = link;
  link = extra;
  // The new extra may now stand before a cached one of its type, and a slot must hold the first.
  InvalidateCache(false, extra->m_type);
}
