#include "QXCore/Memory/MemoryManager.h"

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/IMemoryStoreListener.h"
#include "QXCore/Memory/MemoryHeap.h"
#include "QXCore/Memory/MemoryUsageTracker.h"
#include "QXCore/Memory/ScrapHeap.h"
#include "QXCore/Memory/ScrapHeapManager.h"
#include "QXCore/Memory/ThreadLocalRecord.h"
#include "QXCore/QXTEventSource.h"
#include "QXCore/QXThreadEvent.h"

#include "Platform/DbgHelp/DbgHelp.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Crt.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <new>

// One registration per thread scrap heap: the node of the manager's list,
// followed by the heap itself. Nodes are never removed from the list; a node
// whose thread has ended is free for the next thread that needs a heap.
struct ScrapHeapRegistration {
  ScrapHeapRegistration* m_next = nullptr;
  std::atomic<bool> m_inUse{true};
  alignas(ScrapHeap) unsigned char m_storage[sizeof(ScrapHeap)];
  ScrapHeap* Heap() { return std::launder(reinterpret_cast<ScrapHeap*>(m_storage)); }
};

namespace {

constexpr const char* kFile = "QXCore\\Memory\\MemoryManager";
// Rounds of heap and system allocator before a request is given up (the
// system allocator failing means the process has no memory left at all).
constexpr int kSystemAllocatorAttempts = 3;
// Of the requests a full heap cannot serve, one in this many first gives the
// thread's cached blocks back and retries.
constexpr uint32_t kFlushInterval = 64;

inline uintptr_t RoundUp(uintptr_t value, uintptr_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }

class HeapCallScope {
 public:
  explicit HeapCallScope(ThreadLocalRecord& record) : m_record(record) { ++m_record.m_heapCallDepth; }
  ~HeapCallScope() { --m_record.m_heapCallDepth; }

