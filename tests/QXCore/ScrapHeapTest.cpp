#include "QXCore/Memory/ScrapHeap.h"

#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeapManager.h"

#include "AssertionCapture.h"

#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <semaphore>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr size_t kUnit = 0x10000;

size_t RoundUpToUnit(size_t size) { return (size + kUnit - 1) / kUnit * kUnit; }

TEST(ScrapHeap, FreeingTheMiddleBlockKeepsTheTopAndFreeingTheNewestMovesItBack) {
  ScrapHeap heap;
  auto* a = static_cast<char*>(heap.Allocate(100, 0));
  auto* b = static_cast<char*>(heap.Allocate(200, 0));
  auto* c = static_cast<char*>(heap.Allocate(300, 0));
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(heap.GetTop(), c + 300);
  heap.Deallocate(b);
  EXPECT_EQ(heap.GetTop(), c + 300);
  EXPECT_EQ(heap.GetLiveBlockCount(), 2u);
  heap.Deallocate(c);
  EXPECT_EQ(heap.GetTop(), a + 100);
  heap.Deallocate(a);
  EXPECT_EQ(heap.GetTop(), heap.GetStart());
  EXPECT_EQ(heap.GetUsedBytes(), 0u);
}

TEST(ScrapHeap, FreeingABlockTwiceDoesNothingTheSecondTime) {
  ScrapHeap heap;
  void* a = heap.Allocate(64, 0);
  void* b = heap.Allocate(64, 0);
  heap.Deallocate(a);
  heap.Deallocate(a);
  EXPECT_EQ(heap.GetLiveBlockCount(), 1u);
  EXPECT_EQ(heap.GetBlockSize(b), 64u);
  heap.Deallocate(b);
  heap.Deallocate(b);
  EXPECT_EQ(heap.GetUsedBytes(), 0u);
}

TEST(ScrapHeap, BlocksHonourTheAlignmentAndTheHeaderAlignment) {
  ScrapHeap heap;
  void* odd = heap.Allocate(5, 0);
  void* next = heap.Allocate(8, 0);
  void* aligned = heap.Allocate(10, 256);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(odd) % alignof(void*), 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(next) % alignof(void*), 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 256, 0u);
  EXPECT_EQ(heap.GetBlockSize(odd), 5u);
  EXPECT_TRUE(heap.Contains(aligned));
  heap.Deallocate(aligned);
  heap.Deallocate(next);
  heap.Deallocate(odd);
}

TEST(ScrapHeap, GrowingCommitsIn64KiBUnitsAndFreeingTrimsBackToTheInitialCommit) {
  ScrapHeap heap;
  EXPECT_EQ(heap.GetCommittedBytes(), kUnit);
  auto* big = static_cast<char*>(heap.Allocate(3 * kUnit, 0));
  ASSERT_NE(big, nullptr);
  std::memset(big, 1, 3 * kUnit);
  EXPECT_EQ(heap.GetCommittedBytes(), 4 * kUnit);
  heap.Deallocate(big);
  EXPECT_EQ(heap.GetCommittedBytes(), kUnit);
}

TEST(ScrapHeap, KeptPagesSurviveFreesUntilTheLastRelease) {
  AssertionCapture capture;
  ScrapHeap heap;
  heap.KeepPages();
  heap.KeepPages();
  void* big = heap.Allocate(2 * kUnit, 0);
  heap.Deallocate(big);
  EXPECT_EQ(heap.GetCommittedBytes(), 3 * kUnit);
  heap.ReleaseKeptPages();
  EXPECT_EQ(heap.GetCommittedBytes(), 3 * kUnit);
  heap.ReleaseKeptPages();
  EXPECT_EQ(heap.GetCommittedBytes(), kUnit);
  heap.ReleaseKeptPages();
  EXPECT_EQ(capture.Count("Keep page request out of sync."), 1);
}

TEST(ScrapHeap, ARequestOf16MiBFailsWithBothMemoryMessages) {
  AssertionCapture capture;
  ScrapHeap heap;
  EXPECT_EQ(heap.Allocate(0x1000000, 0), nullptr);
  auto messages = capture.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "1:MEMORY: ScrapHeap at MAX_MEMORY.\r\n");
  EXPECT_EQ(messages[1], "1:MEMORY: ScrapHeap next Alloc past heap end.\r\n");
  EXPECT_EQ(heap.GetUsedBytes(), 0u);
  // Up to the end of the range still works.
  void* most = heap.Allocate(0x1000000 - 64, 0);
  EXPECT_NE(most, nullptr);
  heap.Deallocate(most);
}

