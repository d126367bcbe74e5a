#include "QXCore/Memory/MemoryManager.h"

#include "QXCore/Memory/IMemoryStoreListener.h"
#include "QXCore/Memory/MemoryHeap.h"
#include "QXCore/Memory/ThreadLocalRecord.h"
#include "QXCore/Memory/MemoryUsageTracker.h"
#include "QXCore/QXTEventSource.h"

#include "AssertionCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <random>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

namespace {

MemoryManager& Manager() { return MemoryManager::GetSingleton(); }

TEST(MemoryManager, ZeroSizeRequestsAlternateBetweenTheTwoMarkersAndFreeingThemDoesNothing) {
  void* first = Manager().Allocate(0, 0, false);
  void* second = Manager().Allocate(0, 0, false);
  void* third = Manager().Allocate(0, 0, false);
  const auto a = reinterpret_cast<uintptr_t>(first);
  const auto b = reinterpret_cast<uintptr_t>(second);
  EXPECT_TRUE(a == 0xCBCB0030u || a == 0xCBCB0020u);
  EXPECT_EQ(a ^ b, 0x10u);
  EXPECT_EQ(third, first);
  EXPECT_EQ(Manager().GetBlockSize(first), 0u);
  Manager().Deallocate(first, false);
  Manager().Deallocate(second, true);
  Manager().Deallocate(nullptr, false);
}

TEST(MemoryManager, TheGlobalOperatorsServeBlocksFromTheDefaultHeap) {
  auto* value = new int(7);
  MemoryHeap* heap = Manager().GetDefaultHeap();
#if QX_MEMORY_SYSTEM_ALLOCATOR
  EXPECT_EQ(heap, nullptr);
  EXPECT_GE(Manager().GetBlockSize(value), sizeof(int));
#else
  ASSERT_NE(heap, nullptr);
  EXPECT_STREQ(heap->GetName(), "Default Heap");
  EXPECT_TRUE(heap->HeapContains(value));
  // 16 bytes, or a reused free block too small to split.
  EXPECT_GE(Manager().GetBlockSize(value), 16u);
  EXPECT_LT(Manager().GetBlockSize(value), 16u + AbstractHeap::kMinimumSplitSize);
  EXPECT_EQ(heap->GetReservedSize(), 0xC800000u);
#endif
  delete value;

  struct alignas(128) Wide {
    char m_bytes[40];
  };
  auto wide = std::make_unique<Wide>();
  EXPECT_EQ(reinterpret_cast<uintptr_t>(wide.get()) % 128, 0u);
  std::vector<int> numbers(1000, 3);
  EXPECT_EQ(numbers[999], 3);
}

TEST(MemoryManager, BlocksAreSixteenByteAlignedUnlessMoreIsAsked) {
  std::vector<void*> blocks;
  for (size_t size : {1, 7, 24, 100, 5000}) {
    for (uint32_t alignment : {0u, 4u, 16u, 64u, 4096u}) {
      void* block = Manager().Allocate(size, alignment, alignment != 0);
      ASSERT_NE(block, nullptr);
      const uint32_t expected = alignment < 16 ? 16 : alignment;
      EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % expected, 0u) << size << " " << alignment;
      EXPECT_GE(Manager().GetBlockSize(block), size);
      std::memset(block, 0x5A, size);
      Manager().Deallocate(block, alignment != 0);
    }
  }
}