 private:
  ThreadLocalRecord& m_record;
};

void NotifyListenerOf(IMemoryStoreListener* listener, IMemoryHeap* heap, void* block, bool allocated) {
  MemoryFrameScope frame;
  const size_t size = heap->GetBlockSize(block);
  if (allocated) {
    listener->OnAllocate(heap, block, size, 0);
  } else {
    listener->OnFree(heap, block, size, 0);
  }
}

inline void NotifyListener(IMemoryHeap* heap, void* block, bool allocated) {
  IMemoryStoreListener* listener = GetCurrentMemoryStoreListener();
  // The default listener does nothing: spare it the size query.
  if (!listener || listener == DefaultMemoryStoreListener::GetSingletonOrNull()) return;
  NotifyListenerOf(listener, heap, block, allocated);
}

// The cached-block paths of Allocate and Deallocate raise the frame depth only
// where something can see it: around a listener call (one frame for the
// operation, one for the notification) and around their rare heap calls.
[[gnu::noinline]] void NotifyListenerInOperation(IMemoryStoreListener* listener, IMemoryHeap* heap, void* block,
                                                 bool allocated) {
  MemoryFrameScope frame;
  NotifyListenerOf(listener, heap, block, allocated);
}

// Whether the current listener (as read from g_currentMemoryStoreListener)
// is the default one, which does nothing: then the cached paths skip it. Null
// is not quiet (the default listener may have to become current first).
inline bool IsQuietListener(IMemoryStoreListener* listener) {
  return listener && listener == DefaultMemoryStoreListener::GetSingletonOrNull();
}

inline void NotifyListenerFromCache(IMemoryHeap* heap, void* block, bool allocated) {
  IMemoryStoreListener* listener = GetCurrentMemoryStoreListener();
  if (!listener || listener == DefaultMemoryStoreListener::GetSingletonOrNull()) return;
  NotifyListenerInOperation(listener, heap, block, allocated);
}

// A cached block stays a used block of the heap. Word 3 of its header
// (unused in a used block) links it to the next block of its class, and bit
// 63 of word 2 (above the context, stack-trace and check-point bits) marks it
// as cached, which tells a second free of the same block. Keeping both in the
// header leaves the block's data alone: a free and a reuse touch only the
// header's cache line (and the free its neighbour's header).
//
// While a block is cached, bits 32-62 of word 2 hold the bytes its thread's
// totals counted for it (its size when it came in, plus the header): taking
// it out subtracts exactly that, even when a neighbour's aligned request has
// grown the block meanwhile. Those bits are 0 in every other used block.
using CacheHeader = AbstractHeap::BlockHeader;
constexpr uintptr_t kCachedBit = uintptr_t(1) << 63;
constexpr int kCountedShift = 32;
constexpr uintptr_t kCountedMask = ((uintptr_t(1) << 31) - 1) << kCountedShift;
inline CacheHeader* HeaderOfCached(void* block) { return static_cast<CacheHeader*>(block) - 1; }

// The owning thread's totals of its cached blocks: a plain load and store
// of an atomic (only this thread writes it), so that statistics may read it.
constexpr uint64_t kOneCachedBlock = uint64_t(1) << ThreadBlockCache::kCachedBlockShift;
inline void AddToCachedTotals(ThreadBlockCache& cache, size_t bytes) {
  cache.m_cachedTotals.store(cache.m_cachedTotals.load(std::memory_order_relaxed) + (bytes + kOneCachedBlock),
                             std::memory_order_relaxed);
}
inline void SubtractFromCachedTotals(ThreadBlockCache& cache, uintptr_t word2) {
  const uint64_t bytes = (word2 & kCountedMask) >> kCountedShift;
  cache.m_cachedTotals.store(cache.m_cachedTotals.load(std::memory_order_relaxed) - (bytes + kOneCachedBlock),
                             std::memory_order_relaxed);
}

// Puts a block of size bytes (its header's size) at the head of a class.
inline void PushCached(ThreadBlockCache& cache, int index, void* block, size_t size) {
  CacheHeader* header = HeaderOfCached(block);
  const size_t counted = size + AbstractHeap::kHeaderSize;
  header->m_word3 = reinterpret_cast<uintptr_t>(cache.m_heads[index]);
  header->m_word2 |= kCachedBit | (static_cast<uintptr_t>(counted) << kCountedShift);
  cache.m_heads[index] = block;
  ++cache.m_counts[index];
  AddToCachedTotals(cache, counted);
}
// Takes the head block of a class; it is no longer marked as cached.
inline void* PopCached(ThreadBlockCache& cache, int index) {
  void* block = cache.m_heads[index];
  CacheHeader* header = HeaderOfCached(block);
  cache.m_heads[index] = reinterpret_cast<void*>(header->m_word3);
  header->m_word3 = 0;
  const uintptr_t word2 = header->m_word2;
  header->m_word2 = word2 & ~(kCachedBit | kCountedMask);
  --cache.m_counts[index];
  SubtractFromCachedTotals(cache, word2);
  return block;
}

// The size of a block this thread holds, read as the unlocked free check
// reads it (a neighbour's aligned request may grow it under the heap lock).
inline size_t HeldBlockSize(const void* block) {
  const uintptr_t& word = AbstractHeap::HeaderOf(block)->m_sizeAndFlags;
  return std::atomic_ref<uintptr_t>(const_cast<uintptr_t&>(word)).load(std::memory_order_relaxed) &
         AbstractHeap::kSizeMask;
}

inline int HighestBit(size_t value) { return 63 - __builtin_clzll(value); }

// The cache class a freed block of this size (a multiple of 16, at most
// ThreadBlockCache::kLargestSize) belongs to: the largest class whose size
// does not exceed the block's, so that every request of the class fits.
inline int CacheClass(size_t size) {
  if (size <= 1024) return static_cast<int>((size + 15) >> 4) - 1 + (size == 0);
  const int bit = HighestBit(size);
  const int quarter = static_cast<int>(size >> (bit - 2)) & 3;
  if (quarter == 0) return bit == 10 ? ThreadBlockCache::kSmallClassCount - 1
                                     : ThreadBlockCache::kSmallClassCount + (bit - 11) * 4 + 3;
  return ThreadBlockCache::kSmallClassCount + (bit - 10) * 4 + quarter - 1;
}

// The smallest cache class whose blocks hold a request of this size (1 to
// ThreadBlockCache::kLargestSize).
inline int RequestClass(size_t size) {
  if (size <= 1024) return static_cast<int>((size + 15) >> 4) - 1;
  const size_t last = size - 1;
  const int bit = HighestBit(last);
  return ThreadBlockCache::kSmallClassCount + (bit - 10) * 4 + (static_cast<int>(last >> (bit - 2)) & 3);
}

// ThreadBlockCache::Depth of every class, worked out at compile time: the
// free of a block above 1 KiB would otherwise divide.
static_assert(ThreadBlockCache::kMaximumDepth <= 255);
constexpr std::array<uint8_t, ThreadBlockCache::kClassCount> kClassDepths = [] {
  std::array<uint8_t, ThreadBlockCache::kClassCount> depths{};
  for (int index = 0; index < ThreadBlockCache::kClassCount; ++index) {
    depths[index] = static_cast<uint8_t>(ThreadBlockCache::Depth(index));
  }
  return depths;
}();
inline uint32_t ClassDepth(int index) { return kClassDepths[index]; }

// Blocks fetched from the heap at once when a class of the cache is empty,
// and given back at once when one is full: one heap lock for several blocks.
inline uint32_t BatchSize(int index) { return ClassDepth(index) / 2; }

// Builds the manager before every other static object of the program and
// tears it down after them.
struct MemoryManagerStartup {
  MemoryManagerStartup() { g_memoryManager.Startup(); }
  ~MemoryManagerStartup() { g_memoryManager.Shutdown(); }
};
__attribute__((init_priority(101))) MemoryManagerStartup g_memoryManagerStartup;

}  // namespace

