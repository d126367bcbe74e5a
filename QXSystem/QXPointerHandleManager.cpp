#include "QXSystem/QXPointerHandleManager.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXReadWriteLock.h"

#define QX_HANDLE_MANAGER_FILE "QXMain\\QXPointerHandleManager"

namespace {

struct HandleEntry {
  uint32_t word;
  QXHandleRefObject* object;
};

// One static block: entries never move and an index needs no search. An
// entry's stored word holds its next-free index as the difference (XOR) from
// the entry after it, so the zero-filled block already is the initialised
// table (every entry free, linked to the next) and its pages are touched only
// as handles use them: a table of 2^20 entries is 16 MiB.
HandleEntry g_entries[QXPointerHandleManager::kEntryCount];
// Entries below this index may have been written since the last initialisation.
uint32_t g_touched = 0;
uint32_t g_head = 0;
uint32_t g_tail = 0;
bool g_initialized = false;
QXReadWriteLock g_lock;

uint32_t DefaultLink(uint32_t index) { return index + 1 < QXPointerHandleManager::kEntryCount ? index + 1 : index; }

// The entry's word as the table describes it (next-free index, age, in-use flag).
uint32_t WordOf(uint32_t index) { return g_entries[index].word ^ DefaultLink(index); }

// The entry, for writing; the caller holds the write lock.
HandleEntry& TouchEntry(uint32_t index) {
  if (index >= g_touched) g_touched = index + 1;
  return g_entries[index];
}

void SetWord(uint32_t index, uint32_t word) { TouchEntry(index).word = word ^ DefaultLink(index); }

uint32_t AgeOf(uint32_t value) {
  return (value >> QXPointerHandleManager::kAgeShift) & QXPointerHandleManager::kAgeMask;
}

void InitializeLocked() {
  // Every entry free and linked to the next; only the entries written before need clearing.
  std::memset(static_cast<void*>(g_entries), 0, sizeof(HandleEntry) * g_touched);
  g_touched = 0;
  g_head = 0;
  g_tail = QXPointerHandleManager::kIndexMask;
  g_initialized = true;
}

// The object's word holds its count bits, the has-handle bit and the index;
// changed with compare-exchange so concurrent counts are not lost.
void SetObjectHandleBits(QXHandleRefObject* object, uint32_t bits, uint32_t* word) {
  for (;;) {
    const uint32_t current = __atomic_load_n(word, __ATOMIC_SEQ_CST);
    const uint32_t desired = (current & QXHandleRefObject::kCountMask) | bits;
    uint32_t expected = current;
    if (__atomic_compare_exchange_n(word, &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
      return;
    }
  }
  (void)object;
}

}  // namespace

void QXPointerHandleManager::Initialize() {
  g_lock.LockForWrite();
  InitializeLocked();
  g_lock.UnlockWrite();
}

uint32_t QXPointerHandleManager::CreateHandle(QXHandleRefObject* object) {
  if (object == nullptr) {
    return 0;
  }
  const uint32_t word = object->GetWord();
  if (word & QXHandleRefObject::kHasHandleBit) {
    const uint32_t index = word >> QXHandleRefObject::kIndexShift;
    const HandleEntry& entry = g_entries[index & kIndexMask];
    if ((entry.word & kInUseBit) == 0 || entry.object != object) {
      ReportAssertionFailure(QX_HANDLE_MANAGER_FILE, __LINE__,
                             "QXPointerHandleManagerInterface::CreateHandle - Handle already exists but has wrong age!");
    }
    return (index & kIndexMask) | (AgeOf(entry.word) << kAgeShift);
  }
  g_lock.LockForWrite();
  if (!g_initialized) {
    InitializeLocked();
  }
  if (g_head == kEmptyList) {
    g_lock.UnlockWrite();
    char text[128];
    std::snprintf(text, sizeof(text), "OUT OF HANDLE ARRAY ENTRIES.  Null handle created for pointer %p.",
                  static_cast<void*>(object));
    GetAssertionHandler()->Warning(text);
    return 0;
  }
  const uint32_t index = g_head;
  HandleEntry& entry = TouchEntry(index);
  const uint32_t age = (AgeOf(entry.word) + 1) & kAgeMask;
  const uint32_t link = WordOf(index) & kIndexMask;
  SetWord(index, link | (age << kAgeShift) | kInUseBit);
  const uint32_t handle = index | (age << kAgeShift);
  if (entry.object != object) {
    object->IncRefCount();
    QXHandleRefObject* old = entry.object;
    entry.object = object;
    if (old != nullptr) {
      old->DecRefCount();
    }
  }
  SetObjectHandleBits(object, (index << QXHandleRefObject::kIndexShift) | QXHandleRefObject::kHasHandleBit,
                      &object->m_word);
  QX_ASSERT_FILE(QX_HANDLE_MANAGER_FILE, object->GetHandleIndex() == index, "Handle index does not fit the object");
  if (link == index) {
    QX_ASSERT_FILE(QX_HANDLE_MANAGER_FILE, g_tail == index, "Handle free list tail is wrong");
    g_head = kEmptyList;
    g_tail = kEmptyList;
  } else {
    QX_ASSERT_FILE(QX_HANDLE_MANAGER_FILE, g_tail != index, "Handle free list tail is wrong");
    g_head = link;
  }
  g_lock.UnlockWrite();
  return handle;
}

void QXPointerHandleManager::DestroyHandle(uint32_t handle) {
  if (handle == 0) {
    return;
  }
  g_lock.LockForWrite();
  const uint32_t index = handle & kIndexMask;
  HandleEntry& entry = g_entries[index];
  if ((entry.word & kInUseBit) && AgeOf(entry.word) == AgeOf(handle)) {
    entry.word &= ~kInUseBit;  // an entry in use is touched already
    QXHandleRefObject* object = entry.object;
    entry.object = nullptr;
    if (object != nullptr) {
      SetObjectHandleBits(object, 0, &object->m_word);
    }
    if (g_head == kEmptyList) {
      g_head = index;
    } else {
      SetWord(g_tail, (WordOf(g_tail) & ~kIndexMask) | index);
    }
    SetWord(index, (WordOf(index) & ~kIndexMask) | index);
    g_tail = index;
    // Last: the release may delete the object, whose destructor may call back.
    if (object != nullptr) {
      object->DecRefCount();
    }
  }
  g_lock.UnlockWrite();
}

QXHandleRefObject* QXPointerHandleManager::AcquireObject(uint32_t handle) {
  if (handle == 0) {
    return nullptr;
  }
  const uint32_t index = handle & kIndexMask;
  QXHandleRefObject* found = nullptr;
  g_lock.LockForRead();
  const HandleEntry& entry = g_entries[index];
  QXHandleRefObject* object = entry.object;
  if ((entry.word & kInUseBit) && AgeOf(entry.word) == AgeOf(handle) && object != nullptr &&
      object->HasHandle() && object->GetHandleIndex() == index) {
    object->IncRefCount();
    found = object;
  }
  g_lock.UnlockRead();
  return found;
}

void QXPointerHandleManager::ReleaseAllHandles() {
  std::vector<QXHandleRefObject*> released;
  g_lock.LockForWrite();
  // Entries past g_touched were never written and so were never in use.
  for (uint32_t index = 0; index < g_touched; ++index) {
    HandleEntry& entry = g_entries[index];
    if ((entry.word & kInUseBit) == 0) continue;
    QXHandleRefObject* object = entry.object;
    entry.object = nullptr;
    entry.word &= ~kInUseBit;
    if (object != nullptr) {
      SetObjectHandleBits(object, 0, &object->m_word);
      released.push_back(object);
    }
    if (g_head == kEmptyList) {
      g_head = index;
    } else {
      SetWord(g_tail, (WordOf(g_tail) & ~kIndexMask) | index);
    }
    SetWord(index, (WordOf(index) & ~kIndexMask) | index);
    g_tail = index;
  }
  g_lock.UnlockWrite();
  for (QXHandleRefObject* object : released) object->DecRefCount();
}

void QXPointerHandleManager::VisitHandles(void (*visit)(QXHandleRefObject*, void*), void* context) {
  if (visit == nullptr) return;
  g_lock.LockForRead();
  for (uint32_t index = 0; index < g_touched; ++index) {
    const HandleEntry& entry = g_entries[index];
    if ((entry.word & kInUseBit) != 0) visit(entry.object, context);
  }
  g_lock.UnlockRead();
}

uint32_t QXPointerHandleManager::GetFreeListHead() { return g_head; }

uint32_t QXPointerHandleManager::GetFreeListTail() { return g_tail; }

uint32_t QXPointerHandleManager::GetEntryWord(uint32_t index) { return WordOf(index & kIndexMask); }