TEST(MemoryManager, ARequestTheDefaultHeapCannotHoldComesFromTheSystemAllocator) {
  const size_t size = 0xD000000;  // more than the default heap reserves
  const int32_t before = MemoryUsageTracker::GetSingleton()->GetTotal(0);
  auto* block = static_cast<char*>(Manager().Allocate(size, 0, false));
  ASSERT_NE(block, nullptr);
  block[0] = 1;
  block[size - 1] = 2;
  EXPECT_EQ(Manager().GetBlockContext(block), 2);
  EXPECT_GE(Manager().GetBlockSize(block), size);
  EXPECT_GE(MemoryUsageTracker::GetSingleton()->GetTotal(0) - before, static_cast<int32_t>(size));
#if !QX_MEMORY_SYSTEM_ALLOCATOR
  EXPECT_EQ(Manager().GetLastFailedRequestSize(), size);
  EXPECT_FALSE(Manager().GetDefaultHeap()->HeapContains(block));
#endif
  Manager().Deallocate(block, false);
  EXPECT_EQ(MemoryUsageTracker::GetSingleton()->GetTotal(0), before);
}

TEST(MemoryManager, AlignedSystemBlocksKeepTheirAlignmentAndFreeCleanly) {
  const size_t size = 0xD000000;
  void* block = Manager().Allocate(size, 4096, true);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 4096, 0u);
  EXPECT_GE(Manager().GetBlockSize(block), size);
  Manager().Deallocate(block, true);
}

TEST(MemoryManager, ReallocateToZeroReturnsNullAndKeepsTheBlock) {
  auto* block = static_cast<char*>(Manager().Allocate(64, 0, false));
  std::memset(block, 'x', 64);
  EXPECT_EQ(Manager().Reallocate(block, 0, 0, false), nullptr);
  EXPECT_EQ(block[63], 'x');
  Manager().Deallocate(block, false);
}

TEST(MemoryManager, ReallocateCopiesTheSmallerOfTheTwoSizes) {
  auto* block = static_cast<unsigned char*>(Manager().Allocate(256, 0, false));
  for (int i = 0; i < 256; ++i) block[i] = static_cast<unsigned char>(i);
  auto* smaller = static_cast<unsigned char*>(Manager().Reallocate(block, 40, 0, false));
  ASSERT_NE(smaller, nullptr);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(smaller[i], i);
  auto* larger = static_cast<unsigned char*>(Manager().Reallocate(smaller, 4000, 0, false));
  for (int i = 0; i < 40; ++i) EXPECT_EQ(larger[i], i);
  Manager().Deallocate(larger, false);
  void* fresh = Manager().Reallocate(nullptr, 24, 0, false);
  EXPECT_NE(fresh, nullptr);
  Manager().Deallocate(fresh, false);
}

TEST(MemoryManager, AHeapBlockReportsTheContextItWasAllocatedIn) {
  void* block;
  {
    MemoryContextTracker scope(97, true, __FILE__, __LINE__);
    block = Manager().Allocate(48, 0, false);
  }
#if QX_MEMORY_SYSTEM_ALLOCATOR
  EXPECT_EQ(Manager().GetBlockContext(block), 2);
#else
  EXPECT_EQ(Manager().GetBlockContext(block), 97);
#endif
  Manager().Deallocate(block, false);
  int local = 0;
  EXPECT_EQ(Manager().GetBlockContext(&local), 2);
}

TEST(MemoryManager, HeapStatisticsBeyondTheHeapTableAreReportedAndFalse) {
  AssertionCapture capture;
  MemoryStoreStats stats;
  EXPECT_FALSE(Manager().GetHeapStats(5, &stats, false));
  EXPECT_EQ(capture.Reports().size(), 1u);
#if !QX_MEMORY_SYSTEM_ALLOCATOR
  EXPECT_TRUE(Manager().GetHeapStats(0, &stats, true));
  EXPECT_STREQ(stats.m_name, "Default Heap");
#endif
}

TEST(MemoryManager, UsageTrackerCountsPerContextAndSumsInTheLastRow) {
  MemoryUsageTracker tracker;
  tracker.Add(5, 0, 100);
  tracker.Add(5, 2, 20);
  tracker.Add(45, 1, 7);
  EXPECT_EQ(tracker.GetTotal(5), 120);
  EXPECT_EQ(tracker.Get(5, 2), 20);
  EXPECT_EQ(tracker.GetTotal(123), 127);
  EXPECT_EQ(tracker.Get(123, 1), 7);
  EXPECT_EQ(tracker.GetTotal(124), 0);
  AssertionCapture capture;
  tracker.Add(5, 3, 1);
  EXPECT_EQ(capture.Reports().size(), 1u);
}

