#pragma once
// The engine's general-purpose heap over one contiguous reserved address
// range: blocks with a four-slot header, 32 exact-size free lists for blocks
// of 16 to 512 bytes, 32 red-black trees of free blocks above that, immediate
// coalescing of free neighbours, growth at the top of the used region and
// return of committed memory above the initial commit. One recursive spin
// lock per heap; every operation is thread-safe.
//
// The virtual-memory operations are left to the subclass (MemoryHeap).

#include "QXCore/Memory/IMemoryStore.h"
#include "QXCore/QXSpinLock.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

class AbstractHeap : public IMemoryHeap {
 public:
  // Header just below each block's data; blocks tile the used region.
  // Every block size is a multiple of 16, so data is 16-byte aligned.
  struct BlockHeader {
    uintptr_t m_sizeAndFlags;  // bits 0-27 size, 29 may hold uncommitted pages, 30 free, 31 tree node
    BlockHeader* m_previous;  // physically preceding block, null for the first
    uintptr_t m_word2;  // used: context (bits 0-7), stack trace (8-26), check point (27-30); free: previous in list
    uintptr_t m_word3;  // free: next in list or chain (a used block held in a thread cache: see MemoryManager)
  };
  static constexpr size_t kHeaderSize = sizeof(BlockHeader);
  static constexpr size_t kSizeMask = 0x0FFFFFFF;
  static constexpr uintptr_t kUncommittedBit = 1u << 29;
  static constexpr uintptr_t kFreeBit = 1u << 30;
  static constexpr uintptr_t kTreeNodeBit = 1u << 31;
  static constexpr size_t kSmallLimit = 512;
  static constexpr int kListCount = 32;
  static constexpr int kTreeCount = 32;
  // A free remainder smaller than a header plus 16 bytes is not split off.
  static constexpr size_t kMinimumSplitSize = kHeaderSize + 16;

  // Tree links kept in the first bytes of a tree node's data.
  // A tree link written with relaxed atomic stores and read plainly under
  // the lock: the unlocked free check, reading a follower's back link at a
  // position a neighbour's aligned request has just moved, can land on the
  // links of a free block.
  template <class T>
  struct RelaxedLink {
    T m_value;
    RelaxedLink() = default;
    RelaxedLink(const RelaxedLink&) = default;
    operator T() const { return m_value; }
    RelaxedLink& operator=(T value) {
      std::atomic_ref<T>(m_value).store(value, std::memory_order_relaxed);
      return *this;
    }
    RelaxedLink& operator=(const RelaxedLink& other) { return *this = other.m_value; }
  };
  struct TreeLinks {
    uintptr_t m_parentAndColour;  // bit 0: 1 black, 0 red
    RelaxedLink<BlockHeader*> m_left;
    RelaxedLink<BlockHeader*> m_right;
    RelaxedLink<BlockHeader**> m_root;
  };

  AbstractHeap(const char* name, size_t granularity);
  // Reports a heap that still holds a base.
  ~AbstractHeap() override;

  // A block of at least size bytes aligned to max(alignment, 16), or null.
  void* HeapAllocate(size_t size, uint32_t alignment) override;
  // Frees a block; null does nothing. Foreign, freed or trashed pointers are
  // memory-assert reports and leave the heap unchanged.
  void HeapFree(void* block) override;
  // The checks of HeapFree without freeing: false (reported as HeapFree
  // reports it) for a foreign, freed or trashed pointer. Any thread.
  inline bool IsFreeable(void* block);
  // Its quick part: true only where it can be sure without the lock.
  bool IsFreeableWithoutLock(const void* block) const { return CheckFreeUnlocked(block) != 0; }
  // The same, answering the block's size-and-flags word when it is sure
  // (never 0 for a used block), otherwise 0.
  uintptr_t FreeableWordWithoutLock(const void* block) const { return CheckFreeUnlocked(block); }
  // Up to count blocks of size bytes (default alignment) under one hold of
  // the lock, into blocks; answers how many it got (fewer when the heap ran out).
  // Free blocks of exactly that size are reused first (unless neighbours
  // are preferred); otherwise the blocks are cut as neighbours from one free
  // block when one holds them all.
  uint32_t HeapAllocateMany(size_t size, uint32_t count, void** blocks, bool preferNeighbours = false);
  // Frees count blocks under one hold of the lock.
  void HeapFreeMany(void* const* blocks, uint32_t count);
  bool HeapContains(const void* address) const override;
  const char* GetName() const override { return m_name; }
  void GetHeapStats(MemoryStoreStats* stats, bool full) override;

