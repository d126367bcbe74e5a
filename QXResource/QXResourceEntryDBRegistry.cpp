#include "QXResource/QXResourceEntryDBRegistry.h"

#include "QXCore/QXAssert.h"

#define QX_REGISTRY_FILE "QXResource\\QXResourceEntryDBRegistry"

namespace QXResource {

void* FixedSizeScatterTableAllocator::Allocate(size_t bytes) {
  if (m_given || bytes > kBufferSize) {
    ReportAssertionFailure(QX_REGISTRY_FILE, __LINE__, "FixedSizeScatterTableAllocator: Not enough static memory for map");
    return nullptr;
  }
  m_given = true;
  return m_buffer;
}

void FixedSizeScatterTableAllocator::Free(void* block) {
  if (block == m_buffer) {
    m_given = false;
  }
}

EntryDBRegistry::EntryDBRegistry() : m_table(kSlotCount) {}

EntryDBRegistry::~EntryDBRegistry() = default;

void EntryDBRegistry::Register(uint32_t ext, IEntryDB* database) {
  m_lock.LockForWrite();
  m_table.Insert(ext, database);
  __atomic_add_fetch(&m_generation, 1, __ATOMIC_SEQ_CST);
  m_lock.UnlockWrite();
}

void EntryDBRegistry::Unregister(uint32_t ext) {
  m_lock.LockForWrite();
  m_table.Remove(ext);
  __atomic_add_fetch(&m_generation, 1, __ATOMIC_SEQ_CST);
  m_lock.UnlockWrite();
}

IEntryDB* EntryDBRegistry::FindLocked(uint32_t ext) {
  IEntryDB* database = nullptr;
  m_table.Lookup(ext, database);
  return database;
}

}  // namespace QXResource
