/*
 * Checks a heap that lays blocks end to end behind four-byte headers, and the process-wide log
 * where it enters the address ranges it reserves. The heap tests deduce the layout from block
 * distances and byte totals. The log is shared, so its tests compare against the count found at
 * the start. A range stays logged until its heap is destroyed, which is why some heaps live in an
 * inner scope.
 */
#include "QXCore/Memory/ZeroOverheadHeap.h"

#include "QXCore/Memory/MemoryReservationLog.h"

#include "AssertionCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Each block costs its size plus a 4-byte header: the first starts at base + 4, the second at base
// + 4 + 5 + 4 = base + 13. The 16 passed along does not widen the spacing.
TEST(ZeroOverheadHeap, TwoFiveByteBlocksLieNineBytesApart) {
  ZeroOverheadHeap heap(0x10000, "test heap");
  auto* first = static_cast<char*>(heap.HeapAllocate(5, 16));
  auto* second = static_cast<char*>(heap.HeapAllocate(5, 16));
  EXPECT_EQ(second - first, 9);
  EXPECT_EQ(first - heap.GetBase(), 4);
  EXPECT_EQ(heap.GetBlockSize(first), 5u);
  EXPECT_TRUE(heap.HeapContains(second));
  EXPECT_FALSE(heap.HeapContains(heap.GetBase()));
}

TEST(ZeroOverheadHeap, GivesBlocksUntilTheNextWouldReachTheEndAndNeverReusesFreedMemory) {
  ZeroOverheadHeap heap(0x100000, "CombineShapes tempheap");
  int blocks = 0;
  while (void* block = heap.HeapAllocate(1020, 0)) {
    std::memset(block, 0xCD, 1020);
    // Each block is freed before the next request, so a heap that reused freed memory would never
    // end this loop.
    heap.HeapFree(block);
    ++blocks;
  }
  // 1024 bytes per block: the 1024th would end exactly at the end.
  EXPECT_EQ(blocks, 1023);
  EXPECT_EQ(heap.GetUsedBytes(), 1023u * 1024u);
  // 1024 bytes are left. 1019 + 4 = 1023 stays short of the end and fits; afterwards one byte
  // remains, too little even for the header of an empty block.
  EXPECT_NE(heap.HeapAllocate(1019, 0), nullptr);
  EXPECT_EQ(heap.HeapAllocate(0, 0), nullptr);
  MemoryStoreStats stats;
  heap.GetHeapStats(&stats, true);
  // The 1023 blocks of the loop plus the one of 1019 bytes: freed blocks still count, and their
  // bytes are not reported as free.
  EXPECT_EQ(stats.m_blockCount, 1024u);
  EXPECT_EQ(stats.m_headerOverhead, 1024u * 4u);
  EXPECT_EQ(stats.m_freeBytes, 0u);
  EXPECT_EQ(stats.m_allocatedBytes, stats.m_usedSize);
}

TEST(ZeroOverheadHeap, TheRangeIsLoggedUnderItsNameUntilTheHeapIsDestroyed) {
  const int before = GetMemoryReservationCount();
  const void* base;
  {
    ZeroOverheadHeap heap(0x20000, "QXHEMesh internal heap");
    base = heap.GetBase();
    ASSERT_EQ(GetMemoryReservationCount(), before + 1);
    MemoryReservationEntry entry;
    // Entries are indexed from zero, so the count taken before the heap was made is the index of
    // its entry.
    ASSERT_TRUE(GetMemoryReservation(before, &entry));
    EXPECT_STREQ(entry.m_name, "QXHEMesh internal heap");
    EXPECT_EQ(entry.m_address, base);
    EXPECT_EQ(entry.m_size, 0x20000u);
  }
  EXPECT_EQ(GetMemoryReservationCount(), before);
}