constinit MemoryManager g_memoryManager;

// Gives the thread's block cache and scrap heap back when the thread ends.
struct ThreadMemoryExit {
  bool m_armed = false;
  ~ThreadMemoryExit() {
    MemoryManager& manager = MemoryManager::GetSingleton();
    manager.FlushThreadBlockCache();
    ThreadLocalRecord& record = ThreadLocalRecord::Get();
    record.m_blockCache.m_enabled = false;
    manager.UnlistThreadCache(record.m_blockCache);
    record.m_scrapHeapReleased = true;
    ScrapHeapRegistration* node = record.m_scrapHeapNode;
    if (!node) return;
    record.m_scrapHeapNode = nullptr;
    node->Heap()->~ScrapHeap();
    node->m_inUse.store(false, std::memory_order_release);
  }
};

namespace {
thread_local ThreadMemoryExit t_threadMemoryExit;
}  // namespace

// Touches the exit object once per thread (registering its destructor).
void MemoryManager::ArmThreadExit(ThreadLocalRecord& record) {
  if (record.m_exitArmed) return;
  record.m_exitArmed = true;
  t_threadMemoryExit.m_armed = true;
  ListThreadCache(record.m_blockCache);
}

void MemoryManager::ListThreadCache(ThreadBlockCache& cache) {
  m_cacheListLock.Lock();
  if (!cache.m_listed) {
    cache.m_listed = true;
    cache.m_previousListed = nullptr;
    cache.m_nextListed = m_cacheList;
    if (m_cacheList) m_cacheList->m_previousListed = &cache;
    m_cacheList = &cache;
  }
  m_cacheListLock.Unlock();
}

void MemoryManager::UnlistThreadCache(ThreadBlockCache& cache) {
  m_cacheListLock.Lock();
  if (cache.m_listed) {
    if (cache.m_previousListed) {
      cache.m_previousListed->m_nextListed = cache.m_nextListed;
    } else {
      m_cacheList = cache.m_nextListed;
    }
    if (cache.m_nextListed) cache.m_nextListed->m_previousListed = cache.m_previousListed;
    cache.m_previousListed = cache.m_nextListed = nullptr;
    cache.m_listed = false;
  }
  m_cacheListLock.Unlock();
}

void MemoryManager::SumThreadCaches(size_t* bytes, size_t* blocks) {
  *bytes = 0;
  *blocks = 0;
  m_cacheListLock.Lock();
  for (const ThreadBlockCache* cache = m_cacheList; cache; cache = cache->m_nextListed) {
    *bytes += cache->GetCachedBytes();
    *blocks += cache->GetCachedBlocks();
  }
  m_cacheListLock.Unlock();
}

// ---- system allocator ----------------------------------------------------

void* MemoryManager::SystemAllocate(size_t size, size_t alignment) {
  // The runtime's blocks are 16-byte aligned already; a larger alignment asks
  // for an aligned block, whose size must be a multiple of the alignment.
  if (alignment <= 16) return std::malloc(size);
  if (size > ~size_t(0) - alignment) return nullptr;
  return std::aligned_alloc(alignment, RoundUp(size == 0 ? 1 : size, alignment));
}

void MemoryManager::SystemFree(void* block) { std::free(block); }

size_t MemoryManager::SystemAllocationSize(const void* block) { return _msize(const_cast<void*>(block)); }

size_t MemoryManager::SystemBlockSize(const void* block) { return _msize(const_cast<void*>(block)); }

void* MemoryManager::AllocateFromSystem(size_t size, uint32_t alignment) {
  void* block = SystemAllocate(size, alignment);
  if (block && m_usageTracker) m_usageTracker->Add(0, 0, static_cast<int32_t>(SystemAllocationSize(block)));
  return block;
}

void MemoryManager::FreeToSystem(void* block) {
  if (m_usageTracker) m_usageTracker->Add(0, 0, -static_cast<int32_t>(SystemAllocationSize(block)));
  SystemFree(block);
}

// ---- allocation ------------------------------------------------------------