// Keeps the thread that sends the first typed message inside the heap call
// that sent it, with the heap's busy flag taken, until Release().
class HoldingCapture : public AssertionCapture {
 public:
  int Message(int type, const char* text, uintptr_t a, uintptr_t b, uintptr_t c) override {
    const int result = AssertionCapture::Message(type, text, a, b, c);
    if (!m_holding.exchange(true)) {
      m_inside.release();
      m_leave.acquire();
    }
    return result;
  }
  void WaitUntilInside() { m_inside.acquire(); }
  void Release() { m_leave.release(); }

 private:
  std::atomic<bool> m_holding{false};
  std::binary_semaphore m_inside{0};
  std::binary_semaphore m_leave{0};
};

// A thread that calls into a heap while another thread's call is inside it
// is reported, and both calls go on. The other thread waits inside its
// too-large request (at its first memory message) while this one calls, so
// the two never touch the heap at the same time and only the busy flag is
// shared. A heap that checks every call reports it on every path; otherwise
// the out-of-line paths (a commit, a free below the newest block) report it.
TEST(ScrapHeap, ACallWhileAnotherThreadIsInsideTheHeapIsReported) {
  enum class Call { Allocate, AllocateAndCommit, FreeNewest, FreeBelowNewest };
  const struct {
    bool checkEveryCall;
    Call call;
  } cases[] = {
      {true, Call::Allocate},           {true, Call::AllocateAndCommit}, {true, Call::FreeNewest},
      {true, Call::FreeBelowNewest},    {false, Call::AllocateAndCommit}, {false, Call::FreeBelowNewest},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.checkEveryCall << " " << static_cast<int>(c.call));
    ScrapHeap heap;
    heap.CheckEveryCall(c.checkEveryCall);
    void* older = heap.Allocate(100, 0);
    void* newest = heap.Allocate(200, 0);
    ASSERT_TRUE(older && newest);
    {
      HoldingCapture capture;
      std::thread inside([&heap] { EXPECT_EQ(heap.Allocate(0x1000000, 0), nullptr); });
      capture.WaitUntilInside();
      void* taken = nullptr;
      switch (c.call) {
        case Call::Allocate: taken = heap.Allocate(64, 0); break;
        case Call::AllocateAndCommit: taken = heap.Allocate(2 * kUnit, 0); break;
        case Call::FreeNewest: heap.Deallocate(std::exchange(newest, nullptr)); break;
        case Call::FreeBelowNewest: heap.Deallocate(std::exchange(older, nullptr)); break;
      }
      capture.Release();
      inside.join();
      EXPECT_EQ(capture.Count("Scrap heap used re-entrantly or from two threads"), 1);
      EXPECT_EQ(capture.Messages().size(), 2u);  // the too-large request's two
      if (c.call == Call::Allocate || c.call == Call::AllocateAndCommit) {
        ASSERT_NE(taken, nullptr);
        EXPECT_EQ(heap.GetTop(), static_cast<char*>(taken) + heap.GetBlockSize(taken));
      }
      heap.Deallocate(taken);
    }
    // The heap is sound afterwards, and with the flag free again a call is
    // not reported.
    AssertionCapture after;
    heap.Deallocate(newest);
    heap.Deallocate(older);
    EXPECT_EQ(heap.GetUsedBytes(), 0u);
    EXPECT_EQ(heap.GetCommittedBytes(), kUnit);
    EXPECT_TRUE(after.Reports().empty());
  }
}

TEST(ScrapHeap, EachThreadHasItsOwnHeapAndGetsItBackOnFirstUse) {
  ScrapHeap* mine = MemoryManager::GetSingleton().GetThreadScrapHeap();
  EXPECT_EQ(MemoryManager::GetSingleton().GetThreadScrapHeap(), mine);
  ScrapHeap* theirs = nullptr;
  std::thread([&] {
    theirs = MemoryManager::GetSingleton().GetThreadScrapHeap();
    void* block = theirs->Allocate(128, 0);
    EXPECT_TRUE(theirs->Contains(block));
    theirs->Deallocate(block);
  }).join();
  EXPECT_NE(theirs, nullptr);
  EXPECT_NE(theirs, mine);
}