  // The size recorded for a used block ("Block does not belong to this heap."
  // for a foreign or free block).
  size_t GetBlockSize(const void* block) const override;
  void SetBlockContext(void* block, uint32_t context) override;
  uint32_t GetBlockContext(const void* block) const override;
  void SetBlockCheckPoint(void* block, uint32_t checkPoint) override;
  uint32_t GetBlockCheckPoint(const void* block) const override;
  void SetBlockStackTrace(void* block, uint32_t stackTrace) override;
  uint32_t GetBlockStackTrace(const void* block) const override;

  // Virtual memory of the range (MemoryHeap implements them over the system).
  virtual char* ReserveMemory(size_t size, size_t initialCommit) = 0;
  virtual void ReleaseMemory(char* base) = 0;
  // Committed bytes (rounded up to the granularity), or 0.
  virtual size_t CommitMemory(char* base, size_t offset, size_t size) = 0;
  // Decommitted bytes (rounded down), just below base + endOffset, or 0.
  virtual size_t DecommitMemory(char* base, size_t endOffset, size_t size) = 0;

  // Inspection (take no lock; for the owner and for tests).
  char* GetBase() const { return m_base; }
  size_t GetReservedSize() const { return m_reservedSize; }
  size_t GetCommittedSize() const { return m_committedSize; }
  size_t GetUsedSize() const { return m_usedSize; }
  size_t GetPeakUsedSize() const { return m_peakUsedSize; }
  size_t GetAllocatedBytes() const { return m_allocatedBytes; }
  uint32_t GetBlockCount() const { return m_blockCount; }
  uint32_t GetFreeBlockCount() const { return m_freeBlockCount; }
  const BlockHeader* GetFirstBlock() const { return m_firstBlock; }
  const BlockHeader* GetLastBlock() const { return m_lastBlock; }
  const BlockHeader* GetSmallFreeList(int index) const { return m_smallLists[index]; }
  const BlockHeader* GetFreeTreeRoot(int index) const { return m_treeRoots[index]; }
  static const BlockHeader* HeaderOf(const void* block) { return static_cast<const BlockHeader*>(block) - 1; }
  static size_t SizeOf(const BlockHeader* header) { return header->m_sizeAndFlags & kSizeMask; }
  // The free tree a free block above 512 bytes belongs to.
  static int TreeIndexForSize(size_t size);

 protected:
  // Sets up an empty heap over a reserved range (called by the subclass).
  void InitializeRange(char* base, size_t reservedSize, size_t initialCommit);
  // Takes every free block out of the lists and trees and forgets the range.
  void ClearRange();
  void SetDecommitEnabled(bool enabled) {
    std::atomic_ref<bool>(m_decommitEnabled).store(enabled, std::memory_order_relaxed);
    UpdateFollowerLimit();
  }

 private:
  struct Impl;
  friend struct Impl;

  // The checks of a free, under the lock.
  bool CheckFreeLocked(void* pointer);
  inline uintptr_t CheckFreeUnlocked(const void* pointer) const;
  // Sets m_followerLimit from the range and the decommit setting.
  void UpdateFollowerLimit();

