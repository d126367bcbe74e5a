#pragma once
// The one allocator of the process. Every global new and delete (all forms)
// ends in MemoryManager::Allocate / Deallocate; the manager serves them from
// the "Default Heap" (a MemoryHeap over 200 MiB of reserved address space),
// chooses the heap by the calling thread's memory context, tells the current
// allocation listener about every heap block, keeps the list of per-thread
// scrap heaps and falls back to the system allocator when the heaps are
// exhausted. It is a static object built before every other static object,
// so any static initialiser may allocate.
//
// Build option QX_MEMORY_SYSTEM_ALLOCATOR (on by default in sanitizer builds):
// the manager creates no heap and every request takes a block from the system
// allocator, so that the sanitizer sees each block.
//
// All operations are thread-safe; the manager takes no lock besides the heap's.
// Each thread keeps freed default-heap blocks of up to 64 KiB by size class
// (up to 64 of each 16-byte size up to 1 KiB, fewer but at least 8 of the
// larger classes) and hands them out again without taking the heap's lock; an
// empty class is refilled, and a full one half emptied, with several blocks
// under one heap lock (a refill's blocks are neighbours where the heap can
// cut them from one free block, so threads seldom share cache lines). Requests above 1 KiB are rounded up to their class's size. The heap
// counts cached blocks as allocated until the thread's cache gives them back;
// GetHeapStats counts them as free.

#include "QXCore/Memory/IMemoryStore.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXNonReentrantSpinLock.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class MemoryHeap;
class ScrapHeap;
class ScrapHeapManager;
class MemoryUsageTracker;
struct ScrapHeapRegistration;
struct ThreadBlockCache;
struct ThreadLocalRecord;
struct ThreadMemoryExit;
template <class E>
class QXTEventSource;

// Value sent to the out-of-memory sinks: 0 when an out-of-memory step begins,
// 1 when it ends.
using OutOfMemoryEvent = uint32_t;

// Sanitizer builds (GCC's macros, clang's feature tests) take every block from
// the system allocator so the sanitizer sees heap errors in our code.
#if !defined(QX_MEMORY_SYSTEM_ALLOCATOR) && (defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__))
#define QX_MEMORY_SYSTEM_ALLOCATOR 1
#endif
#if !defined(QX_MEMORY_SYSTEM_ALLOCATOR) && defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QX_MEMORY_SYSTEM_ALLOCATOR 1
#endif
#endif

class MemoryManager {
 public:
  static constexpr int kThreadSlotCount = 32;
  static constexpr uint32_t kZeroSizeMarkerFirst = 0xCBCB0030u;
  static constexpr uint32_t kZeroSizeMarkerFlip = 0x10u;
  // The default heap: reserved and committed at start-up.
  static constexpr size_t kDefaultHeapReserve = 0xC800000;
  static constexpr size_t kDefaultHeapCommit = 0x9600000;
  // Available page-file capacity the program needs to start.
  static constexpr uint64_t kMinimumAvailablePageFile = 0x20000000;

  // One cache line per slot: each thread writes its own slot whenever it
  // opens or closes a context scope and reads it on every request.
  struct alignas(64) ThreadSlot {
    int m_context = kMemoryContextDefault;
    bool m_mayChange = true;
  };

  constexpr MemoryManager() = default;
  MemoryManager(const MemoryManager&) = delete;
  MemoryManager& operator=(const MemoryManager&) = delete;

  // The process's manager (static storage; usable before its start-up ran,
  // when every request goes to the system allocator).
  static MemoryManager& GetSingleton();

  // A block of at least size bytes. alignment 0 = 16 bytes, otherwise a power
  // of two. aligned must be given again to Deallocate. Size 0 returns one of
  // two alternating markers (never dereference them). Null only when even the
  // system allocator has no memory.
  [[nodiscard]] void* Allocate(size_t size, uint32_t alignment, bool aligned);
  // Frees a block of any origin; null and zero-size markers are ignored.
  void Deallocate(void* block, bool aligned);
  // New size 0 returns null and leaves the block alone; otherwise a new block
  // with min(old size, new size) bytes copied, and the old one freed.
  [[nodiscard]] void* Reallocate(void* block, size_t newSize, uint32_t alignment, bool aligned);
  // Usable size: the heap's (a multiple of 16, at least the request), the
  // system block's, or 0 for a zero-size marker.
  size_t GetBlockSize(const void* block) const;
  // The context recorded in a heap block; 2 for any other block.
  int GetBlockContext(const void* block) const;
  // Lets heap index fill stats; false (reported) beyond the heap table.
  // Blocks of the default heap waiting in the threads' caches of freed
  // blocks count as free bytes and free blocks, not as allocated ones.
  bool GetHeapStats(uint32_t index, MemoryStoreStats* stats, bool full);
  // The calling thread's scrap heap, created on first use. Given back to the
  // scrap-heap manager when the thread ends.
  ScrapHeap* GetThreadScrapHeap();
  // Gives the calling thread's cached small blocks back to the default heap
  // (done when the thread ends, and before the manager falls back to the
  // system allocator for the first of every 64 requests the heap cannot
  // serve). False when it held none.
  bool FlushThreadBlockCache();

