#include "QXCore/Memory/AbstractHeap.h"

#include "QXCore/Memory/MemoryHeap.h"
#include "QXCore/QXTEventSource.h"

#include "AssertionCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Header = AbstractHeap::BlockHeader;
constexpr size_t kHeader = AbstractHeap::kHeaderSize;

const Header* Next(const AbstractHeap& heap, const Header* block) {
  if (block == heap.GetLastBlock()) return nullptr;
  return reinterpret_cast<const Header*>(reinterpret_cast<const char*>(block + 1) + AbstractHeap::SizeOf(block));
}
bool IsFree(const Header* block) { return (block->m_sizeAndFlags & AbstractHeap::kFreeBit) != 0; }
const AbstractHeap::TreeLinks* Links(const Header* node) {
  return reinterpret_cast<const AbstractHeap::TreeLinks*>(node + 1);
}

// Black height of a subtree, -1 when a red-black rule or the ordering is broken.
int CheckTree(const Header* node, const Header* parent, size_t low, size_t high, int* nodes) {
  if (!node) return 1;
  ++*nodes;
  const auto* links = Links(node);
  if (reinterpret_cast<const Header*>(links->m_parentAndColour & ~uintptr_t(1)) != parent) return -1;
  const size_t size = AbstractHeap::SizeOf(node);
  if (size <= low || size >= high) return -1;
  const bool black = links->m_parentAndColour & 1;
  if (!black) {
    for (const Header* child : {links->m_left, links->m_right}) {
      if (child && !(Links(child)->m_parentAndColour & 1)) return -1;
    }
  }
  int left = CheckTree(links->m_left, node, low, size, nodes);
  int right = CheckTree(links->m_right, node, size, high, nodes);
  if (left < 0 || right < 0 || left != right) return -1;
  return left + (black ? 1 : 0);
}

// Walks every block, list and tree; returns an empty text when the heap is sound.
std::string Validate(const AbstractHeap& heap) {
  size_t used = 0;
  uint32_t blocks = 0, freeBlocks = 0;
  const Header* previous = nullptr;
  for (const Header* block = heap.GetFirstBlock(); block; block = Next(heap, block)) {
    if (block->m_previous != previous) return "broken physical link";
    if (AbstractHeap::SizeOf(block) % 16) return "size not a multiple of 16";
    if (previous && IsFree(previous) && IsFree(block)) return "free neighbours not coalesced";
    used += AbstractHeap::SizeOf(block) + kHeader;
    ++blocks;
    freeBlocks += IsFree(block);
    previous = block;
  }
  if (heap.GetFirstBlock() &&
      used + static_cast<size_t>(reinterpret_cast<const char*>(heap.GetFirstBlock()) - heap.GetBase()) !=
          heap.GetUsedSize()) {
    return "blocks do not tile the used region";
  }
  if (blocks != heap.GetBlockCount()) return "block count";
  if (freeBlocks != heap.GetFreeBlockCount()) return "free block count";
  uint32_t listed = 0;
  for (int list = 0; list < AbstractHeap::kListCount; ++list) {
    for (const Header* block = heap.GetSmallFreeList(list); block; block = reinterpret_cast<const Header*>(block->m_word3)) {
      if (!IsFree(block) || AbstractHeap::SizeOf(block) != size_t(list + 1) * 16) return "wrong free list";
      ++listed;
    }
  }
  for (int tree = 0; tree < AbstractHeap::kTreeCount; ++tree) {
    const Header* root = heap.GetFreeTreeRoot(tree);
    int nodes = 0;
    if (root && CheckTree(root, nullptr, 0, ~size_t(0), &nodes) < 0) return "broken red-black tree";
    if (root && !(Links(root)->m_parentAndColour & 1)) return "red root";
    // Count the nodes and their chains.
    std::vector<const Header*> stack;
    if (root) stack.push_back(root);
    while (!stack.empty()) {
      const Header* node = stack.back();
      stack.pop_back();
      if (AbstractHeap::TreeIndexForSize(AbstractHeap::SizeOf(node)) != tree) return "block in the wrong tree";
      if (!(node->m_sizeAndFlags & AbstractHeap::kTreeNodeBit)) return "tree node without its bit";
      for (const Header* chained = node; chained; chained = reinterpret_cast<const Header*>(chained->m_word3)) {
        if (AbstractHeap::SizeOf(chained) != AbstractHeap::SizeOf(node)) return "chain of mixed sizes";
        ++listed;
      }
      if (Links(node)->m_left) stack.push_back(Links(node)->m_left);
      if (Links(node)->m_right) stack.push_back(Links(node)->m_right);
    }
  }
  if (listed != heap.GetFreeBlockCount()) return "free blocks missing from the lists and trees";
  return "";
}

