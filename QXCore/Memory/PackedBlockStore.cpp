/*
 * Packs small blocks into chunks by moving an offset forward, and counts the live blocks of each
 * chunk. Blocks carry no header, so a free finds its chunk by a binary search in the
 * address-sorted chunk table. New blocks come from the current chunk alone; it is kept and
 * restarted when it empties, while any other chunk is given back with its last block. One lock
 * guards the table, the chunk heads and the counters.
 */
#include "QXCore/Memory/PackedBlockStore.h"

#include "QXCore/Memory/MemoryManager.h"

#include <cstring>

// The head of a chunk; its blocks follow. Chunks are memory-manager blocks
// (16-byte aligned) and the head keeps the first block 16-byte aligned too.
struct PackedBlockStore::Chunk {
  uint32_t m_used;  // bytes handed out from the chunk's start, head included
  uint32_t m_live;  // blocks not freed yet
};

namespace {

constexpr uint32_t kChunkHeadSize = 16;

}  // namespace

// Index of the first chunk that starts above the address; the chunk that may hold the address is
// the one before. With chunks at 0x1000 and 0x3000, address 0x1010 gives 1, so chunk 0. The caller
// holds the lock.
uint32_t PackedBlockStore::UpperBound(const void* address) const {
  uint32_t low = 0;
  uint32_t high = m_chunkCount;
  while (low < high) {
    const uint32_t middle = (low + high) / 2;
    if (reinterpret_cast<const char*>(m_chunks[middle]) <= static_cast<const char*>(address)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

PackedBlockStore::Chunk* PackedBlockStore::AddChunk() {
  static_assert(sizeof(Chunk) <= kChunkHeadSize);
  MemoryManager& manager = MemoryManager::GetSingleton();
  if (m_chunkCount == m_chunkCapacity) {
    const uint32_t capacity = m_chunkCapacity == 0 ? 64 : m_chunkCapacity * 2;
    auto** grown = static_cast<Chunk**>(manager.Allocate(sizeof(Chunk*) * capacity, 0, false));
    if (grown == nullptr) return nullptr;
    // The first growth has no old table, and memcpy must not be given null.
    if (m_chunkCount > 0) std::memcpy(grown, m_chunks, sizeof(Chunk*) * m_chunkCount);
    manager.Deallocate(m_chunks, false);
    m_chunks = grown;
    m_chunkCapacity = capacity;
  }
  auto* chunk = static_cast<Chunk*>(manager.Allocate(m_chunkSize, 0, false));
  if (chunk == nullptr) return nullptr;
  chunk->m_used = kChunkHeadSize;
  chunk->m_live = 0;
  // Inserts in address order, which UpperBound relies on.
  const uint32_t at = UpperBound(chunk);
  std::memmove(m_chunks + at + 1, m_chunks + at, sizeof(Chunk*) * (m_chunkCount - at));
  m_chunks[at] = chunk;
  ++m_chunkCount;
  return chunk;
}

void* PackedBlockStore::Allocate(uint32_t size, uint32_t alignment) {
#if QX_MEMORY_SYSTEM_ALLOCATOR
  // Every block its own system block, so that the sanitizers see its bounds.
  (void)size;
  (void)alignment;
  return nullptr;
#endif
  if (size == 0 || size > GetLargestBlock() || alignment > kLargestAlignment) return nullptr;
  if (alignment < 4) alignment = 4;
  // Rounds the offset up: 21 used bytes at alignment 8 give 24. An aligned offset is an aligned
  // address, because chunks start on 16 bytes and larger alignments were refused above.
  const auto start = [alignment](const Chunk* chunk) { return (chunk->m_used + alignment - 1) & ~(alignment - 1); };
  QXSpinLockGuard lock(&m_lock);
  Chunk* chunk = m_current;
  if (chunk != nullptr && chunk->m_live == 0) chunk->m_used = kChunkHeadSize;
  if (chunk == nullptr || start(chunk) + size > m_chunkSize) {
    // A full chunk stays until its last block is freed.
    chunk = AddChunk();
    if (chunk == nullptr) return nullptr;
    m_current = chunk;
  }
  const uint32_t at = start(chunk);
  void* block = reinterpret_cast<char*>(chunk) + at;
  chunk->m_used = at + size;
  ++chunk->m_live;
  ++m_blockCount;
  return block;
}

bool PackedBlockStore::FreeIfStored(void* block) {
  if (block == nullptr) return false;
  Chunk* empty = nullptr;
  {
    QXSpinLockGuard lock(&m_lock);
    const uint32_t above = UpperBound(block);
    Chunk* chunk = above > 0 ? m_chunks[above - 1] : nullptr;
    const char* start = reinterpret_cast<const char*>(chunk);
    // Accepts only addresses between the head and the last byte handed out, so a foreign pointer
    // in the gap between chunks is refused.
    if (chunk == nullptr || static_cast<const char*>(block) < start + kChunkHeadSize ||
        static_cast<const char*>(block) >= start + chunk->m_used || chunk->m_live == 0) {
      return false;
    }
    --m_blockCount;
    if (--chunk->m_live > 0) return true;
    // The current chunk stays in the table even when empty, so m_current never points to a freed
    // chunk.
    if (chunk == m_current) {
      chunk->m_used = kChunkHeadSize;
      return true;
    }
    std::memmove(m_chunks + above - 1, m_chunks + above, sizeof(Chunk*) * (m_chunkCount - above));
    --m_chunkCount;
    empty = chunk;
  }
  // Runs after the lock is released; the chunk has already left the table, so no other thread can
  // find it.
  MemoryManager::GetSingleton().Deallocate(empty, false);
  return true;
}

uint32_t PackedBlockStore::GetChunkCount() {
  QXSpinLockGuard lock(&m_lock);
  return m_chunkCount;
}

uint32_t PackedBlockStore::GetBlockCount() {
  QXSpinLockGuard lock(&m_lock);
  return m_blockCount;
}