  // The fields fall into cache lines by how they change: the unlocked free
  // check of every thread reads the range's fields and the first and last
  // block, while the lock and the counters are written by each thread that
  // takes the lock; sharing a line would make every check miss.
  QXSpinLock m_lock;
  const char* m_name;
  size_t m_minimumSplitSize = kMinimumSplitSize;
  // Set with the range (read-mostly).
  alignas(64) size_t m_granularity;
  size_t m_reservedSize = 0;
  size_t m_initialCommitSize = 0;
  char* m_base = nullptr;
  bool m_decommitEnabled = true;
  // The highest header address of a following block that the unlocked free
  // check may read: below it the heap never decommits (the initial commit
  // when decommitting is on, the whole range otherwise).
  const char* m_followerLimit = nullptr;
  // Written under the lock by most operations.
  alignas(64) size_t m_committedSize = 0;
  size_t m_usedSize = 0;
  size_t m_peakUsedSize = 0;
  size_t m_allocatedBytes = 0;
  uint32_t m_blockCount = 0;
  // Change only when the used region grows or shrinks at its ends.
  alignas(64) BlockHeader* m_firstBlock = nullptr;
  BlockHeader* m_lastBlock = nullptr;
  alignas(64) uint32_t m_freeBlockCount = 0;
  BlockHeader* m_smallLists[kListCount] = {};
  BlockHeader* m_treeRoots[kTreeCount] = {};
  // Bit i set while small list i (tree i) holds a block: searches skip empty ones.
  uint32_t m_smallListMask = 0;
  uint32_t m_treeMask = 0;

  // HeapAllocate under the lock; a small request may split a larger free
  // block only when smallReusesLarger (the blocks of a batch).
  void* AllocateLocked(size_t size, uint32_t alignment, bool smallReusesLarger);

  // IsFreeable's answer when the unlocked check could not be sure.
  bool IsFreeableLocked(void* block);

  // Once a request has searched every free block at least its size without
  // a fit and the range has no room left to grow, every request of that
  // rounded size or larger (default alignment) fails the same way: it is
  // refused without the lock or the search. A free raises the mark above the
  // free block it leaves (requests up to that size may fit again); a free
  // that gives the top of the range back clears it. A single small request
  // that searched only its own list marks nothing while larger free blocks
  // wait. Read without the lock; a stale value only means one search more,
  // or a request refused just before a racing free.
  std::atomic<size_t> m_fullFromSize{~size_t(0)};
  bool IsKnownFull(size_t size, uint32_t alignment) const {
    return alignment <= 16 && size <= kSizeMask - 16 &&
           ((size < 16 ? 16 : size) + 15) / 16 * 16 >= m_fullFromSize.load(std::memory_order_relaxed);
  }
};

// The checks of a free without the heap lock, for the common case: a used
// block that is not the last and whose follower lies in memory the heap never
// decommits. It answers the block's size-and-flags word when it is sure and 0
// whenever it is not; the locked check then decides and reports. Inline: every
// free of a cached block runs it. The first and last block bound every block
// of the range (both null when the heap is empty), so they alone tell a
// pointer of the heap. The fields it reads that change (a used block's size,
// the back link of the block after it, the first and last block) are written
// with relaxed atomic stores.
inline uintptr_t AbstractHeap::CheckFreeUnlocked(const void* pointer) const {
  auto observe = [](const auto& field) {
    using T = std::remove_cvref_t<decltype(field)>;
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
  };
  const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
  // A pointer below the header size wraps above the last block.
  const uintptr_t header = address - kHeaderSize;
  const uintptr_t last = reinterpret_cast<uintptr_t>(observe(m_lastBlock));
  if (header < reinterpret_cast<uintptr_t>(observe(m_firstBlock)) || header >= last) return 0;
  const BlockHeader* block = reinterpret_cast<const BlockHeader*>(header);
  const uintptr_t word = observe(block->m_sizeAndFlags);
  if (word & kFreeBit) return 0;
  const uintptr_t next = address + (word & kSizeMask);
  if (next > last || next > reinterpret_cast<uintptr_t>(observe(m_followerLimit))) return 0;
  return observe(reinterpret_cast<const BlockHeader*>(next)->m_previous) == block ? word : 0;
}

inline bool AbstractHeap::IsFreeable(void* block) { return CheckFreeUnlocked(block) || IsFreeableLocked(block); }

template <class E>
class QXTEventSource;

// The memory-assert reports of the heaps ("MemoryAssert: <message>  (0x<address>)",
// at most 512 characters) are sent as events to this source (created on first
// use); nothing in the editor registers with it.
using MemoryAssertEvent = const char*;
QXTEventSource<MemoryAssertEvent>& GetMemoryAssertEventSource();
// Sends one memory-assert report about the block at address.
void ReportMemoryAssert(const char* message, const void* address);