class TestHeap : public ::testing::Test {
 protected:
  // 8 MiB reserved, 128 KiB committed at once.
  MemoryHeap m_heap{0x800000, 0x20000, "Test Heap", false, true};
};

TEST_F(TestHeap, RequestsRoundUpToSixteenBytesAndHonourTheAlignment) {
  void* one = m_heap.HeapAllocate(1, 0);
  void* seventeen = m_heap.HeapAllocate(17, 0);
  void* aligned = m_heap.HeapAllocate(100, 64);
  EXPECT_EQ(m_heap.GetBlockSize(one), 16u);
  EXPECT_EQ(m_heap.GetBlockSize(seventeen), 32u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);
  EXPECT_GE(m_heap.GetBlockSize(aligned), 100u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(one) % 16, 0u);
  EXPECT_EQ(Validate(m_heap), "");
  m_heap.HeapFree(aligned);
  m_heap.HeapFree(one);
  m_heap.HeapFree(seventeen);
  EXPECT_EQ(m_heap.GetBlockCount(), 0u);
  EXPECT_EQ(m_heap.GetUsedSize(), 0u);
}

TEST_F(TestHeap, FreeingNeighboursLeavesOneFreeBlockOfTheirSumPlusAHeader) {
  void* a = m_heap.HeapAllocate(64, 0);
  void* b = m_heap.HeapAllocate(96, 0);
  void* c = m_heap.HeapAllocate(32, 0);  // keeps the pair off the top
  m_heap.HeapFree(a);
  m_heap.HeapFree(b);
  EXPECT_EQ(m_heap.GetFreeBlockCount(), 1u);
  const Header* first = m_heap.GetFirstBlock();
  EXPECT_TRUE(IsFree(first));
  EXPECT_EQ(AbstractHeap::SizeOf(first), 64 + 96 + kHeader);
  EXPECT_EQ(m_heap.GetSmallFreeList(int((64 + 96 + kHeader) / 16) - 1), first);
  EXPECT_EQ(Validate(m_heap), "");
  m_heap.HeapFree(c);
  EXPECT_EQ(m_heap.GetBlockCount(), 0u);
}

TEST_F(TestHeap, FreeingTheLastBlockMovesTheUsedSizeDown) {
  void* a = m_heap.HeapAllocate(48, 0);
  const size_t afterFirst = m_heap.GetUsedSize();
  void* b = m_heap.HeapAllocate(1000, 0);
  EXPECT_GT(m_heap.GetUsedSize(), afterFirst);
  m_heap.HeapFree(b);
  EXPECT_EQ(m_heap.GetUsedSize(), afterFirst);
  EXPECT_EQ(m_heap.GetBlockCount(), 1u);
  m_heap.HeapFree(a);
  EXPECT_EQ(m_heap.GetUsedSize(), 0u);
  EXPECT_EQ(m_heap.GetFirstBlock(), nullptr);
}

