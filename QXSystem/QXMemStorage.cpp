#include "QXSystem/QXMemStorage.h"

#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeap.h"

#include <cstring>

uint32_t QXMemStorage::Seek(int32_t offset, uint32_t origin) {
  int64_t target = 0;
  switch (origin) {
    case kBegin: target = offset; break;
    case kCurrent: target = static_cast<int64_t>(m_position) + offset; break;
    case kEnd:
      if (offset > 0 || -static_cast<int64_t>(offset) >= m_size) return 1;
      m_position = static_cast<uint32_t>(static_cast<int64_t>(m_size) + offset);
      return 0;
    default: return 0;
  }
  if (target < 0 || target >= m_size) return 1;
  m_position = static_cast<uint32_t>(target);
  return 0;
}

uint32_t QXMemStorage::Read(uint32_t count, void* destination) {
  if (static_cast<uint64_t>(m_position) + count > m_size) return 1;
  if (count) std::memcpy(destination, m_data + m_position, count);
  m_position += count;
  return 0;
}

uint32_t QXMemStorage::Write(uint32_t count, const void* source) {
  if (static_cast<uint64_t>(m_position) + count > m_size) return 1;
  if (count) std::memcpy(m_data + m_position, source, count);
  m_position += count;
  return 0;
}

void* QXMemStorageScrapAllocator::Allocate(uint32_t size) {
  ScrapHeap* heap = MemoryManager::GetSingleton().GetThreadScrapHeap();
  return heap ? heap->Allocate(size, 0) : nullptr;
}

void QXMemStorageScrapAllocator::Free(void* block) {
  if (!block) return;
  ScrapHeap* heap = MemoryManager::GetSingleton().GetThreadScrapHeap();
  if (heap) heap->Deallocate(block);
}
