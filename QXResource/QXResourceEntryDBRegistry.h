#pragma once
// The one registry from a packed extension (the ext word of an ID) to the
// entry database that holds files of that extension. Readers (lookups) and
// writers (registration) share a read-write lock. The table lives in a fixed
// buffer of 128 slots and never grows past it.

#include "QXCore/QXReadWriteLock.h"
#include "QXCore/QXTScatterTable.h"
#include "QXCore/QXTSingleton.h"

#include <cstdint>

namespace QXResource {

class IEntryDB;

// Serves one block from a static buffer; more is refused with a report.
class FixedSizeScatterTableAllocator {
 public:
  static constexpr size_t kBufferSize = 128 * 32;
  void* Allocate(size_t bytes);
  void Free(void* block);

 private:
  alignas(16) unsigned char m_buffer[kBufferSize];
  bool m_given = false;
};

class EntryDBRegistry : public QXTSingletonSDM<EntryDBRegistry> {
 public:
  static constexpr uint32_t kSlotCount = 128;

  EntryDBRegistry();
  ~EntryDBRegistry();

  void Register(uint32_t ext, IEntryDB* database);
  void Unregister(uint32_t ext);
  // Lookups hold the read lock around their use of the database.
  void LockForRead() { m_lock.LockForRead(); }
  void UnlockRead() { m_lock.UnlockRead(); }
  IEntryDB* FindLocked(uint32_t ext);
  // Changes with every registration, so per-thread caches know when to refresh.
  uint32_t GetGeneration() const { return __atomic_load_n(&m_generation, __ATOMIC_SEQ_CST); }

 private:
  QXReadWriteLock m_lock;
  QXTScatterTable<uint32_t, IEntryDB*, QXTScatterTableDefaultHashPolicy<uint32_t>, FixedSizeScatterTableAllocator>
      m_table;
  uint32_t m_generation = 1;
};

}  // namespace QXResource