// A small request whose exact-size list is empty comes from the top, even
// where a larger free block (in a larger list or in a tree) would hold it;
// those blocks stay whole for requests of their own size.
TEST_F(TestHeap, ASmallRequestWithAnEmptyExactListIsServedFromTheTopEvenWhenLargerFreeBlocksExist) {
  for (const size_t freeSize : {size_t(80), size_t(512), size_t(2048)}) {
    SCOPED_TRACE(freeSize);
    void* larger = m_heap.HeapAllocate(freeSize, 0);
    void* guard = m_heap.HeapAllocate(16, 0);
    m_heap.HeapFree(larger);  // a free block in its list or tree, below the guard
    ASSERT_EQ(m_heap.GetFreeBlockCount(), 1u);
    const size_t used = m_heap.GetUsedSize();
    void* small = m_heap.HeapAllocate(64, 0);
    EXPECT_GT(static_cast<char*>(small), static_cast<char*>(guard));
    EXPECT_EQ(m_heap.GetUsedSize(), used + 64 + kHeader);
    EXPECT_EQ(m_heap.GetFreeBlockCount(), 1u);
    EXPECT_TRUE(IsFree(AbstractHeap::HeaderOf(larger)));
    // A request of the free block's own size takes it.
    void* again = m_heap.HeapAllocate(freeSize, 0);
    EXPECT_EQ(again, larger);
    EXPECT_EQ(m_heap.GetUsedSize(), used + 64 + kHeader);
    EXPECT_EQ(Validate(m_heap), "");
    for (void* block : {again, guard, small}) m_heap.HeapFree(block);
    EXPECT_EQ(m_heap.GetBlockCount(), 0u);
  }
}

TEST_F(TestHeap, LargeFreeBlocksGoIntoTheirTreeAndEqualSizesChainBehindTheNode) {
  std::vector<void*> blocks;
  for (int i = 0; i < 6; ++i) {
    blocks.push_back(m_heap.HeapAllocate(4096, 0));
    blocks.push_back(m_heap.HeapAllocate(16, 0));  // separators
  }
  for (int i = 0; i < 6; i += 2) m_heap.HeapFree(blocks[i * 2]);  // three free 4 KiB blocks
  const Header* root = m_heap.GetFreeTreeRoot(AbstractHeap::TreeIndexForSize(4096));
  ASSERT_NE(root, nullptr);
  int chainLength = 0;
  for (const Header* block = root; block; block = reinterpret_cast<const Header*>(block->m_word3)) ++chainLength;
  EXPECT_EQ(chainLength, 3);
  EXPECT_EQ(Validate(m_heap), "");
  // Best fit prefers a chained block over the node itself.
  void* reused = m_heap.HeapAllocate(4096, 0);
  EXPECT_NE(AbstractHeap::HeaderOf(reused), root);
  EXPECT_EQ(m_heap.GetFreeTreeRoot(AbstractHeap::TreeIndexForSize(4096)), root);
  EXPECT_EQ(Validate(m_heap), "");
}

TEST_F(TestHeap, GrowthCommitsAboveTheInitialCommitAndFreeingDecommitsIt) {
  EXPECT_EQ(m_heap.GetCommittedSize(), 0x20000u);
  void* small = m_heap.HeapAllocate(1024, 0);
  m_heap.HeapFree(small);
  EXPECT_EQ(m_heap.GetCommittedSize(), 0x20000u);  // never below the initial commit
  void* big = m_heap.HeapAllocate(0x40000, 0);
  ASSERT_NE(big, nullptr);
  std::memset(big, 0xAB, 0x40000);
  EXPECT_EQ(m_heap.GetCommittedSize(), 0x50000u);
  m_heap.HeapFree(big);
  EXPECT_EQ(m_heap.GetCommittedSize(), 0x20000u);
}

TEST_F(TestHeap, ARequestBeyondTheReservedSizeReturnsNull) {
  EXPECT_EQ(m_heap.HeapAllocate(0x800000, 0), nullptr);
  EXPECT_EQ(m_heap.GetBlockCount(), 0u);
  EXPECT_NE(m_heap.HeapAllocate(0x100000, 0), nullptr);
}

struct MemoryAssertSink : QXTEventSink<MemoryAssertEvent> {
  std::vector<std::string> m_texts;
  QXEventResult ProcessEvent(const MemoryAssertEvent* event, QXTEventSource<MemoryAssertEvent>*) override {
    m_texts.emplace_back(*event);
    return QXEventResult::Continue;
  }
};