TEST(ScrapHeap, AThreadsHeapGoesBackWhenTheThreadEndsAndServesTheNextThread) {
  ScrapHeapManager* manager = ScrapHeapManager::GetSingleton();
  ASSERT_NE(manager, nullptr);
  ScrapHeap* first = nullptr;
  std::thread([&] { first = MemoryManager::GetSingleton().GetThreadScrapHeap(); }).join();
  const uint32_t cached = manager->GetCachedCount();
  EXPECT_GE(cached, 1u);
  ScrapHeap* second = nullptr;
  std::thread([&] {
    second = MemoryManager::GetSingleton().GetThreadScrapHeap();
    EXPECT_EQ(manager->GetCachedCount(), cached - 1);  // took the cached range
    EXPECT_EQ(second->GetUsedBytes(), 0u);
  }).join();
  EXPECT_EQ(second, first);  // the registration was reused
}

TEST(ScrapHeap, BuffersOfSizeZeroHoldNullAndOthersGiveTheirBlockBack) {
  ScrapHeap* heap = MemoryManager::GetSingleton().GetThreadScrapHeap();
  const size_t used = heap->GetUsedBytes();
  {
    ScrapHeapBuffer empty(0);
    EXPECT_EQ(empty.GetBuffer(), nullptr);
    ScrapHeapBuffer buffer(1000, 16);
    ASSERT_NE(buffer.GetBuffer(), nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.GetBuffer()) % 16, 0u);
    EXPECT_TRUE(heap->Contains(buffer.GetBuffer()));
    ScrapHeapBuffer tooBig(0x1000001);
    EXPECT_EQ(tooBig.GetBuffer(), nullptr);
  }
  EXPECT_EQ(heap->GetUsedBytes(), used);
}

TEST(ScrapHeap, LevelChecksAndLeakChecksReportWhatIsLeftBehind) {
  AssertionCapture capture;
  ScrapHeap* heap = MemoryManager::GetSingleton().GetThreadScrapHeap();
  void* leaked;
  {
    ScrapHeapLevelCheck check;
    leaked = heap->Allocate(32, 0);
  }
  EXPECT_EQ(capture.Count("Scrap heap levels mismatch."), 1);
  heap->CheckForLeaks();
  char expected[96];
  std::snprintf(expected, sizeof(expected), "The scrap heap for the thread 0x%08X has leaked.\n",
                static_cast<unsigned>(GetCurrentThreadId()));
  EXPECT_EQ(capture.Count(expected), 1);
  heap->Deallocate(leaked);
  {
    ScrapHeapLevelCheck check;
    ScrapHeapBuffer balanced(64);
  }
  EXPECT_EQ(capture.Reports().size(), 2u);
}

TEST(ScrapHeapManager, RangesAreCachedUpTo64AndTheNextIsReleased) {
  ScrapHeapManager::CacheEntry cache[ScrapHeapManager::kCacheCapacity];
  ScrapHeapManager manager(cache);  // becomes the process's manager for this test
  std::vector<char*> ranges;
  for (uint32_t i = 0; i < ScrapHeapManager::kCacheCapacity + 1; ++i) {
    size_t committed = kUnit;
    char* range = manager.GetBuffer(&committed);
    ASSERT_NE(range, nullptr);
    range[0] = 1;
    ranges.push_back(range);
  }
  for (char* range : ranges) manager.ReturnBuffer(range, kUnit);
  EXPECT_EQ(manager.GetCachedCount(), ScrapHeapManager::kCacheCapacity);
  EXPECT_EQ(manager.GetCachedCommittedBytes(), ScrapHeapManager::kCacheCapacity * kUnit);
  // A cached range with enough committed memory is handed out as it is.
  size_t committed = kUnit;
  char* reused = manager.GetBuffer(&committed);
  EXPECT_EQ(committed, kUnit);
  EXPECT_EQ(manager.GetCachedCount(), ScrapHeapManager::kCacheCapacity - 1);
  // A larger request gets the rest committed.
  size_t more = 2 * kUnit;
  char* grown = manager.GetBuffer(&more);
  EXPECT_EQ(more, 2 * kUnit);
  grown[2 * kUnit - 1] = 1;
  manager.ReturnBuffer(reused, committed);
  manager.ReturnBuffer(grown, more);
  manager.ReleaseAll();
  EXPECT_EQ(manager.GetCachedCount(), 0u);
  EXPECT_EQ(manager.GetCommittedBytes(), 0u);
}