  bool IsInitialized() const { return m_initialized.load(std::memory_order_acquire); }
  uint32_t GetHeapCount() const { return m_heapCount; }
  // The default heap (null before start-up, after shutdown and in
  // system-allocator builds).
  MemoryHeap* GetDefaultHeap() const { return m_defaultHeap.load(std::memory_order_acquire); }
  // Size of the last request that no heap could satisfy.
  size_t GetLastFailedRequestSize() const { return m_lastFailedSize.load(std::memory_order_relaxed); }
  // The context table entry of a thread slot (0 to 31).
  ThreadSlot& GetThreadSlot(int slot) { return m_threadSlots[slot]; }
  int GetContextCheckPoint(int context) const;

  // The out-of-memory step (heap, state, use-system-allocator flag): tells the
  // out-of-memory sinks, runs the policy and returns its result.
  int HandleOutOfMemory(IMemoryHeap* heap, int state, bool* useSystemAllocator);
  // The out-of-memory event source (created on first use). Nothing in the
  // editor registers with it.
  static QXTEventSource<OutOfMemoryEvent>& GetOutOfMemoryEventSource();

  // Start-up and shutdown (run by the static initialiser object).
  void Startup();
  void Shutdown();

  // System allocator blocks are the runtime allocator's own blocks, with no
  // prefix of ours: a default-aligned one is a plain allocation, a larger
  // alignment an aligned allocation; both are freed the same way, so the
  // aligned flag of a free needs no header to find the allocation. Their
  // size is the runtime's usable size.
  static void* SystemAllocate(size_t size, size_t alignment);
  static void SystemFree(void* block);
  static size_t SystemBlockSize(const void* block);
  static size_t SystemAllocationSize(const void* block);

 private:
  friend struct ThreadMemoryExit;

  void CreateManagerHeaps();
  IMemoryHeap* FindHeap(const void* block) const;
  bool IsZeroSizeMarker(const void* block) const;
  void* AllocateFromSystem(size_t size, uint32_t alignment);
  [[gnu::noinline]] void* AllocateSlow(size_t size, uint32_t alignment);
  [[gnu::noinline]] void DeallocateSlow(void* block);
  int ThreadContext(const ThreadLocalRecord& record) const;
  MemoryHeap* HeapForContext(int context, MemoryHeap* defaultHeap) const;
  // Records the context and its check point in a block taken from the cache.
  void StampContext(void* block, int context) const;
  void* TakeCachedBlock(size_t size, int context, MemoryHeap* defaultHeap);
  [[gnu::noinline]] bool CacheFreedBlock(void* block, MemoryHeap* defaultHeap, ThreadLocalRecord& record);
  // Tells the listener of a block taken from the cache; answers the block.
  [[gnu::noinline]] void* NotifyCachedAllocation(MemoryHeap* defaultHeap, void* block);
  [[gnu::noinline]] static bool IsFreeableInOperation(MemoryHeap* heap, void* block);
  // Fetches a batch of blocks of a cache class from the default heap under
  // one lock: one for the caller, the rest into the class.
  void* RefillCacheClass(ThreadLocalRecord& record, int index, MemoryHeap* defaultHeap);
  // Gives half of a cache class's blocks back to the default heap under one lock.
  void DrainCacheClass(ThreadLocalRecord& record, int index, MemoryHeap* defaultHeap);
  void FreeToSystem(void* block);
  // Sets up the calling thread's exit handling (cache flush, scrap heap
  // return) once, and lists its cache for the statistics.
  void ArmThreadExit(ThreadLocalRecord& record);
  void ListThreadCache(ThreadBlockCache& cache);
  void UnlistThreadCache(ThreadBlockCache& cache);
  // Bytes (as the heap counts them) and number of the blocks in every listed
  // thread cache.
  void SumThreadCaches(size_t* bytes, size_t* blocks);

  std::atomic<bool> m_initialized{false};
  MemoryUsageTracker* m_usageTracker = nullptr;
  ThreadSlot m_threadSlots[kThreadSlotCount] = {};
  uint8_t m_contextCheckPoints[kMemoryContextCount] = {};
  uint16_t m_heapCount = 0;
  MemoryHeap** m_heaps = nullptr;
  MemoryHeap* m_heapByContext[kMemoryContextCount] = {};
  std::atomic<MemoryHeap*> m_defaultHeap{nullptr};
  // Address range of the default heap; kept after shutdown so that late frees
  // of its blocks are ignored instead of reaching the system allocator.
  std::atomic<uintptr_t> m_heapRangeStart{0};
  std::atomic<uintptr_t> m_heapRangeEnd{0};
  std::atomic<ScrapHeapRegistration*> m_scrapHeapList{nullptr};
  std::atomic<size_t> m_lastFailedSize{0};
  // Written by every zero-size request of any thread: on a line of its own,
  // apart from the fields every request reads.
  alignas(64) std::atomic<uint32_t> m_zeroSizeMarker{kZeroSizeMarkerFirst};
  alignas(64) ScrapHeapManager* m_scrapHeapManager = nullptr;
  // The caches of the threads that cache blocks, for the statistics; taken
  // when a thread starts or stops caching and by GetHeapStats.
  QXNonReentrantSpinLock m_cacheListLock;
  ThreadBlockCache* m_cacheList = nullptr;
};

// The manager object (constant-initialised static storage).
extern MemoryManager g_memoryManager;
inline MemoryManager& MemoryManager::GetSingleton() { return g_memoryManager; }