TEST_F(TestHeap, FreeingTwiceIsAMemoryAssertReportAndLeavesTheHeapUnchanged) {
  MemoryAssertSink sink;
  GetMemoryAssertEventSource().AddEventSink(&sink);
  void* a = m_heap.HeapAllocate(64, 0);
  void* b = m_heap.HeapAllocate(64, 0);
  m_heap.HeapFree(a);
  const uint32_t blocks = m_heap.GetBlockCount();
  const size_t used = m_heap.GetUsedSize();
  m_heap.HeapFree(a);
  int local = 0;
  m_heap.HeapFree(&local);  // not in the heap
  GetMemoryAssertEventSource().UnregisterSink(&sink);
  ASSERT_EQ(sink.m_texts.size(), 2u);
  EXPECT_EQ(sink.m_texts[0].rfind("MemoryAssert: Pointer has already been freed.  (0x", 0), 0u);
  EXPECT_EQ(sink.m_texts[1].rfind("MemoryAssert: Block does not belong to this heap.", 0), 0u);
  EXPECT_EQ(m_heap.GetBlockCount(), blocks);
  EXPECT_EQ(m_heap.GetUsedSize(), used);
  EXPECT_EQ(Validate(m_heap), "");
  m_heap.HeapFree(b);
}

TEST_F(TestHeap, BlocksRecordTheContextCheckPointAndStackTrace) {
  AssertionCapture capture;
  void* block = m_heap.HeapAllocate(32, 0);
  EXPECT_EQ(m_heap.GetBlockContext(block), 2u);
  m_heap.SetBlockContext(block, 97);
  m_heap.SetBlockCheckPoint(block, 15);
  m_heap.SetBlockStackTrace(block, 0x7FFFF);
  EXPECT_EQ(m_heap.GetBlockContext(block), 97u);
  EXPECT_EQ(m_heap.GetBlockCheckPoint(block), 15u);
  EXPECT_EQ(m_heap.GetBlockStackTrace(block), 0x7FFFFu);
  m_heap.SetBlockCheckPoint(block, 16);
  m_heap.SetBlockStackTrace(block, 0x80000);
  EXPECT_EQ(capture.Count("Check point has too many bits"), 1);
  EXPECT_EQ(capture.Count("Stack trace has too many bits"), 1);
  EXPECT_EQ(m_heap.GetBlockCheckPoint(block), 15u);
}

TEST_F(TestHeap, StatisticsAddUpInQuickAndFullForm) {
  void* a = m_heap.HeapAllocate(100, 0);
  void* b = m_heap.HeapAllocate(3000, 0);
  void* c = m_heap.HeapAllocate(40, 0);
  m_heap.HeapFree(b);
  MemoryStoreStats quick, full;
  m_heap.GetHeapStats(&quick, false);
  m_heap.GetHeapStats(&full, true);
  EXPECT_STREQ(quick.m_name, "Test Heap");
  EXPECT_EQ(quick.m_blockCount, 3u);
  EXPECT_EQ(quick.m_freeBlockCount, 1u);
  EXPECT_EQ(quick.m_headerOverhead, 3 * kHeader);
  EXPECT_EQ(full.m_freeBytes, 3008 + kHeader);
  EXPECT_EQ(full.m_smallestFreeBlock, 3008u);
  EXPECT_EQ(full.m_largestFreeBlock, 3008u);
  EXPECT_EQ(full.m_freeBytes + full.m_allocatedBytes, full.m_usedSize);
  EXPECT_EQ(quick.m_freeBytes, full.m_freeBytes);
  EXPECT_EQ(full.m_availableBytes, full.m_reservedBytes - full.m_usedSize + full.m_freeBytes);
  m_heap.HeapFree(a);
  m_heap.HeapFree(c);
}

