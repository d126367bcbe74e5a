/*
 * Supplies heaps with large reserved address ranges and keeps returned ones, still committed, in a
 * small array for reuse. GetBuffer takes a cached range or reserves a new one, and ReturnBuffer
 * stores it again or gives it back to the system. The array, its count and its byte sum change
 * under the lock, while the atomic count also serves as a quick check without it. A separate
 * atomic total follows committed memory, cached ranges included, so commits and decommits by users
 * of a range have to pass through CommitWithRetry and Decommit to be counted.
 */
#include "QXCore/Memory/ScrapHeapManager.h"

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/MemoryReservationLog.h"

#include "Platform/Win32/Win32.h"

namespace {

constexpr const char* kFile = "QXCore\\Memory\\ScrapHeapManager";
// A commit that the system keeps refusing is given up after this many rounds
// of the out-of-memory step.
constexpr int kCommitAttempts = 16;

std::atomic<ScrapHeapManager*> g_scrapHeapManager{nullptr};

char* ReserveRangeOnly() {
  char* range = static_cast<char*>(VirtualAlloc(nullptr, ScrapHeapManager::kRangeSize, MEM_RESERVE, PAGE_NOACCESS));
  LogMemoryReservation("ScrapHeapManager", range, ScrapHeapManager::kRangeSize);
  if (!range) {
    ReportAssertionFailure(kFile, __LINE__,
                           "ScrapHeapManager::AllocateBuffer() - Could not reserve memory for new scrap heap buffer");
  }
  return range;
}

// Size 0 counts as success without a system call, because VirtualAlloc rejects a zero size.
bool CommitOnce(char* range, size_t offset, size_t size) {
  return size == 0 || VirtualAlloc(range + offset, size, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}

}  // namespace

ScrapHeapManager::ScrapHeapManager(CacheEntry* cache) : m_cache(cache) {
  // The first manager becomes the process's one (the memory manager's).
  ScrapHeapManager* expected = nullptr;
  g_scrapHeapManager.compare_exchange_strong(expected, this, std::memory_order_acq_rel);
}

ScrapHeapManager::~ScrapHeapManager() {
  ReleaseAll();
  ScrapHeapManager* expected = this;
  // Clears the pointer only if it still names this manager, so destroying a second instance leaves
  // the registered one in place.
  g_scrapHeapManager.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

ScrapHeapManager* ScrapHeapManager::GetSingleton() { return g_scrapHeapManager.load(std::memory_order_acquire); }

char* ScrapHeapManager::ReserveNewRange(size_t* committed) {
  char* range = ReserveRangeOnly();
  if (!range) return nullptr;
  if (!CommitWithRetry(range, 0, *committed)) {
    // Passes 0 because a failed CommitWithRetry has added nothing to the committed total.
    Release(range, 0);
    return nullptr;
  }
  return range;
}

// Tries the commit once and touches no counters, so it works with no manager and without the
// out-of-memory step.
char* ScrapHeapManager::ReserveStandalone(size_t* committed) {
  char* range = ReserveRangeOnly();
  if (!range) return nullptr;
  if (!CommitOnce(range, 0, *committed)) {
    ReleaseRange(range);
    return nullptr;
  }
  return range;
}

char* ScrapHeapManager::GetBuffer(size_t* committed) {
  if (m_cachedCount.load(std::memory_order_acquire) == 0) return ReserveNewRange(committed);
  m_lock.Lock();
  // Read again under the lock, since another thread may have taken the last entry after the check
  // above.
  const uint32_t count = m_cachedCount.load(std::memory_order_relaxed);
  if (count == 0) {
    char* range = ReserveNewRange(committed);
    m_lock.Unlock();
    return range;
  }
  // The value count means "none found"; the first entry that is large enough wins, not the
  // tightest fit.
  uint32_t chosen = count;
  for (uint32_t i = 0; i < count; ++i) {
    if (m_cache[i].m_committed >= *committed) {
      chosen = i;
      break;
    }
  }
  const bool bigEnough = chosen < count;
  if (!bigEnough) {
    // Falls back to the entry with the most committed memory, which leaves the least to add. With
    // 64 KiB and 128 KiB cached and 256 KiB wanted, the second is taken and 128 KiB is committed
    // at offset 128 KiB.
    chosen = 0;
    for (uint32_t i = 1; i < count; ++i) {
      if (m_cache[i].m_committed > m_cache[chosen].m_committed) chosen = i;
    }
  }
  CacheEntry entry = m_cache[chosen];
  // The last entry fills the gap, keeping the array dense; its order carries no meaning.
  m_cache[chosen] = m_cache[count - 1];
  m_cachedCount.store(count - 1, std::memory_order_release);
  m_cachedCommitted -= entry.m_committed;
  if (bigEnough) {
    *committed = entry.m_committed;
  } else if (!CommitWithRetry(entry.m_range, entry.m_committed, *committed - entry.m_committed)) {
    // Keep what the range already has; the heap grows from there when it can.
    *committed = entry.m_committed;
  }
  m_lock.Unlock();
  return entry.m_range;
}

void ScrapHeapManager::ReturnBuffer(char* range, size_t committed) {
  if (!range) return;
  if (m_cachedCount.load(std::memory_order_acquire) >= kCacheCapacity) {
    Release(range, committed);
    return;
  }
  m_lock.Lock();
  const uint32_t count = m_cachedCount.load(std::memory_order_relaxed);
  // The cache may have filled up since the unlocked check; in that case the range is released
  // after the lock is dropped.
  if (count < kCacheCapacity) {
    m_cache[count] = {range, committed};
    m_cachedCommitted += committed;
    m_cachedCount.store(count + 1, std::memory_order_release);
    m_lock.Unlock();
    return;
  }
  m_lock.Unlock();
  Release(range, committed);
}

void ScrapHeapManager::ReleaseAll() {
  m_lock.Lock();
  const uint32_t count = m_cachedCount.load(std::memory_order_relaxed);
  for (uint32_t i = 0; i < count; ++i) Release(m_cache[i].m_range, m_cache[i].m_committed);
  m_cachedCount.store(0, std::memory_order_release);
  m_cachedCommitted = 0;
  m_lock.Unlock();
}

bool ScrapHeapManager::CommitWithRetry(char* range, size_t offset, size_t size) {
  if (size == 0) return true;
  if (offset + size > kRangeSize) return false;  // could never succeed
  // The first try comes before any waiting, so a commit refused throughout is tried 17 times with
  // 16 out-of-memory rounds between.
  for (int attempt = 0; !CommitOnce(range, offset, size); ++attempt) {
    if (attempt >= kCommitAttempts) return false;
    m_lastWaitingCommit.store(size, std::memory_order_relaxed);
    bool useSystemAllocator = false;
    MemoryManager::GetSingleton().HandleOutOfMemory(nullptr, 0, &useSystemAllocator);
    Sleep(1);
  }
  m_committed.fetch_add(size, std::memory_order_relaxed);
  return true;
}

void ScrapHeapManager::Decommit(char* address, size_t size) {
  if (size == 0) return;
  // The address range stays reserved and can be committed again. The total drops only when the
  // system accepted the call.
  if (VirtualFree(address, size, MEM_DECOMMIT)) m_committed.fetch_sub(size, std::memory_order_relaxed);
}

void ScrapHeapManager::Release(char* range, size_t committed) {
  m_committed.fetch_sub(committed, std::memory_order_relaxed);
  ReleaseRange(range);
}

void ScrapHeapManager::ReleaseRange(char* range) {
  if (!range) return;
  // Forgotten before the release, because afterwards the system may hand the same address to
  // another reservation.
  ForgetMemoryReservation(range);
  // MEM_RELEASE requires size 0 and the base address of the reservation; it frees the whole range,
  // committed or not.
  VirtualFree(range, 0, MEM_RELEASE);
}

uint32_t ScrapHeapManager::GetCachedCount() const { return m_cachedCount.load(std::memory_order_acquire); }

size_t ScrapHeapManager::GetCachedCommittedBytes() const {
  // The byte sum is a plain integer, so even reading it needs the lock.
  m_lock.Lock();
  const size_t bytes = m_cachedCommitted;
  m_lock.Unlock();
  return bytes;
}

size_t ScrapHeapManager::GetCommittedBytes() const { return m_committed.load(std::memory_order_relaxed); }