bool MemoryManager::IsZeroSizeMarker(const void* block) const {
  const uintptr_t value = reinterpret_cast<uintptr_t>(block);
  const uintptr_t marker = m_zeroSizeMarker.load(std::memory_order_relaxed);
  return value == marker || value == (marker ^ kZeroSizeMarkerFlip);
}

IMemoryHeap* MemoryManager::FindHeap(const void* block) const {
  for (uint16_t i = 0; i < m_heapCount; ++i) {
    if (m_heaps[i] && m_heaps[i]->HeapContains(block)) return m_heaps[i];
  }
  return nullptr;
}

// The block is this thread's alone: it takes the current context (and is no
// longer marked as cached).
inline void MemoryManager::StampContext(void* block, int context) const {
  CacheHeader* header = HeaderOfCached(block);
  const uint32_t checkPoint = context >= 0 && context < kMemoryContextCount ? m_contextCheckPoints[context] : 0;
  header->m_word2 = (header->m_word2 & ~(kCachedBit | kCountedMask | (uintptr_t(0xF) << 27) | uintptr_t(0xFF))) |
                    (static_cast<uintptr_t>(context) & 0xFF) | (static_cast<uintptr_t>(checkPoint & 0xF) << 27);
}

inline int MemoryManager::ThreadContext(const ThreadLocalRecord& record) const {
  const int slot = record.m_memoryContextSlot;
  // A thread that never opened a context scope has no slot and is in the
  // default context.
  return slot > 0 && slot < kThreadSlotCount ? m_threadSlots[slot].m_context
         : slot == -1                       ? kMemoryContextDefault
                                            : GetThreadMemoryContext();
}

inline MemoryHeap* MemoryManager::HeapForContext(int context, MemoryHeap* defaultHeap) const {
  return context >= 0 && context < kMemoryContextCount && m_heapByContext[context] ? m_heapByContext[context]
                                                                                    : defaultHeap;
}

// The common request, a block of a non-empty class of the thread's cache,
// is served here without a call; everything else goes to AllocateSlow (a
// thread whose context needs the table lookup of GetThreadMemoryContext among
// them) or, with a listener to tell, to NotifyCachedAllocation.
void* MemoryManager::Allocate(size_t size, uint32_t alignment, bool /*aligned*/) {
  ThreadLocalRecord& record = ThreadLocalRecord::Get();
  MemoryHeap* defaultHeap = m_defaultHeap.load(std::memory_order_acquire);
  if (defaultHeap && size - 1 < ThreadBlockCache::kLargestSize && alignment <= 16 && record.m_heapCallDepth == 0) {
    ThreadBlockCache& cache = record.m_blockCache;
    const int index = RequestClass(size);
    void* block = cache.m_heads[index];
    const int slot = record.m_memoryContextSlot;
    if (block && (slot == -1 || static_cast<unsigned>(slot - 1) < kThreadSlotCount - 1)) {
      const int context = slot == -1 ? kMemoryContextDefault : m_threadSlots[slot].m_context;
      if (HeapForContext(context, defaultHeap) == defaultHeap) {
        CacheHeader* header = HeaderOfCached(block);
        cache.m_heads[index] = reinterpret_cast<void*>(header->m_word3);
        header->m_word3 = 0;
        --cache.m_counts[index];
        SubtractFromCachedTotals(cache, header->m_word2);
        StampContext(block, context);  // clears the cached mark too
        if (!IsQuietListener(g_currentMemoryStoreListener.load(std::memory_order_acquire))) {
          return NotifyCachedAllocation(defaultHeap, block);
        }
        return block;
      }
    }
  }
  return AllocateSlow(size, alignment);
}

void* MemoryManager::NotifyCachedAllocation(MemoryHeap* defaultHeap, void* block) {
  NotifyListenerFromCache(defaultHeap, block, true);
  return block;
}