TEST(ScrapHeap, FreeingTheNewestBlockWalksPastEveryFreedBlockBelowIt) {
  ScrapHeap heap;
  auto* a = static_cast<char*>(heap.Allocate(40, 0));
  void* b = heap.Allocate(50, 0);
  void* c = heap.Allocate(60, 0);
  void* d = heap.Allocate(70, 0);
  heap.Deallocate(c);
  heap.Deallocate(b);
  EXPECT_EQ(heap.GetLiveBlockCount(), 2u);
  heap.Deallocate(d);
  EXPECT_EQ(heap.GetTop(), a + 40);
  EXPECT_EQ(heap.GetLiveBlockCount(), 1u);
  // The dropped blocks stay freed: freeing them again changes nothing.
  heap.Deallocate(d);
  heap.Deallocate(b);
  EXPECT_EQ(heap.GetTop(), a + 40);
  // The space above the oldest block is handed out again.
  void* e = heap.Allocate(50, 0);
  EXPECT_EQ(e, b);
  heap.Deallocate(a);
  EXPECT_EQ(heap.GetLiveBlockCount(), 1u);
  heap.Deallocate(e);
  EXPECT_EQ(heap.GetUsedBytes(), 0u);
  EXPECT_EQ(heap.GetLiveBlockCount(), 0u);
}

TEST(ScrapHeap, NullIsIgnoredAndAForeignBlockIsReportedWithoutChangingTheHeap) {
  AssertionCapture capture;
  ScrapHeap heap;
  heap.Deallocate(static_cast<void*>(nullptr));  // empty heap
  void* block = heap.Allocate(32, 0);
  heap.Deallocate(static_cast<void*>(nullptr));
  EXPECT_EQ(capture.Reports().size(), 0u);
  char foreign[64];
  heap.Deallocate(foreign + 16);
  EXPECT_EQ(capture.Count("Block does not belong to this heap."), 1);
  EXPECT_EQ(heap.GetLiveBlockCount(), 1u);
  EXPECT_EQ(heap.GetTop(), static_cast<char*>(block) + 32);
  heap.Deallocate(block);
  EXPECT_EQ(heap.GetUsedBytes(), 0u);
}

// After the newest block goes, the commit shrinks to the top's 64 KiB
// boundary (a top on a boundary keeps nothing above it), never below the
// initial commit.
TEST(ScrapHeap, FreeingTheNewestBlockTrimsToTheTopsBoundary) {
  const size_t header = sizeof(ScrapHeap::BlockHeader);
  struct Case {
    size_t lowSize;  // the block that stays
    size_t highSize;  // the block that goes
    uint32_t highAlignment;
    size_t expectedCommit;
  };
  const Case cases[] = {
      {100, 4 * kUnit, 0, kUnit},
      {kUnit - header, 4 * kUnit, 0, kUnit},
      {kUnit - header + 1, 4 * kUnit, 0, 2 * kUnit},
      {2 * kUnit - header, 4 * kUnit, 0, 2 * kUnit},
      {2 * kUnit, 4 * kUnit, 0, 3 * kUnit},
      // One unit above the top: released only when the top is on the boundary.
      {kUnit - header, 100, 0, kUnit},
      {kUnit - header + 1, 100, 0, 2 * kUnit},
      {2 * kUnit - header, 100, 0, 2 * kUnit},
      // The low block ends just below the boundary and the high one starts
      // above it: 16 bytes of padding for alignment 16, 72 for alignment 64.
      {kUnit - header - 1, 100, 16, kUnit},
      {kUnit - header - 8, 100, 64, kUnit},
      {kUnit - header - 8, 2 * kUnit, 4096, kUnit},
  };
  for (const Case& c : cases) {
    ScrapHeap heap;
    void* low = heap.Allocate(c.lowSize, 0);
    const size_t usedByLow = heap.GetUsedBytes();
    void* high = heap.Allocate(c.highSize, c.highAlignment);
    ASSERT_TRUE(low && high);
    EXPECT_EQ(heap.GetCommittedBytes(), RoundUpToUnit(heap.GetUsedBytes())) << c.lowSize << " " << c.highSize;
    heap.Deallocate(high);
    EXPECT_EQ(heap.GetUsedBytes(), usedByLow);
    EXPECT_EQ(heap.GetCommittedBytes(), c.expectedCommit) << c.lowSize << " " << c.highSize;
    heap.Deallocate(low);
    EXPECT_EQ(heap.GetCommittedBytes(), kUnit) << c.lowSize << " " << c.highSize;
  }
}