TEST_F(TestHeap, RandomWorkloadKeepsEveryStructureSoundAndEveryByteIntact) {
  std::mt19937 random(1234);
  struct Live {
    unsigned char* m_block;
    size_t m_size;
    unsigned char m_fill;
  };
  std::vector<Live> live;
  const size_t sizes[] = {1, 16, 24, 100, 512, 513, 1000, 1024, 1025, 3000, 7000, 20000, 70000};
  const uint32_t alignments[] = {0, 0, 0, 32, 64, 256};
  for (int step = 0; step < 4000; ++step) {
    if (live.empty() || random() % 100 < 55) {
      const size_t size = sizes[random() % std::size(sizes)] + random() % 40;
      const uint32_t alignment = alignments[random() % std::size(alignments)];
      auto* block = static_cast<unsigned char*>(m_heap.HeapAllocate(size, alignment));
      ASSERT_NE(block, nullptr);
      if (alignment) {
        ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % alignment, 0u);
      }
      ASSERT_GE(m_heap.GetBlockSize(block), size);
      const auto fill = static_cast<unsigned char>(step);
      std::memset(block, fill, size);
      live.push_back({block, size, fill});
    } else {
      const size_t index = random() % live.size();
      const Live entry = live[index];
      for (size_t i = 0; i < entry.m_size; ++i) ASSERT_EQ(entry.m_block[i], entry.m_fill) << "step " << step;
      m_heap.HeapFree(entry.m_block);
      live[index] = live.back();
      live.pop_back();
    }
    if (step % 97 == 0) {
      ASSERT_EQ(Validate(m_heap), "") << "step " << step;
    }
  }
  for (const Live& entry : live) m_heap.HeapFree(entry.m_block);
  EXPECT_EQ(Validate(m_heap), "");
  EXPECT_EQ(m_heap.GetBlockCount(), 0u);
  EXPECT_EQ(m_heap.GetAllocatedBytes(), 0u);
}