TEST(MemoryManager, ModulesAreCountedUnderTheirContextAtStartUp) {
  EXPECT_GT(MemoryUsageTracker::GetSingleton()->GetTotal(122), 0);
  EXPECT_STREQ(GetMemoryContextName(122), "Modules");
}

struct MemoryAssertCounter : QXTEventSink<MemoryAssertEvent> {
  std::vector<std::string> m_texts;
  QXEventResult ProcessEvent(const MemoryAssertEvent* event, QXTEventSource<MemoryAssertEvent>*) override {
    m_texts.emplace_back(*event);
    return QXEventResult::Continue;
  }
};

#if !QX_MEMORY_SYSTEM_ALLOCATOR  // with the system allocator the sanitizer owns double frees
// Records the listener calls of one thread without allocating.
class RecordingListener : public IMemoryStoreListener {
 public:
  struct Call {
    bool m_allocated;
    void* m_block;
    size_t m_size;
    int m_frameDepth;
  };
  void OnAllocate(IMemoryStoreBase*, void* block, size_t size, uint32_t) override { Record(true, block, size); }
  void OnFree(IMemoryStoreBase*, void* block, size_t size, uint32_t) override { Record(false, block, size); }
  Call m_calls[16] = {};
  int m_count = 0;
  std::thread::id m_thread = std::this_thread::get_id();

 private:
  void Record(bool allocated, void* block, size_t size) {
    if (std::this_thread::get_id() != m_thread || m_count == 16) return;
    m_calls[m_count++] = {allocated, block, size, ThreadLocalRecord::Get().m_memoryFrameDepth};
  }
};

// Blocks handed out from and taken back into the thread's cache are told to
// the listener like any heap block, inside the operation's frame and the
// notification's own.
TEST(MemoryManager, TheListenerHearsOfEveryCachedBlockInsideTwoFrames) {
  if (!Manager().GetDefaultHeap()) GTEST_SKIP() << "no heap in system-allocator builds";
  RecordingListener listener;
  SetMemoryStoreListener(&listener);
  void* first = Manager().Allocate(40, 0, false);
  Manager().Deallocate(first, false);
  void* again = Manager().Allocate(40, 0, false);
  void* large = Manager().Allocate(3000, 0, false);
  Manager().Deallocate(large, false);
  Manager().Deallocate(again, false);
  ResetMemoryStoreListener();
  ASSERT_EQ(listener.m_count, 6);
  const struct {
    bool m_allocated;
    void* m_block;
    size_t m_minimumSize;
  } expected[] = {{true, first, 40},  {false, first, 40}, {true, again, 40},
                  {true, large, 3000}, {false, large, 3000}, {false, again, 40}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(listener.m_calls[i].m_allocated, expected[i].m_allocated);
    EXPECT_EQ(listener.m_calls[i].m_block, expected[i].m_block);
    EXPECT_EQ(listener.m_calls[i].m_size, Manager().GetBlockSize(expected[i].m_block));
    EXPECT_GE(listener.m_calls[i].m_size, expected[i].m_minimumSize);
    EXPECT_EQ(listener.m_calls[i].m_frameDepth, 2);
  }
  EXPECT_EQ(ThreadLocalRecord::Get().m_memoryFrameDepth, 0);
}

TEST(MemoryManager, ASmallBlockFreedTwiceIsReportedAndNeverHandedOutTwice) {
  MemoryAssertCounter counter;
  GetMemoryAssertEventSource().AddEventSink(&counter);
  void* block = Manager().Allocate(40, 0, false);
  Manager().Deallocate(block, false);
  Manager().Deallocate(block, false);
  void* first = Manager().Allocate(40, 0, false);
  void* second = Manager().Allocate(40, 0, false);
  GetMemoryAssertEventSource().UnregisterSink(&counter);
  EXPECT_NE(first, second);
  Manager().Deallocate(first, false);
  Manager().Deallocate(second, false);
  ASSERT_EQ(counter.m_texts.size(), 1u);
  EXPECT_EQ(counter.m_texts[0].rfind("MemoryAssert: Pointer has already been freed.", 0), 0u);
}

