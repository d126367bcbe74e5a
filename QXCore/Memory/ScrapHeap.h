#pragma once
// Bump allocator for short-lived temporaries of one thread. Blocks are carved
// from the top of a reserved 16 MiB range and given back in (roughly) reverse
// order: freeing the newest block moves the top back over every freed block
// below it. Memory is committed and decommitted in 64 KiB units, never below
// the thread's initial commit.
//
// Each thread has one, reached through MemoryManager::GetThreadScrapHeap();
// its blocks never cross threads. ScrapHeapBuffer is the scoped way to take one.

#include "QXCore/Memory/IMemoryStore.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class ScrapHeap final : public IMemoryStore {
 public:
  // Header below every block (pointer-sized slots): bit 31 of m_size marks a
  // freed block, the low 31 bits are the requested size.
  struct BlockHeader {
    uint32_t m_size;
    uint32_t m_unused;
    BlockHeader* m_previous;  // the block that was newest before this one
  };
  static constexpr uint32_t kFreedBit = 0x80000000u;
  static constexpr size_t kCommitUnit = 0x10000;

  // Takes a range with the thread's initial commit (64 KiB) from the
  // ScrapHeapManager.
  ScrapHeap();
  // As above with at least initialCommit bytes (raised to the thread's
  // initial commit, rounded up to 64 KiB).
  explicit ScrapHeap(size_t initialCommit);
  // Hands the range back to the manager.
  ~ScrapHeap() override;
  ScrapHeap(const ScrapHeap&) = delete;
  ScrapHeap& operator=(const ScrapHeap&) = delete;

  // A block of size bytes, or null (the heap would pass 16 MiB). alignment 0
  // aligns to the header's own alignment (8), otherwise a power of two.
  // The common case (the block fits the committed memory) is inline.
  void* Allocate(size_t size, uint32_t alignment) override {
    // Header-aligned top plus the header in one step (the header size is a
    // multiple of its alignment); members are read once into locals so that
    // the header stores do not force them to be read again.
    static_assert(sizeof(BlockHeader) % alignof(BlockHeader) == 0);
    uintptr_t blockStart = (reinterpret_cast<uintptr_t>(m_top) + sizeof(BlockHeader) + alignof(BlockHeader) - 1) &
                           ~(uintptr_t(alignof(BlockHeader)) - 1);
    if (alignment > 1) blockStart = RoundUp(blockStart, alignment);
    const uintptr_t commitEnd = reinterpret_cast<uintptr_t>(m_commitEnd);
    BlockHeader* const previous = m_lastBlock;
    if (size >= commitEnd - blockStart || blockStart >= commitEnd) return AllocateSlow(size, alignment);
    BlockHeader* header = reinterpret_cast<BlockHeader*>(blockStart) - 1;
    m_top = reinterpret_cast<char*>(blockStart + size);
    m_lastBlock = header;
    header->m_size = static_cast<uint32_t>(size);
    header->m_previous = previous;
    return reinterpret_cast<void*>(blockStart);
  }
  // Null and blocks freed before are ignored; a foreign block is reported.
  void Deallocate(void* block) {
    // Null is below start + header and takes the slow path, which ignores it.
    char* const start = m_start;
    char* const commitEnd = m_commitEnd;
    const uintptr_t address = reinterpret_cast<uintptr_t>(block);
    if (address < reinterpret_cast<uintptr_t>(start) + sizeof(BlockHeader) ||
        address >= reinterpret_cast<uintptr_t>(commitEnd)) {
      DeallocateSlow(block);
      return;
    }
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    const uint32_t headerSize = header->m_size;
    if (headerSize & kFreedBit) return;
    header->m_size = headerSize | kFreedBit;
    // Only freeing the newest block moves the top (over every freed block below it).
    if (header != m_lastBlock) return;
    BlockHeader* last = header->m_previous;
    uint32_t lastSize = 0;
    while (last && ((lastSize = last->m_size) & kFreedBit)) last = last->m_previous;
    m_lastBlock = last;
    m_top = last ? reinterpret_cast<char*>(last + 1) + lastSize : start;
    // Trimming can only release memory above the smallest initial commit.
    if (commitEnd - start > static_cast<ptrdiff_t>(kCommitUnit)) Trim();
  }
  void Deallocate(void** block) override;
  size_t GetBlockSize(const void* block) const override;
  // start <= address < commit end.
  bool Contains(const void* address) const override;

  // While kept, frees do not decommit; the last release trims. An unmatched
  // release is reported ("Keep page request out of sync.").
  void KeepPages();
  void ReleaseKeptPages();
  // Reports "The scrap heap for the thread 0x%08X has leaked.\n" when blocks
  // are still in use. Worker threads call it when they go idle.
  void CheckForLeaks() const;

  char* GetStart() const { return m_start; }
  char* GetTop() const { return m_top; }
  char* GetCommitEnd() const { return m_commitEnd; }
  // Top minus start.
  size_t GetUsedBytes() const { return static_cast<size_t>(m_top - m_start); }
  size_t GetCommittedBytes() const { return static_cast<size_t>(m_commitEnd - m_start); }
  // Blocks on the list that have not been freed.
  uint32_t GetLiveBlockCount() const;

 private:
  static uintptr_t RoundUp(uintptr_t value, uintptr_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }
  void* AllocateSlow(size_t size, uint32_t alignment);
  void DeallocateSlow(void* block);
  void Acquire();
  void ReleaseBusy();
  void Trim();

  char* m_start = nullptr;
  char* m_top = nullptr;
  char* m_commitEnd = nullptr;
  BlockHeader* m_lastBlock = nullptr;
  int m_keepPages = 0;
  // 1 while an allocation or free that calls out of the heap (commit,
  // decommit, reports) runs. The heap belongs to one thread and the flag only
  // detects misuse, so it is a relaxed atomic rather than a compare-and-swap:
  // no locked instruction on the allocation path.
  std::atomic<int32_t> m_busy{0};
};

// Takes one block from the calling thread's scrap heap for its scope (null for
// size 0 or when the heap would pass 16 MiB) and gives it back on destruction.
class ScrapHeapBuffer {
 public:
  explicit ScrapHeapBuffer(size_t size, uint32_t alignment = 0);
  ~ScrapHeapBuffer();
  ScrapHeapBuffer(const ScrapHeapBuffer&) = delete;
  ScrapHeapBuffer& operator=(const ScrapHeapBuffer&) = delete;
  void* GetBuffer() const { return m_block; }

 private:
  void* m_block = nullptr;
};

// Records the calling thread's scrap heap and its level; on destruction
// reports "Scrap heap mismatch; did we switch threads?" or "Scrap heap levels
// mismatch." when they changed.
class ScrapHeapLevelCheck {
 public:
  ScrapHeapLevelCheck();
  ~ScrapHeapLevelCheck();
  ScrapHeapLevelCheck(const ScrapHeapLevelCheck&) = delete;
  ScrapHeapLevelCheck& operator=(const ScrapHeapLevelCheck&) = delete;

 private:
  ScrapHeap* m_heap;
  size_t m_usedBytes;
  uint32_t m_blockCount;
};
