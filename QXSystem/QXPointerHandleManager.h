#pragma once
// The process-wide table of 2^20 handle entries. A handle is a u32: bits 0-19
// the entry index, bits 20-25 the entry's age when the handle was made; 0 is
// the null handle. Entry word: bits 0-19 the next free entry while free (the
// last free entry links to itself), bits 20-25 the age, bit 26 in use. The
// table holds one count of each object it points at, so an object with a
// handle lives at least until its handle is destroyed; afterwards every handle
// made for it resolves to null. Freed entries go to the back of a FIFO free
// list and their age is bumped on reuse, so a stale handle resolves to null
// unless its entry has been reused a multiple of 64 times.
//
// Creation (when an entry is taken) and destruction hold the table's write
// lock; resolution holds its read lock. Callers never resolve a handle on one
// thread while another thread may destroy that same handle.

#include <cstdint>

#include "QXSystem/QXHandleRefObject.h"

class QXPointerHandleManager {
 public:
  static constexpr uint32_t kEntryCount = 1u << 20;
  static constexpr uint32_t kIndexMask = 0xFFFFF;
  static constexpr uint32_t kAgeShift = 20;
  static constexpr uint32_t kAgeMask = 0x3F;
  static constexpr uint32_t kInUseBit = 0x4000000;
  static constexpr uint32_t kEmptyList = 0xFFFFFFFF;

  // Builds the free list (entry i links to i + 1, the last to itself); all
  // ages 0. Start-up calls it once; the first creation calls it when nobody
  // has. Every entry must be free when it runs.
  static void Initialize();

  // The object's handle, taking an entry on first request; 0 for a null
  // object or, with a warning, when no entry is free.
  static uint32_t CreateHandle(QXHandleRefObject* object);
  // Frees the entry when the handle is current (the table's count of the
  // object is released, which may delete it); null and stale handles: nothing.
  static void DestroyHandle(uint32_t handle);
  // The object of a current handle with one count taken for the caller (the
  // caller releases it), or null.
  static QXHandleRefObject* AcquireObject(uint32_t handle);

  // Frees every entry in use, in index order, appending each to the free
  // list. The entries are taken out under the write lock and the table's
  // counts released after it, so a destructor that touches the table (or
  // waits on a handle) runs with the lock free. Shutdown only.
  static void ReleaseAllHandles();
  // Calls visit with each object whose entry is in use, in index order, under
  // the read lock (visit must not create or destroy handles).
  static void VisitHandles(void (*visit)(QXHandleRefObject* object, void* context), void* context);

  static uint32_t GetFreeListHead();
  static uint32_t GetFreeListTail();
  static uint32_t GetEntryWord(uint32_t index);
};