// Frees are checked without the heap lock while other threads split, grow,
// trim and decommit around the block: every sound block is still freeable,
// and a trashed one is still refused.
TEST_F(TestHeap, ThreadsCheckingFreesWhileOthersReshapeTheHeapSeeSoundAnswers) {
  std::atomic<int> refused{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([this, t, &refused] {
      std::mt19937 random(t);
      const uint32_t alignments[] = {0, 0, 32, 64, 256};
      std::vector<void*> live;
      for (int step = 0; step < 4000; ++step) {
        if (live.size() < 48 && (live.empty() || random() % 2)) {
          const size_t size = (size_t(16) << (random() % 13)) + random() % 40;  // up to about 64 KiB
          void* block = m_heap.HeapAllocate(size, alignments[random() % std::size(alignments)]);
          if (block) live.push_back(block);
        } else {
          const size_t index = random() % live.size();
          if (!m_heap.IsFreeable(live[index])) ++refused;
          m_heap.HeapFree(live[index]);
          live[index] = live.back();
          live.pop_back();
        }
      }
      for (void* block : live) m_heap.HeapFree(block);
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(refused.load(), 0);
  EXPECT_EQ(Validate(m_heap), "");
  EXPECT_EQ(m_heap.GetBlockCount(), 0u);

  // Neither path accepts a block whose follower no longer links back.
  MemoryAssertSink sink;
  GetMemoryAssertEventSource().AddEventSink(&sink);
  auto* first = static_cast<char*>(m_heap.HeapAllocate(64, 0));
  void* second = m_heap.HeapAllocate(64, 0);
  void* third = m_heap.HeapAllocate(64, 0);
  char saved[kHeader];
  std::memcpy(saved, first + 64, kHeader);
  std::memset(first, 0xEE, 64 + kHeader);  // overruns into the second block's header
  EXPECT_FALSE(m_heap.IsFreeable(first));
  EXPECT_TRUE(m_heap.IsFreeable(third));
  std::memcpy(first + 64, saved, kHeader);
  GetMemoryAssertEventSource().UnregisterSink(&sink);
  ASSERT_EQ(sink.m_texts.size(), 1u);
  EXPECT_EQ(sink.m_texts[0].rfind("MemoryAssert: Pointer has been trashed", 0), 0u);
  for (void* block : {static_cast<void*>(first), second, third}) m_heap.HeapFree(block);
}

// A batch comes out of one free block as neighbouring blocks, even where
// single requests would each fill a hole, unless blocks of exactly its size
// already wait in the heap; either way the heap stays sound.
TEST_F(TestHeap, ABatchIsCutFromOneFreeBlockUnlessExactSizesWait) {
  struct Case {
    size_t m_size;
    uint32_t m_count;
  };
  for (const Case& c : {Case{16, 32}, Case{48, 7}, Case{496, 32}, Case{1024, 8}, Case{20000, 4}, Case{65536, 4}}) {
    SCOPED_TRACE(c.m_size);
    // A large free block, then holes that hold one block each.
    void* large = m_heap.HeapAllocate((c.m_size + kHeader) * c.m_count + 4096, 0);
    std::vector<void*> holes, keep;
    for (int i = 0; i < 3; ++i) {
      holes.push_back(m_heap.HeapAllocate(c.m_size + kHeader, 0));
      keep.push_back(m_heap.HeapAllocate(16, 0));
    }
    m_heap.HeapFree(large);
    for (void* hole : holes) m_heap.HeapFree(hole);
    const size_t allocated = m_heap.GetAllocatedBytes();

    std::vector<void*> blocks(c.m_count);
    ASSERT_EQ(m_heap.HeapAllocateMany(c.m_size, c.m_count, blocks.data()), c.m_count);
    for (uint32_t i = 0; i < c.m_count; ++i) {
      EXPECT_EQ(m_heap.GetBlockSize(blocks[i]), c.m_size);
      EXPECT_EQ(m_heap.GetBlockContext(blocks[i]), 2u);
      if (i > 0) {
        EXPECT_EQ(static_cast<char*>(blocks[i]), static_cast<char*>(blocks[i - 1]) + c.m_size + kHeader);
      }
    }
    EXPECT_EQ(m_heap.GetAllocatedBytes() - allocated, (c.m_size + kHeader) * c.m_count);
    EXPECT_EQ(Validate(m_heap), "");
    // Freed again, two blocks with used neighbours are single free blocks of
    // the exact size, which the next batch takes first.
    m_heap.HeapFree(blocks[0]);
    m_heap.HeapFree(blocks[2]);
    void* reused[2];
    ASSERT_EQ(m_heap.HeapAllocateMany(c.m_size, 2, reused), 2u);
    EXPECT_TRUE((reused[0] == blocks[0] && reused[1] == blocks[2]) || (reused[0] == blocks[2] && reused[1] == blocks[0]));
    m_heap.HeapFreeMany(blocks.data(), c.m_count);
    m_heap.HeapFreeMany(keep.data(), static_cast<uint32_t>(keep.size()));
    EXPECT_EQ(Validate(m_heap), "");
    EXPECT_EQ(m_heap.GetBlockCount(), 0u);
    EXPECT_EQ(m_heap.GetAllocatedBytes(), 0u);
  }
}

// Batches cut and given back on several threads at once, with their frees
// checked without the lock meanwhile: no block is refused or shared, and the
// heap ends sound and empty.
TEST_F(TestHeap, ThreadsCuttingAndReturningBatchesAtOnceKeepTheHeapSound) {
  std::atomic<int> refused{0};
  std::atomic<int> corrupted{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([this, t, &refused, &corrupted] {
      std::mt19937 random(100 + t);
      std::vector<std::pair<unsigned char*, size_t>> live;
      for (int step = 0; step < 600; ++step) {
        if (live.size() < 96 && (live.empty() || random() % 2)) {
          const size_t size = (size_t(16) << (random() % 11)) + 16 * (random() % 4);  // 16 B to about 16 KiB
          void* blocks[8];
          const uint32_t got = m_heap.HeapAllocateMany(size, 2 + random() % 7, blocks);
          for (uint32_t i = 0; i < got; ++i) {
            std::memset(blocks[i], t + 1, size);
            live.emplace_back(static_cast<unsigned char*>(blocks[i]), size);
          }
        } else {
          void* batch[8];
          uint32_t count = 0;
          while (count < 8 && !live.empty()) {
            const size_t index = random() % live.size();
            auto [block, size] = live[index];
            if (block[0] != t + 1 || block[size - 1] != t + 1) ++corrupted;
            if (!m_heap.IsFreeable(block)) ++refused;
            batch[count++] = block;
            live[index] = live.back();
            live.pop_back();
          }
          m_heap.HeapFreeMany(batch, count);
        }
      }
      for (auto [block, size] : live) m_heap.HeapFree(block);
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(refused.load(), 0);
  EXPECT_EQ(corrupted.load(), 0);
  EXPECT_EQ(Validate(m_heap), "");
  EXPECT_EQ(m_heap.GetBlockCount(), 0u);
  EXPECT_EQ(m_heap.GetAllocatedBytes(), 0u);
}

}  // namespace

// Once the range is used up, a request that found no room fails at once for
// its size and larger ones; smaller ones still search, and any free lets
// every size search again.
TEST_F(TestHeap, AFullRangeRefusesAsLargeRequestsUntilABlockIsFreed) {
  std::vector<void*> blocks;
  while (void* block = m_heap.HeapAllocate(0x10000, 0)) blocks.push_back(block);
  ASSERT_FALSE(blocks.empty());
  const size_t used = m_heap.GetUsedSize();
  EXPECT_EQ(m_heap.HeapAllocate(0x10000, 0), nullptr);
  EXPECT_EQ(m_heap.HeapAllocate(0x20000, 0), nullptr);
  void* batch[4];
  EXPECT_EQ(m_heap.HeapAllocateMany(0x10000, 4, batch), 0u);
  EXPECT_EQ(m_heap.GetUsedSize(), used);
  // What is left at the top still serves a small request.
  void* small = m_heap.HeapAllocate(64, 0);
  EXPECT_NE(small, nullptr);
  // A larger alignment is searched as before.
  EXPECT_EQ(m_heap.HeapAllocate(0x10000, 64), nullptr);

  // The freed block is found again by a request of its size.
  void* freed = blocks[blocks.size() / 2];
  m_heap.HeapFree(freed);
  blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(blocks.size() / 2));
  void* again = m_heap.HeapAllocate(0x10000, 0);
  EXPECT_EQ(again, freed);
  EXPECT_EQ(m_heap.HeapAllocate(0x10000, 0), nullptr);
  EXPECT_EQ(Validate(m_heap), "");
  m_heap.HeapFree(again);
  m_heap.HeapFree(small);
  for (void* block : blocks) m_heap.HeapFree(block);
  EXPECT_EQ(m_heap.GetBlockCount(), 0u);
  EXPECT_NE(m_heap.HeapAllocate(0x400000, 0), nullptr);
}

// A full range still serves every request that a free block holds: a single
// small request refused while larger free blocks wait (it takes only its own
// list) does not refuse the larger requests those blocks hold, a free lets
// what it left fit again, and giving back the top lets the range grow again.
TEST_F(TestHeap, AFullRangeServesWhatItsFreeBlocksAndItsGivenBackTopHold) {
  std::vector<void*> large, small;
  while (void* block = m_heap.HeapAllocate(0x10000, 0)) large.push_back(block);
  while (void* block = m_heap.HeapAllocate(16, 0)) small.push_back(block);
  ASSERT_GE(large.size(), 3u);
  ASSERT_GE(small.size(), 4u);
  EXPECT_EQ(m_heap.HeapAllocate(16, 0), nullptr);

  void* freed = large[large.size() / 2];
  large.erase(large.begin() + static_cast<std::ptrdiff_t>(large.size() / 2));
  m_heap.HeapFree(freed);
  EXPECT_EQ(m_heap.HeapAllocate(32, 0), nullptr);
  EXPECT_EQ(m_heap.HeapAllocate(0x10010, 0), nullptr);
  void* medium = m_heap.HeapAllocate(600, 0);
  EXPECT_EQ(medium, freed);
  void* batch[4] = {};
  EXPECT_EQ(m_heap.HeapAllocateMany(32, 4, batch), 4u);

  for (int i = 0; i < 4; ++i) {
    m_heap.HeapFree(small.back());
    small.pop_back();
  }
  void* top = m_heap.HeapAllocate(64, 0);
  EXPECT_NE(top, nullptr);
  EXPECT_EQ(Validate(m_heap), "");
  for (void* block : batch) m_heap.HeapFree(block);
  for (void* block : {medium, top}) m_heap.HeapFree(block);
  for (void* block : small) m_heap.HeapFree(block);
  for (void* block : large) m_heap.HeapFree(block);
  EXPECT_EQ(m_heap.GetBlockCount(), 0u);
}

// A batch that prefers neighbours (the thread caches' small classes) is cut
// from one free block even while blocks of exactly its size wait in holes,
// so that one thread's blocks lie together; the holes stay free for others.
TEST_F(TestHeap, ABatchThatPrefersNeighboursIsCutFromOneFreeBlockEvenWhereExactSizesWait) {
  for (size_t size : {size_t(16), size_t(496), size_t(1024)}) {
    SCOPED_TRACE(size);
    constexpr uint32_t kCount = 32;
    void* large = m_heap.HeapAllocate((size + kHeader) * kCount + 4096, 0);
    std::vector<void*> holes, keep;
    for (int i = 0; i < 3; ++i) {
      holes.push_back(m_heap.HeapAllocate(size, 0));
      keep.push_back(m_heap.HeapAllocate(16, 0));
    }
    m_heap.HeapFree(large);
    for (void* hole : holes) m_heap.HeapFree(hole);
    const uint32_t freeBefore = m_heap.GetFreeBlockCount();

    std::vector<void*> blocks(kCount);
    ASSERT_EQ(m_heap.HeapAllocateMany(size, kCount, blocks.data(), true), kCount);
    for (uint32_t i = 0; i < kCount; ++i) {
      EXPECT_EQ(m_heap.GetBlockSize(blocks[i]), size);
      for (void* hole : holes) {
        EXPECT_NE(blocks[i], hole);
      }
      if (i > 0) {
        EXPECT_EQ(static_cast<char*>(blocks[i]), static_cast<char*>(blocks[i - 1]) + size + kHeader);
      }
    }
    // The holes still wait, and the rest of the large block stays one free block.
    EXPECT_EQ(m_heap.GetFreeBlockCount(), freeBefore);
    EXPECT_EQ(Validate(m_heap), "");
    m_heap.HeapFreeMany(blocks.data(), kCount);
    m_heap.HeapFreeMany(keep.data(), static_cast<uint32_t>(keep.size()));
    EXPECT_EQ(Validate(m_heap), "");
    EXPECT_EQ(m_heap.GetBlockCount(), 0u);
    EXPECT_EQ(m_heap.GetAllocatedBytes(), 0u);
  }
}

// The check of a free without the lock reads the following block's header;
// above the initial commit a heap that decommits may take that memory away
// meanwhile, so there the check leaves the answer to the locked one.
TEST(AbstractHeapUnlockedCheck, ReadsNoFollowerAboveTheInitialCommitOfAHeapThatDecommits) {
  struct Case {
    bool m_decommit;
    bool m_unlockedAboveCommit;  // the unlocked answer for a follower above the initial commit
  };
  for (const Case& c : {Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(c.m_decommit ? "decommitting heap" : "heap that keeps its commit");
    MemoryHeap heap(0x800000, 0x20000, "Check Heap", false, c.m_decommit);
    const uintptr_t commitEnd = reinterpret_cast<uintptr_t>(heap.GetBase()) + 0x20000;
    std::vector<void*> blocks;
    while (heap.GetUsedSize() < 0x20000 + 0x1000) blocks.push_back(heap.HeapAllocate(1000, 0));
    int below = 0, above = 0;
    for (size_t i = 0; i + 1 < blocks.size(); ++i) {
      const uintptr_t followerEnd = reinterpret_cast<uintptr_t>(blocks[i + 1]);  // its header's end
      EXPECT_TRUE(heap.IsFreeable(blocks[i]));
      if (followerEnd <= commitEnd) {
        ++below;
        EXPECT_TRUE(heap.IsFreeableWithoutLock(blocks[i]));
      } else {
        ++above;
        EXPECT_EQ(heap.IsFreeableWithoutLock(blocks[i]), c.m_unlockedAboveCommit);
      }
    }
    EXPECT_FALSE(heap.IsFreeableWithoutLock(blocks.back()));  // the last block has no follower
    EXPECT_GT(below, 0);
    EXPECT_GT(above, 0);
    for (void* block : blocks) heap.HeapFree(block);
    EXPECT_EQ(heap.GetBlockCount(), 0u);
  }
}