// The small-block cache makes the heap's check too: a block whose neighbour
// no longer links back (an overrun wrote over its header) is reported as
// trashed and never handed out again.
TEST(MemoryManager, ACachedFreeOfATrashedBlockIsReportedAndTheBlockNotReused) {
  MemoryAssertCounter counter;
  Manager().FlushThreadBlockCache();
  // Two neighbouring blocks of 464 bytes, found among a batch (the thread's
  // cache and the heap's free lists hand blocks out in no fixed order).
  std::vector<void*> held;
  void* block = nullptr;
  AbstractHeap::BlockHeader* neighbour = nullptr;
  for (int i = 0; i < 128; ++i) held.push_back(Manager().Allocate(456, 0, false));
  for (size_t i = 0; i < held.size() && !neighbour; ++i) {
    auto* header = reinterpret_cast<AbstractHeap::BlockHeader*>(static_cast<char*>(held[i]) + 464);
    for (void* other : held) {
      if (static_cast<void*>(header + 1) == other) {
        block = held[i];
        neighbour = header;
        held.erase(held.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
  }
  ASSERT_NE(neighbour, nullptr);
  AbstractHeap::BlockHeader* link = neighbour->m_previous;
  neighbour->m_previous = nullptr;  // what an overrun of the first block leaves
  GetMemoryAssertEventSource().AddEventSink(&counter);
  Manager().Deallocate(block, false);
  void* again = Manager().Allocate(456, 0, false);
  GetMemoryAssertEventSource().UnregisterSink(&counter);
  EXPECT_NE(again, block);
  ASSERT_EQ(counter.m_texts.size(), 1u);
  EXPECT_EQ(counter.m_texts[0].rfind("MemoryAssert: Pointer has been trashed", 0), 0u);
  neighbour->m_previous = link;
  Manager().Deallocate(again, false);
  Manager().Deallocate(block, false);  // repaired: an ordinary free
  for (void* other : held) Manager().Deallocate(other, false);
}

TEST(MemoryManager, SmallBlocksFreedOnAThreadGoBackToTheHeapWhenItEnds) {
  MemoryHeap* heap = Manager().GetDefaultHeap();
  Manager().FlushThreadBlockCache();  // blocks cached here count as allocated
  const size_t before = heap->GetAllocatedBytes();
  std::thread([] {
    std::vector<void*> blocks;
    for (int i = 0; i < 200; ++i) blocks.push_back(Manager().Allocate(16 + (i % 8) * 16, 0, false));
    for (void* block : blocks) Manager().Deallocate(block, false);
  }).join();
  // Without the flush the 128 cached blocks (9 KiB plus headers) would still
  // count as allocated; allow for what the platform layer keeps per thread.
  const auto grown = static_cast<long>(heap->GetAllocatedBytes()) - static_cast<long>(before);
  EXPECT_LT(grown, 2048);
}

TEST(MemoryManager, LargeBlocksAreReusedByClassAndGoBackToTheHeapWhenTheThreadEnds) {
  MemoryHeap* heap = Manager().GetDefaultHeap();
  Manager().FlushThreadBlockCache();
  const size_t before = heap->GetAllocatedBytes();
  std::thread([] {
    // A freed block serves the next request of its class, whatever its exact size.
    void* first = Manager().Allocate(1100, 0, false);
    EXPECT_GE(Manager().GetBlockSize(first), 1100u);
    Manager().Deallocate(first, false);
    void* again = Manager().Allocate(1200, 0, false);
    EXPECT_EQ(again, first);
    EXPECT_GE(Manager().GetBlockSize(again), 1200u);
    Manager().Deallocate(again, false);
    std::vector<void*> blocks;
    for (int i = 0; i < 300; ++i) {
      const size_t size = 1024 + (size_t(i) * 977) % 64512;
      auto* block = static_cast<unsigned char*>(Manager().Allocate(size, 0, false));
      ASSERT_GE(Manager().GetBlockSize(block), size);
      block[0] = 1;
      block[size - 1] = 2;
      blocks.push_back(block);
    }
    for (void* block : blocks) Manager().Deallocate(block, false);
  }).join();
  const auto grown = static_cast<long>(heap->GetAllocatedBytes()) - static_cast<long>(before);
  EXPECT_LT(grown, 2048);
}

// Blocks a thread frees into its cache count as free in the heap statistics
// (quick and full) at once, although the heap itself still holds them as
// used; once the thread has ended, its cache no longer counts. The two
// threads take turns, so each reading sees the other thread at rest.
TEST(MemoryManager, HeapStatisticsCountBlocksWaitingInAThreadsCacheAsFree) {
  MemoryHeap* heap = Manager().GetDefaultHeap();
  std::binary_semaphore allocated{0}, mayFree{0}, freed{0}, mayEnd{0};
  size_t freedBytes = 0, cachedWhenFreed = 0;
  // Sizes from the smallest classes to the largest; none fills its class,
  // so the frees stay in the cache.
  const size_t sizes[] = {24, 24, 200, 1000, 3000, 20000, 65536};
  std::thread worker([&] {
    std::vector<void*> blocks;
    for (const size_t size : sizes) blocks.push_back(Manager().Allocate(size, 0, false));
    for (void* block : blocks) freedBytes += Manager().GetBlockSize(block) + AbstractHeap::kHeaderSize;
    allocated.release();
    mayFree.acquire();
    for (void* block : blocks) Manager().Deallocate(block, false);
    cachedWhenFreed = ThreadLocalRecord::Get().m_blockCache.GetCachedBytes();
    freed.release();
    mayEnd.acquire();
  });
  struct Reading {
    MemoryStoreStats m_manager[2];  // quick, full
    MemoryStoreStats m_heap[2];
  };
  const auto read = [heap](Reading& reading) {
    for (const bool full : {false, true}) {
      ASSERT_TRUE(Manager().GetHeapStats(0, &reading.m_manager[full], full));
      heap->GetHeapStats(&reading.m_heap[full], full);
    }
  };
  Reading before, after, ended;
  allocated.acquire();
  read(before);
  mayFree.release();
  freed.acquire();
  read(after);
  mayEnd.release();
  worker.join();
  read(ended);
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full);
    EXPECT_EQ(after.m_heap[full].m_allocatedBytes, before.m_heap[full].m_allocatedBytes);
    EXPECT_EQ(after.m_heap[full].m_freeBytes, before.m_heap[full].m_freeBytes);
    EXPECT_EQ(before.m_manager[full].m_allocatedBytes - after.m_manager[full].m_allocatedBytes, freedBytes);
    EXPECT_EQ(after.m_manager[full].m_freeBytes - before.m_manager[full].m_freeBytes, freedBytes);
    EXPECT_EQ(after.m_manager[full].m_availableBytes - before.m_manager[full].m_availableBytes, freedBytes);
    EXPECT_EQ(after.m_manager[full].m_freeBlockCount - before.m_manager[full].m_freeBlockCount, std::size(sizes));
    // What the heap holds beyond the manager's figure is what the caches
    // hold: the ended thread's share is gone with it.
    const size_t cachedAfter = after.m_heap[full].m_allocatedBytes - after.m_manager[full].m_allocatedBytes;
    const size_t cachedEnded = ended.m_heap[full].m_allocatedBytes - ended.m_manager[full].m_allocatedBytes;
    EXPECT_GE(cachedAfter, freedBytes);
    EXPECT_EQ(cachedAfter - cachedEnded, cachedWhenFreed);
  }
}

// A block waiting in a thread's cache is marked there: freeing it again, from
// any thread, is reported, and the block is handed out only once.
TEST(MemoryManager, ABlockFreedAgainOnAnotherThreadWhileCachedIsReportedAndHandedOutOnce) {
  MemoryAssertCounter counter;
  void* block = Manager().Allocate(200, 0, false);
  Manager().Deallocate(block, false);
  GetMemoryAssertEventSource().AddEventSink(&counter);
  std::thread([block] { Manager().Deallocate(block, false); }).join();
  GetMemoryAssertEventSource().UnregisterSink(&counter);
  void* first = Manager().Allocate(200, 0, false);
  void* second = Manager().Allocate(200, 0, false);
  EXPECT_EQ(first, block);
  EXPECT_NE(second, block);
  EXPECT_EQ(Manager().GetBlockContext(first), 2);
  Manager().Deallocate(first, false);
  Manager().Deallocate(second, false);
  ASSERT_EQ(counter.m_texts.size(), 1u);
  EXPECT_EQ(counter.m_texts[0].rfind("MemoryAssert: Pointer has already been freed.", 0), 0u);
}
#endif

TEST(MemoryManager, ThreadsAllocatingAndFreeingAtOnceNeverShareOrCorruptBlocks) {
  std::vector<std::thread> threads;
  std::atomic<int> corrupted{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &corrupted] {
      std::mt19937 random(t);
      std::vector<std::pair<unsigned char*, size_t>> live;
      for (int step = 0; step < 3000; ++step) {
        if (live.size() < 64 && (live.empty() || random() % 2)) {
          const size_t size = size_t(8) << (random() % 14);  // 8 B to 64 KiB
          auto* block = static_cast<unsigned char*>(Manager().Allocate(size, 0, false));
          std::memset(block, t + 1, size);
          live.emplace_back(block, size);
        } else {
          const size_t index = random() % live.size();
          auto [block, size] = live[index];
          if (block[0] != t + 1 || block[size - 1] != t + 1) ++corrupted;
          Manager().Deallocate(block, false);
          live[index] = live.back();
          live.pop_back();
        }
      }
      for (auto [block, size] : live) Manager().Deallocate(block, false);
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(corrupted.load(), 0);
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
namespace {

// In sanitizer builds every block comes from the system allocator, so the
// sanitizer still finds overflows of blocks the engine allocated.
TEST(MemoryManagerDeathTest, TheSanitizerFindsAnOverflowOfABlockFromTheGlobalOperators) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        volatile char* bytes = new char[24];
        volatile size_t pastTheEnd = 24;  // hides the overflow from the compiler's bounds warning
        bytes[pastTheEnd] = 1;
        delete[] bytes;
      },
      "heap-buffer-overflow|insufficient space for an object");
}

}  // namespace
#endif

