#pragma once
// The per-thread record in thread-local storage. It is constant-initialised
// (no constructor runs), so it is usable on every thread from its first
// instruction, before and after the static initialisers.

#include <atomic>
#include <cstddef>
#include <cstdint>

struct ScrapHeapRegistration;
class NiAVObject;
class QRNObjectREFR;

// Default-heap blocks freed on this thread, kept for reuse by the next
// request of their size class: 16-byte steps up to 1 KiB, then four classes
// per doubling up to 64 KiB. Each class is a singly linked list through the
// blocks' headers (the block data is left alone); a class holds at most
// Depth(class) blocks (64 of the smallest sizes, 8 of the largest: at most
// about 6 MiB per thread).
struct ThreadBlockCache {
  static constexpr int kSmallClassCount = 64;
  static constexpr int kClassCount = kSmallClassCount + 24;
  static constexpr size_t kLargestSize = 65536;
  // Blocks a class keeps at most: as many as fit in kClassBytes, between
  // kMinimumDepth and kMaximumDepth.
  static constexpr uint32_t kMaximumDepth = 64;
  static constexpr uint32_t kMinimumDepth = 8;
  static constexpr size_t kClassBytes = 128 * 1024;
  void* m_heads[kClassCount] = {};
  uint8_t m_counts[kClassCount] = {};
  bool m_enabled = true;  // cleared when the thread ends
  // What the cached blocks hold, as the heap counts them allocated (each
  // block's size plus its 16-byte header), in the low kCachedBlockShift bits,
  // and how many they are above them: one word, so that a put or a take
  // updates both with one addition. Written only by the owning thread; heap
  // statistics of any thread read it and count those blocks as free.
  static constexpr int kCachedBlockShift = 40;
  std::atomic<uint64_t> m_cachedTotals{0};
  uint64_t GetCachedBytes() const {
    return m_cachedTotals.load(std::memory_order_relaxed) & ((uint64_t(1) << kCachedBlockShift) - 1);
  }
  uint64_t GetCachedBlocks() const { return m_cachedTotals.load(std::memory_order_relaxed) >> kCachedBlockShift; }
  // The manager's list of thread caches that statistics read (under its lock).
  ThreadBlockCache* m_previousListed = nullptr;
  ThreadBlockCache* m_nextListed = nullptr;
  bool m_listed = false;

  // The block size of a class (its largest request).
  static constexpr size_t ClassSize(int index) {
    if (index < kSmallClassCount) return size_t(index + 1) * 16;
    const size_t base = size_t(1024) << ((index - kSmallClassCount) / 4);
    return base + size_t((index - kSmallClassCount) % 4 + 1) * (base / 4);
  }
  static constexpr uint32_t Depth(int index) {
    const size_t depth = kClassBytes / ClassSize(index);
    return depth < kMinimumDepth ? kMinimumDepth : depth > kMaximumDepth ? kMaximumDepth : static_cast<uint32_t>(depth);
  }
};

struct ThreadLocalRecord {
  // Incremented on entry to and decremented on exit from each public
  // operation of the memory manager, around listener notifications and by the
  // memory code that calls the manager; the memory trace skips that many frames.
  int m_memoryFrameDepth = 0;
  // The thread's scrap heap and its node in the manager's list; null until
  // the heap has been created.
  ScrapHeapRegistration* m_scrapHeapNode = nullptr;
  // Set once the thread's exit has given its scrap heap back.
  bool m_scrapHeapReleased = false;
  int m_outOfMemoryDepth = 0;
  int m_outOfMemoryResult = 0;
  // Requests the heaps could not serve since this thread last gave its cached
  // blocks back for one (counted modulo the manager's flush interval).
  uint32_t m_unservedSinceFlush = 0;
  // Slot in the memory context table; -1 until assigned.
  int m_memoryContextSlot = -1;
  uint32_t m_initialScrapHeapCommit = 0x10000;
  // Context of a thread beyond the table's 32 slots.
  int m_overflowContext = 2;
  bool m_overflowMayChange = true;
  // Non-zero while the manager is inside a heap operation on this thread: a
  // request made meanwhile (by the platform layer under the heap) is served by
  // the system allocator instead of re-entering the heap.
  int m_heapCallDepth = 0;
  ThreadBlockCache m_blockCache;
  // Set once the thread's exit handling (cache flush, scrap heap return) is armed.
  bool m_exitArmed = false;
  // Set by long operations that pump messages; blocks the data dialog, the
  // autosave and the title update of the main window meanwhile.
  bool m_busy = false;
  // The reference whose 3D this thread is loading in the background, and
  // that 3D's root; both null outside such a load (and when the thread starts).
  QRNObjectREFR* m_loadingReference = nullptr;
  NiAVObject* m_loading3DRoot = nullptr;

  // The calling thread's record.
  static ThreadLocalRecord& Get();
};

// Initial-exec: the record lives in the program's own static TLS block, so an
// access is one load from the thread pointer instead of a resolver call (every
// request and free of the memory manager reads it).
extern constinit thread_local ThreadLocalRecord g_threadLocalRecord [[gnu::tls_model("initial-exec")]];
inline ThreadLocalRecord& ThreadLocalRecord::Get() { return g_threadLocalRecord; }

// Marks (or with nulls clears) the reference and 3D root that the calling
// thread is loading in the background. Not owning; no lock (the thread's own record).
inline void SetCurrentLoadingReference(QRNObjectREFR* reference, NiAVObject* root) {
  ThreadLocalRecord& record = ThreadLocalRecord::Get();
  record.m_loadingReference = reference;
  record.m_loading3DRoot = root;
}

// Raises the memory-system frame depth for a scope.
class MemoryFrameScope {
 public:
  MemoryFrameScope() : m_record(ThreadLocalRecord::Get()) { ++m_record.m_memoryFrameDepth; }
  ~MemoryFrameScope() { --m_record.m_memoryFrameDepth; }
  MemoryFrameScope(const MemoryFrameScope&) = delete;
  MemoryFrameScope& operator=(const MemoryFrameScope&) = delete;

 private:
  ThreadLocalRecord& m_record;
};