void* MemoryManager::AllocateSlow(size_t size, uint32_t alignment) {
  ThreadLocalRecord& record = ThreadLocalRecord::Get();
  ++record.m_memoryFrameDepth;
  struct FrameExit {
    ThreadLocalRecord& m_record;
    ~FrameExit() { --m_record.m_memoryFrameDepth; }
  } frameExit{record};

  MemoryHeap* defaultHeap = m_defaultHeap.load(std::memory_order_acquire);
  if (size == 0 && (defaultHeap || IsInitialized())) {
    // Plain read and write: two racing requests may get the same marker.
    const uint32_t marker = m_zeroSizeMarker.load(std::memory_order_relaxed);
    m_zeroSizeMarker.store(marker ^ kZeroSizeMarkerFlip, std::memory_order_relaxed);
    return reinterpret_cast<void*>(static_cast<uintptr_t>(marker));
  }
  // No heap yet (or in system-allocator builds), or a request made by the
  // platform layer underneath a heap operation of this thread.
  if (!defaultHeap || record.m_heapCallDepth > 0) return AllocateFromSystem(size, alignment);

  const int context = ThreadContext(record);
  MemoryHeap* heap = HeapForContext(context, defaultHeap);
  if (heap == defaultHeap && alignment <= 16 && size <= ThreadBlockCache::kLargestSize) {
    if (void* block = TakeCachedBlock(size, context, defaultHeap)) return block;
  }
  int state = 0;
  bool flushed = false;
  for (int systemAttempts = 0;;) {
    void* block;
    {
      HeapCallScope scope(record);
      block = heap->HeapAllocate(size, alignment);
    }
    if (block) {
      NotifyListener(heap, block, true);
      return block;
    }
    if (heap != defaultHeap) {
      {
        HeapCallScope scope(record);
        block = defaultHeap->HeapAllocate(size, alignment);
      }
      if (block) {
        NotifyListener(defaultHeap, block, true);
        return block;
      }
    }
    if (!flushed) {
      // Blocks this thread keeps cached may make room. While the heap stays
      // full that seldom helps the retry (the request's own class is empty),
      // and giving the whole cache back on every such request, to refill it
      // at the next one, took the heap lock once per class each time: the
      // cache goes back for the first of every kFlushInterval of them.
      flushed = true;
      const bool due = record.m_unservedSinceFlush == 0;
      record.m_unservedSinceFlush = (record.m_unservedSinceFlush + 1) % kFlushInterval;
      if (due && FlushThreadBlockCache()) continue;
    }
    m_lastFailedSize.store(size, std::memory_order_relaxed);
    bool useSystemAllocator = false;
    state = HandleOutOfMemory(heap, state, &useSystemAllocator);
    if (useSystemAllocator) {
      block = AllocateFromSystem(size, alignment);
      if (block) return block;
      if (++systemAttempts >= kSystemAllocatorAttempts) return nullptr;
    }
  }
}

// Inline: the common path of every request and free.
[[gnu::always_inline]] inline void* MemoryManager::TakeCachedBlock(size_t size, int context, MemoryHeap* defaultHeap) {
  ThreadLocalRecord& record = ThreadLocalRecord::Get();
  ThreadBlockCache& cache = record.m_blockCache;
  const int index = RequestClass(size);
  void* block;
  if (cache.m_heads[index]) {
    block = PopCached(cache, index);
  } else {
    if (!cache.m_enabled) return nullptr;
    block = RefillCacheClass(record, index, defaultHeap);
    if (!block) return nullptr;
  }
  StampContext(block, context);
  NotifyListener(defaultHeap, block, true);
  return block;
}


// Every free of a default-heap block that the inline path of Deallocate
// could not finish: it checks, reports, drains and notifies as needed. The
// frame depth is raised only around what can see it (the locked check,
// reports, the heap, a listener).
bool MemoryManager::CacheFreedBlock(void* block, MemoryHeap* defaultHeap, ThreadLocalRecord& record) {
  if (reinterpret_cast<uintptr_t>(block) & 15) return false;  // not a block start: let the heap report it
  // The heap's own checks of a free (its block, in use, its neighbour
  // linking back) come first: a block that fails them is reported and
  // neither cached nor freed.
  if (!defaultHeap->IsFreeableWithoutLock(block) && !IsFreeableInOperation(defaultHeap, block)) return true;
  const AbstractHeap::BlockHeader* header = AbstractHeap::HeaderOf(block);
  const uintptr_t word = header->m_sizeAndFlags;
  if (word & (AbstractHeap::kFreeBit | AbstractHeap::kTreeNodeBit)) return false;  // the heap reports it
  if (header->m_word2 & kCachedBit) {
    MemoryFrameScope frame;
    ReportMemoryAssert("Pointer has already been freed.", block);
    return true;
  }
  const size_t size = word & AbstractHeap::kSizeMask;
  ThreadBlockCache& cache = record.m_blockCache;
  if (size > ThreadBlockCache::kLargestSize || !cache.m_enabled) return false;
  const int index = CacheClass(size);
  if (cache.m_counts[index] >= ClassDepth(index)) {
    MemoryFrameScope frame;
    DrainCacheClass(record, index, defaultHeap);
  }
  NotifyListenerFromCache(defaultHeap, block, false);
  PushCached(cache, index, block, size);
  ArmThreadExit(record);
  return true;
}

bool MemoryManager::IsFreeableInOperation(MemoryHeap* heap, void* block) {
  MemoryFrameScope frame;
  return heap->IsFreeable(block);
}