namespace {

struct OutOfMemoryCounter : QXTEventSink<OutOfMemoryEvent> {
  std::vector<OutOfMemoryEvent> m_values;
  QXEventResult ProcessEvent(const OutOfMemoryEvent* event, QXTEventSource<OutOfMemoryEvent>*) override {
    m_values.push_back(*event);
    return QXEventResult::Continue;
  }
};

}  // namespace

#if !QX_MEMORY_SYSTEM_ALLOCATOR
// With the default heap full, each request still runs the out-of-memory step
// (its two events and the last failed size) before the system allocator
// serves it, and a block freed into the heap is found again.
TEST(MemoryManager, EveryRequestOfAFullDefaultHeapIsReportedAndServedByTheSystem) {
  MemoryHeap* heap = Manager().GetDefaultHeap();
  std::vector<void*> fill;
  const size_t chunk = 0x400000;
  for (;;) {
    void* block = Manager().Allocate(chunk, 0, false);
    ASSERT_NE(block, nullptr);
    if (!heap->HeapContains(block)) {
      Manager().Deallocate(block, false);
      break;
    }
    fill.push_back(block);
  }
  ASSERT_FALSE(fill.empty());
  OutOfMemoryCounter counter;
  MemoryManager::GetOutOfMemoryEventSource().AddEventSink(&counter);
  std::vector<void*> system;
  for (int i = 0; i < 3; ++i) {
    void* block = Manager().Allocate(chunk + 16 * static_cast<size_t>(i), 0, false);
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(heap->HeapContains(block));
    EXPECT_EQ(Manager().GetLastFailedRequestSize(), chunk + 16 * static_cast<size_t>(i));
    system.push_back(block);
  }
  EXPECT_EQ(counter.m_values, (std::vector<OutOfMemoryEvent>{0, 1, 0, 1, 0, 1}));
  Manager().Deallocate(fill.back(), false);
  void* again = Manager().Allocate(chunk, 0, false);
  EXPECT_EQ(again, fill.back());
  fill.back() = again;
  EXPECT_EQ(counter.m_values.size(), 6u);
  MemoryManager::GetOutOfMemoryEventSource().UnregisterSink(&counter);
  for (void* block : system) Manager().Deallocate(block, false);
  for (void* block : fill) Manager().Deallocate(block, false);
}
#endif

