#include "QXCore/Memory/ScrapHeap.h"

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeapManager.h"
#include "QXCore/Memory/ThreadLocalRecord.h"

#include "Platform/Win32/Win32.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

constexpr const char* kFile = "QXCore\\Memory\\ScrapHeap";
constexpr size_t kMaxSize = ScrapHeapManager::kRangeSize;

inline size_t InitialCommit() { return ThreadLocalRecord::Get().m_initialScrapHeapCommit; }

void SendMemoryMessage(const char* text) {
  if (IAssertionHandler* handler = GetInstalledAssertionHandler()) handler->Message(1, text, 0, 0, 0);
}

}  // namespace

ScrapHeap::ScrapHeap() : ScrapHeap(0) {}

ScrapHeap::ScrapHeap(size_t initialCommit) {
  const size_t threadInitial = InitialCommit();
  if (initialCommit < threadInitial) initialCommit = threadInitial;
  initialCommit = RoundUp(initialCommit, kCommitUnit);
  if (initialCommit > kMaxSize) initialCommit = kMaxSize;
  size_t committed = initialCommit;
  ScrapHeapManager* manager = ScrapHeapManager::GetSingleton();
  char* range = manager ? manager->GetBuffer(&committed) : ScrapHeapManager::ReserveStandalone(&committed);
  if (!range) {
    ReportAssertionFailure(kFile, __LINE__, "Failed to commit initial memory!");
    return;
  }
  m_start = range;
  m_commitEnd = range + committed;
  ResetList();
  UpdateTrimThreshold();
}

ScrapHeap::~ScrapHeap() {
  if (!m_start) return;
  if (ScrapHeapManager* manager = ScrapHeapManager::GetSingleton()) {
    manager->ReturnBuffer(m_start, GetCommittedBytes());
  } else {
    ScrapHeapManager::ReleaseRange(m_start);
  }
  m_start = m_commitEnd = nullptr;
  ResetList();
  m_trimBelow = 0;
  UpdateAllocationLimit();
}

void ScrapHeap::Acquire() {
  // A flag already set is a programming error; the call goes on all the same.
  int32_t expected = 0;
  if (!m_busy.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) {
    ReportAssertionFailure(kFile, __LINE__, "Scrap heap used re-entrantly or from two threads");
  }
}

void ScrapHeap::ReleaseBusy() { m_busy.store(0, std::memory_order_release); }

void ScrapHeap::CheckEveryCall(bool check) {
  if (check == m_checkEveryCall) return;
  m_checkEveryCall = check;
  // Every link's mark may change: walk them all.
  RemarkLinks(0);
  UpdateAllocationLimit();
}

void* ScrapHeap::AllocateSlow(size_t size, uint32_t alignment) {
  Acquire();
  if (!m_start) {
    ReportAssertionFailure(kFile, __LINE__, "Scrap heap has no memory");
    ReleaseBusy();
    return nullptr;
  }
  const uintptr_t start = reinterpret_cast<uintptr_t>(m_start);
  uintptr_t blockStart = RoundUp(reinterpret_cast<uintptr_t>(GetTop()), alignof(BlockHeader)) + sizeof(BlockHeader);
  const uintptr_t unpadded = blockStart;
  if (alignment > 1) blockStart = RoundUp(blockStart, alignment);
  const uintptr_t commitEnd = reinterpret_cast<uintptr_t>(m_commitEnd);
  const bool fitsRange = size <= kMaxSize && blockStart - start <= kMaxSize - size;
  const uintptr_t blockEnd = fitsRange ? blockStart + size : ~uintptr_t(0);
  if (blockEnd >= commitEnd) {
    if (fitsRange && commitEnd - start < kMaxSize) {
      uintptr_t shortfall = RoundUp(blockEnd - commitEnd, kCommitUnit);
      if (commitEnd - start + shortfall > kMaxSize) shortfall = kMaxSize - (commitEnd - start);
      ScrapHeapManager* manager = ScrapHeapManager::GetSingleton();
      const bool committed =
          shortfall > 0 && (manager ? manager->CommitWithRetry(m_start, commitEnd - start, shortfall)
                                    : VirtualAlloc(m_commitEnd, shortfall, MEM_COMMIT, PAGE_READWRITE) != nullptr);
      if (committed) {
        m_commitEnd += shortfall;
        UpdateTrimThreshold();
      }
    } else {
      // The request cannot fit below 16 MiB.
      SendMemoryMessage("MEMORY: ScrapHeap at MAX_MEMORY.\r\n");
    }
  }
  if (blockEnd > reinterpret_cast<uintptr_t>(m_commitEnd)) {
    SendMemoryMessage("MEMORY: ScrapHeap next Alloc past heap end.\r\n");
    ReleaseBusy();
    return nullptr;
  }
  if (blockStart != unpadded) MarkPadding(blockStart, blockStart - unpadded);
  char* const block = reinterpret_cast<char*>(blockStart);
  BlockHeader* header = HeaderOf(block);
  header->m_end = blockEnd;
  header->m_previous = m_lastBlock;
  if (BelowThreshold(m_lastBlock)) MarkLink(header);
  m_lastBlock = block;
  UpdateAllocationLimit();
  ReleaseBusy();
  return reinterpret_cast<void*>(blockStart);
}