void* MemoryManager::RefillCacheClass(ThreadLocalRecord& record, int index, MemoryHeap* defaultHeap) {
  ThreadBlockCache& cache = record.m_blockCache;
  void* blocks[ThreadBlockCache::kMaximumDepth];
  uint32_t count;
  {
    HeapCallScope scope(record);
    // Classes up to 1 KiB take their batch as neighbours even where blocks
    // of their size wait scattered in the heap (given back by other
    // threads): a thread's small blocks then lie together, and the frees of
    // one thread seldom read a header line that another thread keeps writing.
    count = defaultHeap->HeapAllocateMany(ThreadBlockCache::ClassSize(index), BatchSize(index), blocks,
                                          index < ThreadBlockCache::kSmallClassCount);
  }
  if (count == 0) return nullptr;
  // The first block is handed out; the others wait in the cache.
  for (uint32_t i = 1; i < count; ++i) PushCached(cache, index, blocks[i], HeldBlockSize(blocks[i]));
  ArmThreadExit(record);
  return blocks[0];
}

void MemoryManager::DrainCacheClass(ThreadLocalRecord& record, int index, MemoryHeap* defaultHeap) {
  ThreadBlockCache& cache = record.m_blockCache;
  void* blocks[ThreadBlockCache::kMaximumDepth];
  uint32_t count = 0;
  for (const uint32_t batch = BatchSize(index); count < batch && cache.m_heads[index]; ++count) {
    blocks[count] = PopCached(cache, index);
  }
  HeapCallScope scope(record);
  defaultHeap->HeapFreeMany(blocks, count);
}

bool MemoryManager::FlushThreadBlockCache() {
  ThreadLocalRecord& record = ThreadLocalRecord::Get();
  ThreadBlockCache& cache = record.m_blockCache;
  bool any = false;
  for (const uint8_t count : cache.m_counts) any |= count != 0;
  if (!any) return false;
  MemoryHeap* defaultHeap = m_defaultHeap.load(std::memory_order_acquire);
  for (int index = 0; index < ThreadBlockCache::kClassCount; ++index) {
    if (defaultHeap) {
      while (cache.m_heads[index]) DrainCacheClass(record, index, defaultHeap);
      continue;
    }
    while (cache.m_heads[index]) PopCached(cache, index);
  }
  return true;
}

int MemoryManager::HandleOutOfMemory(IMemoryHeap* /*heap*/, int state, bool* useSystemAllocator) {
  ThreadLocalRecord& record = ThreadLocalRecord::Get();
  QXTEventSource<OutOfMemoryEvent>& source = GetOutOfMemoryEventSource();
  const OutOfMemoryEvent begins = 0;
  source.SendEvent(&begins);
  const int passedState = ++record.m_outOfMemoryDepth == 1 ? state : record.m_outOfMemoryResult;
  (void)passedState;
  // HandleOutOfMemoryPolicy of this program: use the system allocator.
  *useSystemAllocator = true;
  const int result = 0;
  --record.m_outOfMemoryDepth;
  record.m_outOfMemoryResult = result;
  const OutOfMemoryEvent ends = 1;
  source.SendEvent(&ends);
  return result;
}

QXTEventSource<OutOfMemoryEvent>& MemoryManager::GetOutOfMemoryEventSource() {
  static QXTEventSource<OutOfMemoryEvent> s_source;
  return s_source;
}

// The common free, of a used default-heap block that the heap's unlocked
// check is sure of, into a class of the thread's cache that has room, with
// the cache set up and no listener to tell, is done here without a call;
// CacheFreedBlock does every other free of a default-heap block, and
// DeallocateSlow the rest.
void MemoryManager::Deallocate(void* block, bool /*aligned*/) {
  MemoryHeap* defaultHeap = m_defaultHeap.load(std::memory_order_acquire);
  if (!defaultHeap) return DeallocateSlow(block);
  ThreadLocalRecord& record = ThreadLocalRecord::Get();
  const uintptr_t address = reinterpret_cast<uintptr_t>(block);
  const uintptr_t word = address & 15 ? 0 : defaultHeap->FreeableWordWithoutLock(block);
  if (word != 0 && record.m_heapCallDepth == 0) {
    const size_t size = word & AbstractHeap::kSizeMask;
    ThreadBlockCache& cache = record.m_blockCache;
    if (!(word & AbstractHeap::kTreeNodeBit) && !(HeaderOfCached(block)->m_word2 & kCachedBit) &&
        size <= ThreadBlockCache::kLargestSize) {
      const int index = CacheClass(size);
      if (cache.m_counts[index] < ClassDepth(index) && cache.m_enabled && record.m_exitArmed &&
          IsQuietListener(g_currentMemoryStoreListener.load(std::memory_order_acquire))) {
        PushCached(cache, index, block, size);
        return;
      }
    }
  }
  if (address >= m_heapRangeStart.load(std::memory_order_relaxed) &&
      address < m_heapRangeEnd.load(std::memory_order_relaxed) && record.m_heapCallDepth == 0 &&
      CacheFreedBlock(block, defaultHeap, record)) {
    return;
  }
  DeallocateSlow(block);
}