#if !QX_MEMORY_SYSTEM_ALLOCATOR
// While the default heap stays full, a thread gives its cached blocks back
// before the first request the heap cannot serve and then before every 64th,
// not before each one.
TEST(MemoryManager, AThreadGivesItsCacheBackForOneInSixtyFourRequestsAFullHeapCannotServe) {
  std::thread([] {
    MemoryHeap* heap = Manager().GetDefaultHeap();
    const size_t chunk = 0x400000;
    std::vector<void*> cached(8), fill;
    fill.reserve(64);
    for (void*& block : cached) block = Manager().Allocate(48, 0, false);
    for (;;) {
      void* block = Manager().Allocate(chunk, 0, false);
      ASSERT_NE(block, nullptr);
      if (!heap->HeapContains(block)) {
        Manager().Deallocate(block, false);
        break;
      }
      fill.push_back(block);
    }
    // The 48-byte blocks go to this thread's cache and stay counted by the heap.
    for (void* block : cached) Manager().Deallocate(block, false);
    const size_t withCache = heap->GetAllocatedBytes();
    size_t afterEach[64];
    for (size_t& allocated : afterEach) {
      Manager().Deallocate(Manager().Allocate(chunk, 0, false), false);
      allocated = heap->GetAllocatedBytes();
    }
    EXPECT_EQ(afterEach[62], withCache);
    EXPECT_LT(afterEach[63], withCache);
    for (void* block : fill) Manager().Deallocate(block, false);
  }).join();
}
#endif

// System blocks are the runtime's own blocks: any alignment frees cleanly
// whichever aligned flag the free gives, and the usage total comes back.
TEST(MemoryManager, SystemBlocksOfAnyAlignmentFreeCleanlyWithEitherFlag) {
  const size_t size = 0xD000000;  // more than the default heap reserves
  for (uint32_t alignment : {0u, 16u, 64u, 4096u}) {
    for (bool aligned : {false, true}) {
      const int32_t before = MemoryUsageTracker::GetSingleton()->GetTotal(0);
      auto* block = static_cast<char*>(Manager().Allocate(size, alignment, aligned));
      ASSERT_NE(block, nullptr) << alignment;
      EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % (alignment < 16 ? 16 : alignment), 0u) << alignment;
      EXPECT_GE(Manager().GetBlockSize(block), size);
      block[size - 1] = 1;
      EXPECT_GE(MemoryUsageTracker::GetSingleton()->GetTotal(0) - before, static_cast<int32_t>(size));
      Manager().Deallocate(block, !aligned);
      EXPECT_EQ(MemoryUsageTracker::GetSingleton()->GetTotal(0), before) << alignment;
    }
  }
}
