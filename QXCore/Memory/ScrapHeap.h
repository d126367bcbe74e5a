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
#include "QXCore/Memory/ScrapHeapManager.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// Checked builds (assertions on, or a sanitizer build) check on every
// allocation and free that no other call is inside the heap; other builds
// check only on the out-of-line paths, keeping the common ones free of a
// locked instruction. QX_SCRAP_HEAP_CHECKS=0 or 1 decides it explicitly.
#if !defined(QX_SCRAP_HEAP_CHECKS) && (!defined(NDEBUG) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__))
#define QX_SCRAP_HEAP_CHECKS 1
#endif
#if !defined(QX_SCRAP_HEAP_CHECKS) && defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QX_SCRAP_HEAP_CHECKS 1
#endif
#endif
#if !defined(QX_SCRAP_HEAP_CHECKS)
#define QX_SCRAP_HEAP_CHECKS 0
#endif

class ScrapHeap final : public IMemoryStore {
 public:
  // Header below every block (pointer-sized slots): the block's end (the
  // address just past its last byte; bit 63 set once the block has been
  // freed) and the block that was newest before it (bit 63 set once that
  // block has been freed while this one lay above it, and while that block
  // lies below the trim threshold, see below). The block's size is
  // its end minus its address. The list links the blocks themselves (the
  // addresses just above their headers); its far end is the heap's own empty
  // header, whose end is the range start, so the list is never empty.
  //
  // The top is not kept apart: it is always the newest block's end, read
  // from the newest block's header. So an allocation writes three words (the
  // newest-block field and the new header) and a free of the newest block
  // writes one. Marking the freed block in the link of the block above it
  // lets that free decide from the one word it reads anyway, without a look
  // at the header below.
  //
  // Alignment padding between the previous top (rounded to 8) and a header
  // starts with a word holding kPaddingBit and the padding's length, so that
  // the header above a block is found from the block's end.
  //
  // A heap that checks every call (see CheckEveryCall) keeps every link
  // marked and the allocation limit null, so that every allocation and free
  // goes the out-of-line way, where the busy flag is taken; the inline paths
  // themselves carry no check.
  //
  // While a trim threshold is set, the link of every block whose previous
  // block lies below the threshold (or is the empty header, which sits
  // anywhere in memory) is marked as well. So a free of the newest block
  // stays inline exactly when its link is unmarked: the block below is in
  // use and at or above the threshold, and the new top lies above it, so
  // nothing is left to give back. An allocation stays inline only while the
  // newest block is at or above the threshold (the allocation limit is null
  // otherwise), so the new block's link never needs a mark there. A change
  // of the threshold re-marks the links it concerns: those of the blocks
  // above the lower of the old and the new threshold, or all of them when
  // either is unset.
  //
  // The link is a char* rather than an integer: two integer words written
  // together get merged into one 16-byte store, which the next allocation's
  // 8-byte read of the end cannot take over without a stall.
  struct BlockHeader {
    uintptr_t m_end;
    char* m_previous;
  };
  static constexpr uintptr_t kFreedBit = uintptr_t(1) << 63;
  static constexpr uintptr_t kPaddingBit = uintptr_t(1) << 62;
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
    static_assert(sizeof(BlockHeader) % alignof(BlockHeader) == 0);
    char* const previous = m_lastBlock;
    // Header-aligned top plus the header in one step.
    uintptr_t blockStart = (HeaderOf(previous)->m_end + sizeof(BlockHeader) + alignof(BlockHeader) - 1) &
                           ~(uintptr_t(alignof(BlockHeader)) - 1);
    uintptr_t padding = 0;
    if (alignment > alignof(BlockHeader)) {
      const uintptr_t aligned = RoundUp(blockStart, alignment);
      padding = aligned - blockStart;
      blockStart = aligned;
    }
    // A size that wraps the address space or reaches the commit end goes the
    // slow way, which commits more or reports; so does every allocation while
    // the limit is null (its link needs a mark).
    uintptr_t blockEnd;
    if (__builtin_add_overflow(blockStart, size, &blockEnd) || blockEnd >= reinterpret_cast<uintptr_t>(m_allocLimit))
        [[unlikely]] {
      return AllocateSlow(size, alignment);
    }
    if (padding) MarkPadding(blockStart, padding);
    char* const block = reinterpret_cast<char*>(blockStart);
    m_lastBlock = block;
    BlockHeader* const header = HeaderOf(block);
    header->m_end = blockEnd;
    header->m_previous = previous;
    return block;
  }
  // Null and blocks freed before are ignored; a foreign block is reported.
  // Freeing the newest block while the one below it is still in use (the
  // reverse-order case) is inline; everything else is out of line.
  void Deallocate(void* block) {
    // The newest block is never null (the list ends at the empty header), so
    // this one test also sends null the slow way. Telling the compiler so
    // lets it drop the inline path for a literal null.
    if (!m_lastBlock) __builtin_unreachable();
    if (block != m_lastBlock) [[unlikely]] {
      DeallocateSlow(block);
      return;
    }
    // The newest block leaves the list here. Its freed bit is not written: a
    // later free of it finds it off the list and changes nothing either way.
    const uintptr_t previous = reinterpret_cast<uintptr_t>(HeaderOf(block)->m_previous);
    // A marked link (bit 63: the block below is freed, or below the trim
    // threshold) goes the slow way, which walks and trims.
    if (static_cast<intptr_t>(previous) < 0) [[unlikely]] {
      DeallocateSlow(block);
      return;
    }
    m_lastBlock = reinterpret_cast<char*>(previous);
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
  // The newest block's end (the range start when no block is in use).
  char* GetTop() const { return reinterpret_cast<char*>(HeaderOf(m_lastBlock)->m_end); }
  char* GetCommitEnd() const { return m_commitEnd; }
  // Top minus start.
  size_t GetUsedBytes() const { return static_cast<size_t>(GetTop() - m_start); }
  size_t GetCommittedBytes() const { return static_cast<size_t>(m_commitEnd - m_start); }
  // Blocks on the list that have not been freed.
  uint32_t GetLiveBlockCount() const;

  // Whether every allocation and free takes the busy flag (and so reports a
  // second thread or a re-entrant call inside the heap), rather than only
  // those that leave the inline paths. On from construction in checked
  // builds (QX_SCRAP_HEAP_CHECKS); the owning thread may switch it.
  void CheckEveryCall(bool check);
  bool ChecksEveryCall() const { return m_checkEveryCall; }

 private:
  static uintptr_t RoundUp(uintptr_t value, uintptr_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }
  static BlockHeader* HeaderOf(const void* block) {
    return reinterpret_cast<BlockHeader*>(const_cast<void*>(block)) - 1;
  }
  static char* PreviousOf(const void* block) {
    return reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(HeaderOf(block)->m_previous) & ~kFreedBit);
  }
  // Sets the link's bit 63: freeing the block goes the slow way.
  static void MarkLink(BlockHeader* header) {
    header->m_previous = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(header->m_previous) | kFreedBit);
  }
  // Writes the padding word in front of the padding below blockStart's header.
  static void MarkPadding(uintptr_t blockStart, uintptr_t padding) {
    *reinterpret_cast<uintptr_t*>(blockStart - padding - sizeof(BlockHeader)) = kPaddingBit | padding;
  }
  // Marks the link of the list block above block (block is not the newest).
  void MarkFreedInBlockAbove(const char* block);
  // The header found at address: the word there, or after the padding that
  // starts there. Null when it would not lie below limit.
  static BlockHeader* HeaderAt(uintptr_t address, uintptr_t limit);
  void* AllocateSlow(size_t size, uint32_t alignment);
  void DeallocateSlow(void* block);
  void Acquire();
  void ReleaseBusy();
  void Trim();
  void UpdateTrimThreshold();
  // Whether the link of a block whose previous block is previous needs a
  // mark for the trim threshold (every link does while every call is checked).
  bool BelowThreshold(const char* previous) const {
    return m_checkEveryCall ||
           (m_trimBelow != 0 && (previous == EmptyBlock() || reinterpret_cast<intptr_t>(previous) < m_trimBelow));
  }
  // Null while the newest block is below the trim threshold (always while
  // every call is checked), else the commit end.
  void UpdateAllocationLimit() { m_allocLimit = BelowThreshold(m_lastBlock) ? nullptr : m_commitEnd; }
  // Marks or unmarks the links whose mark changes when the trim threshold
  // moves from oldThreshold to m_trimBelow.
  void RemarkLinks(intptr_t oldThreshold);
  // The list's far end: the address above the heap's empty header.
  char* EmptyBlock() { return reinterpret_cast<char*>(&m_emptyHeader + 1); }
  const char* EmptyBlock() const { return reinterpret_cast<const char*>(&m_emptyHeader + 1); }
  // Points the empty header at the range start and empties the list.
  void ResetList();

  char* m_start = nullptr;
  char* m_commitEnd = nullptr;
  // An inline allocation must end below it: the commit end, or null (see the
  // notes on the header).
  char* m_allocLimit = nullptr;
  // The newest block on the list (the address above its header); the empty
  // block when no block is in use. It is never a freed block.
  char* m_lastBlock = EmptyBlock();
  int m_keepPages = 0;
  // 1 while an out-of-line allocation or free runs (every one while the heap
  // checks every call): taken with a compare-and-swap from 0, so that a
  // second thread or a re-entrant call finds it set and is reported.
  std::atomic<int32_t> m_busy{0};
  bool m_checkEveryCall = QX_SCRAP_HEAP_CHECKS != 0;
  // A free that leaves the top below this address has committed memory to
  // give back (0 while nothing can be given back: pages kept, or no more
  // committed than the initial commit). Kept up to date with the commit end
  // and the keep-pages count, and with the links' marks.
  intptr_t m_trimBelow = 0;
  // Header of the list's far end: its end is the range start (the top of an
  // empty heap), its previous block itself. Never freed.
  BlockHeader m_emptyHeader{0, EmptyBlock()};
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
