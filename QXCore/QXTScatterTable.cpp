#include "QXCore/QXTScatterTable.h"

#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeap.h"

void* QXTScatterTableHeapAllocator::Allocate(size_t bytes) {
  return MemoryManager::GetSingleton().Allocate(bytes, 0, false);
}

void QXTScatterTableHeapAllocator::Free(void* block) { MemoryManager::GetSingleton().Deallocate(block, false); }

QXTScatterTableScrapAllocator::QXTScatterTableScrapAllocator()
    : m_heap(MemoryManager::GetSingleton().GetThreadScrapHeap()) {}

// Entry arrays hold pointers, so they are aligned for them (the 32-bit program
// used 4 bytes, the size of its pointers).
void* QXTScatterTableScrapAllocator::Allocate(size_t bytes) {
  return m_heap != nullptr ? m_heap->Allocate(bytes, alignof(void*)) : nullptr;
}

void QXTScatterTableScrapAllocator::Free(void* block) {
  if (m_heap != nullptr) {
    m_heap->Deallocate(block);
  }
}
