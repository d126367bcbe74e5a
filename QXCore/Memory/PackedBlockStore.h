#pragma once
// PackedBlockStore: many small blocks that are made and freed one by one but
// mostly live and die together (the forms of a load and their record bytes),
// packed one after the other into chunks taken from the memory
// manager: aligned as asked, with no header and no size rounding. A chunk goes
// back to the memory manager when the last block in it is freed; freed space
// inside a chunk that still holds live blocks is not reused.
//
// A store is a constant-initialised object whose destructor does nothing, so
// that blocks freed by the last static destructors still find their chunks.
// Any thread; one spin lock per store. In the builds whose memory manager
// takes every block from the system allocator (QX_MEMORY_SYSTEM_ALLOCATOR,
// the sanitizer builds) the store packs nothing: every request is refused.

#include <cstdint>

#include "QXCore/QXSpinLock.h"

class PackedBlockStore {
 public:
  static constexpr uint32_t kLargestAlignment = 16;

  // chunkSize: bytes of one chunk (a multiple of 16); the largest block the
  // store packs is a sixteenth of it.
  explicit constexpr PackedBlockStore(uint32_t chunkSize) : m_chunkSize(chunkSize) {}
  PackedBlockStore(const PackedBlockStore&) = delete;
  PackedBlockStore& operator=(const PackedBlockStore&) = delete;

  uint32_t GetLargestBlock() const { return m_chunkSize / 16; }
  // A block of size bytes (1 to GetLargestBlock) aligned to alignment (a
  // power of two up to kLargestAlignment; below 4 means 4), or null: for a
  // size or alignment outside those ranges, or when the memory manager has no
  // chunk left. The caller keeps a null answer's bytes elsewhere.
  void* Allocate(uint32_t size, uint32_t alignment);
  // Frees the block when this store gave it and answers true; false (nothing
  // done, nothing reported) for any other pointer, null included.
  bool FreeIfStored(void* block);

  // For inspection: the chunks held and the live blocks in them.
  uint32_t GetChunkCount();
  uint32_t GetBlockCount();

 private:
  struct Chunk;
  uint32_t UpperBound(const void* address) const;
  Chunk* AddChunk();

  QXSpinLock m_lock;
  uint32_t m_chunkSize;
  Chunk** m_chunks = nullptr;  // sorted by address
  uint32_t m_chunkCount = 0;
  uint32_t m_chunkCapacity = 0;
  Chunk* m_current = nullptr;  // the chunk new blocks are cut from
  uint32_t m_blockCount = 0;
};
