#pragma once
// Hands out and takes back the 16 MiB address ranges of scrap heaps, caching
// up to 64 of them (with their committed memory) so that heaps that come and
// go reuse them. Created and destroyed by the memory manager; thread-safe.

#include "QXCore/QXNonReentrantSpinLock.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class ScrapHeapManager {
 public:
  static constexpr size_t kRangeSize = 0x1000000;  // GetScrapHeapMaxSize
  static constexpr uint32_t kCacheCapacity = 0x40000000 / 0x1000000;

  struct CacheEntry {
    char* m_range;
    size_t m_committed;
  };

  // cache: storage for kCacheCapacity entries, owned by the caller. The first
  // manager constructed becomes the process's manager.
  explicit ScrapHeapManager(CacheEntry* cache);
  ~ScrapHeapManager();
  ScrapHeapManager(const ScrapHeapManager&) = delete;
  ScrapHeapManager& operator=(const ScrapHeapManager&) = delete;

  // The process's manager, null before the memory manager created it and after
  // it destroyed it.
  static ScrapHeapManager* GetSingleton();

  // A range with at least *committed bytes committed at its start; *committed
  // may come back larger. Null when no range could be reserved (reported).
  char* GetBuffer(size_t* committed);
  // Caches the range, or releases it when the cache is full.
  void ReturnBuffer(char* range, size_t committed);
  // Releases every cached range.
  void ReleaseAll();

  // Commits size bytes at range + offset, waiting in the memory manager's
  // out-of-memory step until it succeeds. Returns false only when the commit
  // can never succeed (outside the range).
  bool CommitWithRetry(char* range, size_t offset, size_t size);
  // Decommits size bytes at address and subtracts them from the committed bytes.
  void Decommit(char* address, size_t size);

  CacheEntry* GetCache() const { return m_cache; }
  uint32_t GetCachedCount() const;
  size_t GetCachedCommittedBytes() const;
  size_t GetCommittedBytes() const;

  // Reserves a range and commits *committed bytes without a manager's cache
  // (used when no manager exists); null when it cannot.
  static char* ReserveStandalone(size_t* committed);
  // Gives a range back to the system.
  static void ReleaseRange(char* range);

 private:
  char* ReserveNewRange(size_t* committed);
  void Release(char* range, size_t committed);

  mutable QXNonReentrantSpinLock m_lock;
  CacheEntry* m_cache;
  std::atomic<uint32_t> m_cachedCount{0};
  size_t m_cachedCommitted = 0;  // under the lock
  std::atomic<size_t> m_committed{0};
  std::atomic<size_t> m_lastWaitingCommit{0};
};