void ScrapHeap::DeallocateSlow(void* block) {
  if (!block) return;
  Acquire();
  if (!Contains(block) ||
      reinterpret_cast<uintptr_t>(block) < reinterpret_cast<uintptr_t>(m_start) + sizeof(BlockHeader)) {
    ReportAssertionFailure(kFile, __LINE__, "Block does not belong to this heap.");
    ReleaseBusy();
    return;
  }
  BlockHeader* header = HeaderOf(block);
  if (!(header->m_end & kFreedBit)) {
    if (block != m_lastBlock) MarkFreedInBlockAbove(static_cast<const char*>(block));
    header->m_end |= kFreedBit;
    // The empty header is never freed, so the walk stops there at the latest.
    // The top moves down with it.
    while (HeaderOf(m_lastBlock)->m_end & kFreedBit) m_lastBlock = PreviousOf(m_lastBlock);
    Trim();
    UpdateAllocationLimit();
  }
  ReleaseBusy();
}

ScrapHeap::BlockHeader* ScrapHeap::HeaderAt(uintptr_t address, uintptr_t limit) {
  if (address >= limit) return nullptr;
  const uintptr_t word = *reinterpret_cast<const uintptr_t*>(address);
  if (word & kPaddingBit) address += word & ~kPaddingBit;
  if (address >= limit || limit - address < sizeof(BlockHeader)) return nullptr;
  return reinterpret_cast<BlockHeader*>(address);
}

void ScrapHeap::MarkFreedInBlockAbove(const char* block) {
  // The header above starts at the block's end rounded to 8, after the
  // padding when there is any. Every read stays below the top, so a pointer
  // that is no block reads nothing outside the used memory.
  const uintptr_t end = RoundUp(HeaderOf(block)->m_end & ~kFreedBit, alignof(BlockHeader));
  if (end >= reinterpret_cast<uintptr_t>(block)) {
    BlockHeader* above = HeaderAt(end, reinterpret_cast<uintptr_t>(GetTop()));
    if (above && PreviousOf(above + 1) == block) {
      MarkLink(above);
      return;
    }
  }
  // Not where it should be (the pointer is no block on the list, or memory
  // was overwritten): look for it along the list.
  for (char* above = m_lastBlock; above != EmptyBlock(); above = PreviousOf(above)) {
    if (PreviousOf(above) == block) {
      MarkLink(HeaderOf(above));
      return;
    }
  }
}

void ScrapHeap::Deallocate(void** block) {
  if (block) Deallocate(*block);
}

void ScrapHeap::Trim() {
  if (m_keepPages > 0 || !m_start) return;
  // Keep the committed memory up to the top's 64 KiB boundary, never less
  // than the thread's initial commit.
  size_t keep = RoundUp(GetUsedBytes(), kCommitUnit);
  if (keep < InitialCommit()) keep = InitialCommit();
  const size_t committed = GetCommittedBytes();
  if (keep >= committed) return;
  const bool wasBusy = m_busy.exchange(1, std::memory_order_acquire) != 0;
  const size_t release = committed - keep;
  if (ScrapHeapManager* manager = ScrapHeapManager::GetSingleton()) {
    manager->Decommit(m_start + keep, release);
  } else {
    VirtualFree(m_start + keep, release, MEM_DECOMMIT);
  }
  m_commitEnd = m_start + keep;
  UpdateTrimThreshold();
  if (!wasBusy) ReleaseBusy();
}

size_t ScrapHeap::GetBlockSize(const void* block) const {
  if (!block) return 0;
  return (HeaderOf(block)->m_end & ~kFreedBit) - reinterpret_cast<uintptr_t>(block);
}

bool ScrapHeap::Contains(const void* address) const {
  const char* p = static_cast<const char*>(address);
  return m_start && p >= m_start && p < m_commitEnd;
}