void MemoryManager::DeallocateSlow(void* block) {
  if (!block) return;
  ThreadLocalRecord& record = ThreadLocalRecord::Get();
  MemoryFrameScope frame;
  if (m_defaultHeap.load(std::memory_order_acquire)) {
    if (IMemoryHeap* heap = FindHeap(block)) {
      if (!heap->HeapContains(block)) ReportAssertionFailure(kFile, __LINE__, "pointer not in heap");
      NotifyListener(heap, block, false);
      HeapCallScope scope(record);
      heap->HeapFree(block);
      return;
    }
  }
  if (IsZeroSizeMarker(block)) return;
  // A block of the default heap freed after shutdown is left alone: the
  // system allocator never gave it out.
  const uintptr_t address = reinterpret_cast<uintptr_t>(block);
  if (address >= m_heapRangeStart.load(std::memory_order_relaxed) &&
      address < m_heapRangeEnd.load(std::memory_order_relaxed)) {
    return;
  }
  FreeToSystem(block);
}

void* MemoryManager::Reallocate(void* block, size_t newSize, uint32_t alignment, bool aligned) {
  MemoryFrameScope frame;
  if (newSize == 0) return nullptr;
  void* result = Allocate(newSize, alignment, aligned);
  if (block) {
    if (result) {
      const size_t oldSize = GetBlockSize(block);
      std::memcpy(result, block, oldSize < newSize ? oldSize : newSize);
    }
    Deallocate(block, aligned);
  }
  return result;
}

size_t MemoryManager::GetBlockSize(const void* block) const {
  if (!block) return 0;
  if (m_defaultHeap.load(std::memory_order_acquire)) {
    if (IMemoryHeap* heap = FindHeap(block)) return heap->GetBlockSize(block);
  }
  if (IsZeroSizeMarker(block)) return 0;
  return SystemBlockSize(block);
}

int MemoryManager::GetBlockContext(const void* block) const {
  if (block && m_defaultHeap.load(std::memory_order_acquire)) {
    if (IMemoryHeap* heap = FindHeap(block)) return static_cast<int>(heap->GetBlockContext(block));
  }
  return kMemoryContextDefault;
}

bool MemoryManager::GetHeapStats(uint32_t index, MemoryStoreStats* stats, bool full) {
  if (index >= m_heapCount || !m_heaps) {
    ReportAssertionFailure(kFile, __LINE__, "Heap index out of range");
    return false;
  }
  m_heaps[index]->GetHeapStats(stats, full);
  // Blocks waiting in the threads' caches are used blocks to the heap, but
  // free memory to the program: they count as free. The caches are read
  // after the heap, so a batch moving meanwhile is held back by the bound.
  if (stats && m_heaps[index] == m_defaultHeap.load(std::memory_order_acquire)) {
    size_t bytes = 0, blocks = 0;
    SumThreadCaches(&bytes, &blocks);
    if (bytes > stats->m_allocatedBytes) bytes = stats->m_allocatedBytes;
    stats->m_allocatedBytes -= bytes;
    stats->m_freeBytes += bytes;
    stats->m_availableBytes += bytes;
    stats->m_freeBlockCount += blocks;
  }
  return true;
}

int MemoryManager::GetContextCheckPoint(int context) const {
  return context >= 0 && context < kMemoryContextCount ? m_contextCheckPoints[context] : 0;
}

ScrapHeap* MemoryManager::GetThreadScrapHeap() {
  ThreadLocalRecord& record = ThreadLocalRecord::Get();
  if (record.m_scrapHeapNode) return record.m_scrapHeapNode->Heap();

  MemoryContextTracker scope(0, true, __FILE__, __LINE__);
  ScrapHeapRegistration* node = nullptr;
  for (ScrapHeapRegistration* candidate = m_scrapHeapList.load(std::memory_order_acquire); candidate;
       candidate = candidate->m_next) {
    bool expected = false;
    if (candidate->m_inUse.compare_exchange_strong(expected, true, std::memory_order_acq_rel)) {
      node = candidate;
      break;
    }
  }
  if (!node) {
    // From the system allocator: nodes outlive the heaps.
    node = new (SystemAllocate(sizeof(ScrapHeapRegistration), alignof(ScrapHeapRegistration))) ScrapHeapRegistration;
    ScrapHeapRegistration* head = m_scrapHeapList.load(std::memory_order_relaxed);
    do {
      node->m_next = head;
    } while (!m_scrapHeapList.compare_exchange_weak(head, node, std::memory_order_release, std::memory_order_relaxed));
  }
  new (node->m_storage) ScrapHeap();
  record.m_scrapHeapNode = node;
  if (!record.m_scrapHeapReleased) ArmThreadExit(record);
  return node->Heap();
}