// An empty heap is empty, gives its first block right above the first header
// and is empty again once that block goes.
void ExpectEmptyAndUsable(ScrapHeap& heap, size_t size) {
  EXPECT_EQ(heap.GetTop(), heap.GetStart());
  EXPECT_EQ(heap.GetLiveBlockCount(), 0u);
  void* block = heap.Allocate(size, 0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block, heap.GetStart() + sizeof(ScrapHeap::BlockHeader));
  EXPECT_EQ(heap.GetBlockSize(block), size);
  heap.Deallocate(block);
  EXPECT_EQ(heap.GetUsedBytes(), 0u);
}

// Out-of-order frees, alignment padding and an empty list in between: every
// live block keeps its size, and the newest free drops the freed blocks below
// it and trims in the same step.
TEST(ScrapHeap, SizesSurviveOutOfOrderFreesAndTheDropTrimsTheCommit) {
  ScrapHeap heap;
  auto* low = static_cast<char*>(heap.Allocate(100, 0));
  void* big = heap.Allocate(3 * kUnit, 0);
  void* aligned = heap.Allocate(33, 256);
  void* top = heap.Allocate(7, 0);
  ASSERT_TRUE(low && big && aligned && top);
  EXPECT_EQ(heap.GetCommittedBytes(), RoundUpToUnit(heap.GetUsedBytes()));
  EXPECT_EQ(heap.GetBlockSize(big), 3 * kUnit);
  EXPECT_EQ(heap.GetBlockSize(aligned), 33u);
  EXPECT_EQ(heap.GetBlockSize(top), 7u);
  heap.Deallocate(big);
  heap.Deallocate(aligned);
  EXPECT_EQ(heap.GetBlockSize(low), 100u);
  EXPECT_EQ(heap.GetBlockSize(top), 7u);
  EXPECT_EQ(heap.GetLiveBlockCount(), 2u);
  EXPECT_EQ(heap.GetTop(), static_cast<char*>(top) + 7);
  heap.Deallocate(top);
  EXPECT_EQ(heap.GetTop(), low + 100);
  EXPECT_EQ(heap.GetLiveBlockCount(), 1u);
  EXPECT_EQ(heap.GetCommittedBytes(), kUnit);
  EXPECT_EQ(low, heap.GetStart() + sizeof(ScrapHeap::BlockHeader));
  heap.Deallocate(low);
  ExpectEmptyAndUsable(heap, 100);
}

// Pointers that are no block of an empty heap: null is ignored, the range
// start and a pointer outside the range are reported, and the heap stays
// empty and usable.
TEST(ScrapHeap, AnEmptyHeapReportsPointersThatAreNoBlock) {
  AssertionCapture capture;
  ScrapHeap heap;
  heap.Deallocate(static_cast<void*>(nullptr));
  EXPECT_EQ(capture.Reports().size(), 0u);
  heap.Deallocate(heap.GetStart());
  char outside[32];
  heap.Deallocate(outside + 16);
  EXPECT_EQ(capture.Count("Block does not belong to this heap."), 2);
  ExpectEmptyAndUsable(heap, 16);
}