void ScrapHeap::KeepPages() {
  ++m_keepPages;
  UpdateTrimThreshold();
}

void ScrapHeap::ReleaseKeptPages() {
  if (m_keepPages == 0) {
    ReportAssertionFailure(kFile, __LINE__, "Keep page request out of sync.");
  } else {
    --m_keepPages;
  }
  UpdateTrimThreshold();
  Trim();
}

void ScrapHeap::CheckForLeaks() const {
  if (GetTop() == m_start) return;
  char thread[16];
  std::snprintf(thread, sizeof(thread), "0x%08X", static_cast<unsigned>(GetCurrentThreadId()));
  char text[96];
  std::snprintf(text, sizeof(text), "The scrap heap for the thread %s has leaked.\n", thread);
  ReportAssertionFailure(kFile, __LINE__, text);
}

uint32_t ScrapHeap::GetLiveBlockCount() const {
  uint32_t count = 0;
  for (const char* block = m_lastBlock; block != EmptyBlock(); block = PreviousOf(block)) {
    if (!(HeaderOf(block)->m_end & kFreedBit)) ++count;
  }
  return count;
}

ScrapHeapBuffer::ScrapHeapBuffer(size_t size, uint32_t alignment) {
  if (size == 0) return;
  ScrapHeap* heap = MemoryManager::GetSingleton().GetThreadScrapHeap();
  if (heap->GetUsedBytes() + size <= kMaxSize) m_block = heap->Allocate(size, alignment);
}

ScrapHeapBuffer::~ScrapHeapBuffer() {
  if (m_block) MemoryManager::GetSingleton().GetThreadScrapHeap()->Deallocate(m_block);
}

ScrapHeapLevelCheck::ScrapHeapLevelCheck()
    : m_heap(MemoryManager::GetSingleton().GetThreadScrapHeap()),
      m_usedBytes(m_heap->GetUsedBytes()),
      m_blockCount(m_heap->GetLiveBlockCount()) {}

ScrapHeapLevelCheck::~ScrapHeapLevelCheck() {
  ScrapHeap* heap = MemoryManager::GetSingleton().GetThreadScrapHeap();
  if (heap != m_heap) {
    ReportAssertionFailure(kFile, __LINE__, "Scrap heap mismatch; did we switch threads?");
  } else if (heap->GetUsedBytes() != m_usedBytes || heap->GetLiveBlockCount() != m_blockCount) {
    ReportAssertionFailure(kFile, __LINE__, "Scrap heap levels mismatch.");
  }
}

void ScrapHeap::UpdateTrimThreshold() {
  // Trim gives memory back exactly when the top's 64 KiB boundary lies below
  // the commit end and more than the initial commit is committed.
  const intptr_t oldThreshold = m_trimBelow;
  const size_t committed = GetCommittedBytes();
  if (m_keepPages > 0 || !m_start || committed <= InitialCommit()) {
    m_trimBelow = 0;
  } else {
    m_trimBelow = reinterpret_cast<intptr_t>(m_start + ((committed - 1) & ~(kCommitUnit - 1)) + 1);
  }
  if (m_trimBelow != oldThreshold) RemarkLinks(oldThreshold);
  UpdateAllocationLimit();
}

void ScrapHeap::RemarkLinks(intptr_t oldThreshold) {
  // A link is marked when the block below is freed or below the threshold.
  // Blocks lie in list order, so once a previous block lies below both
  // thresholds every link further down keeps its mark and the walk stops:
  // it covers the blocks above the lower threshold, or all of them when
  // either threshold is 0.
  const intptr_t low = oldThreshold == 0 || m_trimBelow == 0 ? 0 : std::min(oldThreshold, m_trimBelow);
  for (char* block = m_lastBlock; block != EmptyBlock(); block = PreviousOf(block)) {
    const char* previous = PreviousOf(block);
    if (previous != EmptyBlock() && reinterpret_cast<intptr_t>(previous) < low) break;
    BlockHeader* header = HeaderOf(block);
    const bool freedBelow = previous != EmptyBlock() && (HeaderOf(previous)->m_end & kFreedBit);
    const uintptr_t link = reinterpret_cast<uintptr_t>(previous);
    header->m_previous = reinterpret_cast<char*>(freedBelow || BelowThreshold(previous) ? link | kFreedBit : link);
  }
}

void ScrapHeap::ResetList() {
  m_emptyHeader.m_end = reinterpret_cast<uintptr_t>(m_start);
  m_emptyHeader.m_previous = EmptyBlock();
  m_lastBlock = EmptyBlock();
}