// ---- start-up and shutdown ---------------------------------------------------

void MemoryManager::Startup() {
  MemoryContextTracker coreScope(0, true, __FILE__, __LINE__);

  MEMORYSTATUSEX status = {};
  status.dwLength = sizeof(status);
  if (GlobalMemoryStatusEx(&status) && status.ullAvailPageFile < kMinimumAvailablePageFile) {
    MessageBoxA(nullptr, "Not enough memory to run application.", "Memory Error", MB_OK | MB_ICONERROR);
    ExitProcess(0);
  }

  {
    MemoryContextTracker debugScope(7, true, __FILE__, __LINE__);
    m_usageTracker = MemoryUsageTracker::GetSingleton();
  }

  CreateManagerHeaps();

  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
  if (snapshot != INVALID_HANDLE_VALUE) {
    MODULEENTRY32 module = {};
    module.dwSize = sizeof(module);
    for (BOOL more = Module32First(snapshot, &module); more; more = Module32Next(snapshot, &module)) {
      m_usageTracker->Add(122, 0, static_cast<int32_t>(module.modBaseSize));
    }
    CloseHandle(snapshot);
  }

  m_initialized.store(true, std::memory_order_release);
  {
    MemoryContextTracker staticScope(1, true, __FILE__, __LINE__);
    // The start-up hook of this program does nothing.
  }
  m_zeroSizeMarker.store(kZeroSizeMarkerFirst, std::memory_order_relaxed);
  // CreateKitAllocator: the scene-graph kit allocates through the global
  // operators, which already end here.

  auto* cache = static_cast<ScrapHeapManager::CacheEntry*>(
      Allocate(sizeof(ScrapHeapManager::CacheEntry) * ScrapHeapManager::kCacheCapacity, 0, false));
  m_scrapHeapManager = new (Allocate(sizeof(ScrapHeapManager), 0, false)) ScrapHeapManager(cache);
  QXThreadEvent::Create();
}

void MemoryManager::CreateManagerHeaps() {
#if !QX_MEMORY_SYSTEM_ALLOCATOR
  // The table and the heap object come from the system allocator: no heap exists yet.
  m_heaps = static_cast<MemoryHeap**>(SystemAllocate(sizeof(MemoryHeap*), alignof(MemoryHeap*)));
  MemoryHeap* heap = new (SystemAllocate(sizeof(MemoryHeap), alignof(MemoryHeap)))
      MemoryHeap(kDefaultHeapReserve, kDefaultHeapCommit, "Default Heap", false, true);
  m_heaps[0] = heap;
  m_heapCount = 1;
  m_heapByContext[kMemoryContextDefault] = heap;
  m_heapRangeStart.store(reinterpret_cast<uintptr_t>(heap->GetBase()), std::memory_order_relaxed);
  m_heapRangeEnd.store(reinterpret_cast<uintptr_t>(heap->GetBase()) + heap->GetReservedSize(),
                       std::memory_order_relaxed);
  m_defaultHeap.store(heap, std::memory_order_release);
#endif
}

void MemoryManager::Shutdown() {
  if (QXThreadEvent::HasSingleton()) QXThreadEvent::Destroy();
  if (m_scrapHeapManager) {
    ScrapHeapManager::CacheEntry* cache = nullptr;
    ScrapHeapManager* manager = m_scrapHeapManager;
    m_scrapHeapManager = nullptr;
    cache = manager->GetCache();
    manager->~ScrapHeapManager();
    Deallocate(manager, false);
    Deallocate(cache, false);
  }
  // From here on every request goes to the system allocator.
  m_defaultHeap.store(nullptr, std::memory_order_release);
  // The heaps stay mapped: static objects of libraries destroyed after ours
  // (the Qt presenter's among them) still read blocks they allocated there.
  // The process is ending, so the memory goes back with it; m_heaps keeps
  // the heaps reachable for leak checkers.
  for (auto& heap : m_heapByContext) heap = nullptr;
  m_heapCount = 0;
  m_initialized.store(false, std::memory_order_release);
}