TEST(ZeroOverheadHeap, AGrowingHeapTakesFurtherRangesAndKeepsTheBlocksPlaceModulo8) {
  const int before = GetMemoryReservationCount();
  {
    ZeroOverheadHeap heap(0x10000, "growing heap", 0x200000);
    std::vector<char*> blocks;
    // 0x40000 bytes of 1020-byte blocks: four times the first range.
    for (int i = 0; i < 256; ++i) {
      auto* block = static_cast<char*>(heap.HeapAllocate(1020, 0));
      ASSERT_NE(block, nullptr) << i;
      // The low byte of the index marks each block; reading its last byte back after all growth
      // shows that no later block or header overwrote it.
      std::memset(block, i & 0xFF, 1020);
      blocks.push_back(block);
    }
    EXPECT_EQ(heap.GetUsedBytes() % 1024, 0u);
    EXPECT_GE(heap.GetUsedBytes(), 256u * 1024u);
    EXPECT_GE(heap.GetReservedBytes(), 256u * 1024u);
    // Ranges of at least all the heap holds: a few, not one a block.
    EXPECT_LE(GetMemoryReservationCount() - before, 4);
    EXPECT_GT(GetMemoryReservationCount() - before, 1);
    const uintptr_t phase = reinterpret_cast<uintptr_t>(blocks[0]) % 8;
    for (size_t i = 0; i < blocks.size(); ++i) {
      EXPECT_TRUE(heap.HeapContains(blocks[i])) << i;
      EXPECT_EQ(heap.GetBlockSize(blocks[i]), 1020u) << i;
      EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks[i]) % 8, phase) << i;
      EXPECT_EQ(uint8_t(blocks[i][1019]), uint8_t(i & 0xFF)) << i;
    }
    // A block larger than any range so far still comes; one past the maximum does not.
    EXPECT_NE(heap.HeapAllocate(0x100000, 0), nullptr);
    // The first large block took 0x100000 and the small ones at least 0x40000, so at most 0xC0000
    // of the 0x200000 maximum remains.
    EXPECT_EQ(heap.HeapAllocate(0x100000, 0), nullptr);
    EXPECT_LE(heap.GetReservedBytes(), 0x200000u);
  }
  EXPECT_EQ(GetMemoryReservationCount(), before);
}

TEST(MemoryReservationLog, ForgettingAnAddressLoggedTwiceRemovesOnlyTheFirstEntry) {
  static char marker;
  const int before = GetMemoryReservationCount();
  LogMemoryReservation("first", &marker, 1);
  LogMemoryReservation(nullptr, &marker, 2);
  ForgetMemoryReservation(&marker);
  ASSERT_EQ(GetMemoryReservationCount(), before + 1);
  MemoryReservationEntry entry;
  // The second entry has moved down into the removed one's place. Its size of 2 tells the two
  // apart, and its null name was stored as "Unknown".
  ASSERT_TRUE(GetMemoryReservation(before, &entry));
  EXPECT_STREQ(entry.m_name, "Unknown");
  EXPECT_EQ(entry.m_size, 2u);
  ForgetMemoryReservation(&marker);
  EXPECT_EQ(GetMemoryReservationCount(), before);
  ForgetMemoryReservation(&marker);  // nothing left: no change
  EXPECT_EQ(GetMemoryReservationCount(), before);
}

TEST(MemoryReservationLog, MoreThan512EntriesAreReportedAndNotLogged) {
  static char markers[600];
  AssertionCapture capture;
  const int before = GetMemoryReservationCount();
  int logged = 0;
  // Goes one past the limit: with an empty log, 513 calls are made and the last is refused. That
  // call is counted in logged too, and forgetting its address later changes nothing.
  for (int i = 0; before + i < 513; ++i, ++logged) LogMemoryReservation("many", &markers[i], 1);
  EXPECT_EQ(GetMemoryReservationCount(), 512);
  EXPECT_EQ(capture.Count("Exceeded logging limitation for platform reserve allocations."), 1);
  for (int i = 0; i < logged; ++i) ForgetMemoryReservation(&markers[i]);
  EXPECT_EQ(GetMemoryReservationCount(), before);
}

}  // namespace