// A block ending just below, exactly at and just past the commit end: only
// the last commits another unit, the top is the block's end in each case, and
// the next block goes right above it.
TEST(ScrapHeap, ABlockMayEndExactlyAtTheCommitEnd) {
  const struct {
    size_t endPastCommit;  // the block's end minus the commit end, plus 1
    size_t committed;
  } cases[] = {{0, kUnit}, {1, kUnit}, {2, 2 * kUnit}};
  for (const auto& c : cases) {
    ScrapHeap heap;
    const size_t size = kUnit - sizeof(ScrapHeap::BlockHeader) - 1 + c.endPastCommit;
    auto* block = static_cast<char*>(heap.Allocate(size, 0));
    ASSERT_EQ(block, heap.GetStart() + sizeof(ScrapHeap::BlockHeader)) << size;
    EXPECT_EQ(heap.GetTop(), block + size) << size;
    EXPECT_EQ(heap.GetCommittedBytes(), c.committed) << size;
    auto* next = static_cast<char*>(heap.Allocate(1, 0));
    ASSERT_NE(next, nullptr) << size;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(next),
              ((reinterpret_cast<uintptr_t>(block) + size + 7) & ~uintptr_t(7)) + sizeof(ScrapHeap::BlockHeader))
        << size;
    EXPECT_EQ(heap.GetTop(), next + 1) << size;
    EXPECT_EQ(heap.GetBlockSize(block), size) << size;
    heap.Deallocate(next);
    EXPECT_EQ(heap.GetTop(), block + size) << size;
    heap.Deallocate(block);
    EXPECT_EQ(heap.GetUsedBytes(), 0u) << size;
    EXPECT_EQ(heap.GetCommittedBytes(), kUnit) << size;
  }
}

// A heap whose blocks went in reverse order many times over (the temporaries
// pattern) ends where it started, with its initial commit.
TEST(ScrapHeap, ReverseOrderBurstsLeaveTheHeapAsItWas) {
  ScrapHeap heap;
  std::vector<void*> blocks;
  for (int burst = 0; burst < 50; ++burst) {
    for (size_t i = 0; i < 40; ++i) {
      const size_t size = (burst * 131 + i * 977) % 5000;
      void* block = heap.Allocate(size, i % 7 == 0 ? 64 : 0);
      ASSERT_NE(block, nullptr);
      std::memset(block, 0xAB, size);
      EXPECT_EQ(heap.GetBlockSize(block), size);
      blocks.push_back(block);
    }
    EXPECT_EQ(heap.GetLiveBlockCount(), 40u);
    while (!blocks.empty()) {
      heap.Deallocate(blocks.back());
      blocks.pop_back();
    }
    ASSERT_EQ(heap.GetUsedBytes(), 0u);
    ASSERT_EQ(heap.GetCommittedBytes(), kUnit);
  }
}

}  // namespace

// The lowest block becoming the newest while more than the initial commit is
// committed: its free trims back to the initial commit, also when the block
// was taken before the extra memory came (kept pages) or right after a
// larger first commit, and when it is aligned.
TEST(ScrapHeap, FreeingTheLowestBlockTrimsAfterALargerCommit) {
  const struct {
    size_t firstCommit;  // 0: the thread's initial commit
    bool keepPages;      // take the block with pages kept, release before the free
    size_t size;
    uint32_t alignment;
  } cases[] = {
      {4 * kUnit, false, 10, 0},          {4 * kUnit, false, 10, 256},
      {4 * kUnit, false, 2 * kUnit, 64},  {0, true, 3 * kUnit, 0},
      {0, true, 3 * kUnit, 4096},         {0, false, 3 * kUnit, 16},
      {4 * kUnit, true, 100, 0},
  };
  for (const auto& c : cases) {
    ScrapHeap heap(c.firstCommit);
    if (c.keepPages) heap.KeepPages();
    void* block = heap.Allocate(c.size, c.alignment);
    ASSERT_NE(block, nullptr) << c.size;
    EXPECT_EQ(heap.GetBlockSize(block), c.size);
    if (c.alignment) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % c.alignment, 0u);
    }
    // The release trims; otherwise a larger first commit stays until a free.
    if (c.keepPages) heap.ReleaseKeptPages();
    const size_t floor = c.keepPages || !c.firstCommit ? kUnit : c.firstCommit;
    EXPECT_EQ(heap.GetCommittedBytes(), std::max(RoundUpToUnit(heap.GetUsedBytes()), floor))
        << c.size << " " << c.alignment;
    heap.Deallocate(block);
    EXPECT_EQ(heap.GetCommittedBytes(), kUnit) << c.size << " " << c.alignment;
    ExpectEmptyAndUsable(heap, 24);
  }
}

// A block freed below the newest, with the block above it aligned (padding
// between them) or not: the newest free drops both, and the heap keeps
// handing out and taking back blocks in its place.
TEST(ScrapHeap, FreeingBelowTheNewestWorksWithPaddingAboveTheFreedBlock) {
  for (const uint32_t alignment : {0u, 16u, 64u, 4096u}) {
    ScrapHeap heap;
    auto* low = static_cast<char*>(heap.Allocate(100, 0));
    for (int round = 0; round < 3; ++round) {
      void* middle = heap.Allocate(37 + round, 0);
      void* above = heap.Allocate(10, alignment);
      void* newest = heap.Allocate(5, 0);
      ASSERT_TRUE(middle && above && newest);
      heap.Deallocate(middle);
      heap.Deallocate(above);
      EXPECT_EQ(heap.GetLiveBlockCount(), 2u) << alignment;
      EXPECT_EQ(heap.GetTop(), static_cast<char*>(newest) + 5) << alignment;
      heap.Deallocate(newest);
      EXPECT_EQ(heap.GetTop(), low + 100) << alignment;
      EXPECT_EQ(heap.GetLiveBlockCount(), 1u) << alignment;
    }
    heap.Deallocate(low);
    ExpectEmptyAndUsable(heap, 8);
  }
}

// A long mixed run (blocks below and above each 64 KiB boundary, frees of the
// newest and of older blocks, pages kept and released, a larger first commit
// or not, every call checked or only the out-of-line ones, switched now and
// then): whenever pages are not kept, every free and every release leaves
// exactly the memory up to the top's boundary committed, never less than the
// initial commit.
TEST(ScrapHeap, EveryFreeTrimsToTheTopsBoundaryWhateverCameBefore) {
  for (const size_t firstCommit : {size_t(0), 4 * kUnit}) {
    for (const bool checkEveryCall : {false, true}) {
      SCOPED_TRACE(testing::Message() << firstCommit << " " << checkEveryCall);
      AssertionCapture capture;
      ScrapHeap heap(firstCommit);
      heap.CheckEveryCall(checkEveryCall);
      std::vector<void*> live;  // in allocation order
      int kept = 0;
      uint32_t random = 12345;
      const auto next = [&random](uint32_t range) {
        random = random * 1103515245u + 12345u;
        return (random >> 8) % range;
      };
      const auto expectTrimmed = [&](int step) {
        if (kept) return;
        ASSERT_EQ(heap.GetCommittedBytes(), std::max(RoundUpToUnit(heap.GetUsedBytes()), kUnit)) << "step " << step;
      };
      for (int step = 0; step < 4000; ++step) {
        const uint32_t op = next(100);
        if (op < 50 && heap.GetUsedBytes() < 6 * 1024 * 1024) {
          static constexpr size_t kSizes[] = {1, 24, 200, 5000, kUnit / 3, kUnit - 40, 2 * kUnit + 8};
          static constexpr uint32_t kAlignments[] = {0, 0, 16, 64, 4096};
          const size_t size = kSizes[next(std::size(kSizes))] + next(64);
          void* block = heap.Allocate(size, kAlignments[next(std::size(kAlignments))]);
          ASSERT_NE(block, nullptr) << step;
          static_cast<char*>(block)[size - 1] = 1;
          live.push_back(block);
        } else if (op < 85 && !live.empty()) {
          heap.Deallocate(live.back());
          live.pop_back();
          expectTrimmed(step);
        } else if (op < 95 && !live.empty()) {
          const size_t index = next(static_cast<uint32_t>(live.size()));
          heap.Deallocate(live[index]);
          live.erase(live.begin() + static_cast<std::ptrdiff_t>(index));
          expectTrimmed(step);
        } else if (op < 96) {
          heap.CheckEveryCall(!heap.ChecksEveryCall());
        } else if (op < 98 && kept < 2) {
          heap.KeepPages();
          ++kept;
        } else if (kept > 0) {
          heap.ReleaseKeptPages();
          --kept;
          expectTrimmed(step);
        }
        ASSERT_EQ(heap.GetLiveBlockCount(), live.size()) << step;
      }
      while (kept-- > 0) heap.ReleaseKeptPages();
      while (!live.empty()) {
        heap.Deallocate(live.back());
        live.pop_back();
      }
      EXPECT_EQ(heap.GetCommittedBytes(), kUnit);
      ExpectEmptyAndUsable(heap, 16);
      EXPECT_TRUE(capture.Reports().empty());
    }
  }
}
