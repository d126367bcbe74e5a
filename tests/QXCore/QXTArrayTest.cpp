/*
 * Fixes the growth rules of the array with each allocator, then the element operations and the
 * behaviour on failure. Capacities are part of the expectations because callers' memory use
 * depends on them: the heap, scrap and inline allocators each grow differently.
 * CapacitiesWhileAdding both records the growth and fills an array with 0, 1, 2 and so on, which
 * later cases use as known content. Bad arguments are expected to be reported while the array
 * keeps its elements.
 */
#include "QXCore/QXTArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReportedMessages.h"
#include "QXCore/QXTSmallArray.h"

namespace {

// The array must start empty, since each value is also compared with the index Add returns. The
// deduced parameter type lets arrays with different allocators share this helper.
std::vector<uint32_t> CapacitiesWhileAdding(uint32_t adds, auto& array) {
  std::vector<uint32_t> capacities;
  for (uint32_t i = 0; i < adds; ++i) {
    EXPECT_EQ(array.Add(i), i);
    capacities.push_back(array.GetCapacity());
  }
  return capacities;
}

// A heap allocator that can be told to fail, for out-of-memory paths.
class FailingAllocator : public QXTArrayHeapAllocator {
 public:
  // Static because the array holds its own allocator, so a test sets the flag through the class.
  // It affects every array of this allocator and has to be reset after use.
  static inline bool s_fail = false;
  bool Allocate(uint32_t count, uint32_t elementSize) {
    return !s_fail && QXTArrayHeapAllocator::Allocate(count, elementSize);
  }
  bool Reallocate(uint32_t minimumCount, uint32_t frontCopy, uint32_t shift, uint32_t backCopy, uint32_t elementSize) {
    // Refuses before the base class runs, so the old buffer is neither moved nor freed.
    return !s_fail && QXTArrayHeapAllocator::Reallocate(minimumCount, frontCopy, shift, backCopy, elementSize);
  }
};

std::vector<uint32_t> Contents(const QXTArray<uint32_t>& array) {
  return std::vector<uint32_t>(array.Begin(), array.End());
}

}  // namespace

TEST(QXTArray, HeapArrayTakesFourThenDoubles) {
  QXTArray<uint32_t> array;
  EXPECT_EQ(array.GetData(), nullptr);
  EXPECT_EQ(array.GetCapacity(), 0u);
  const std::vector<uint32_t> expected = {4, 4, 4, 4, 8, 8, 8, 8, 16, 16};
  EXPECT_EQ(CapacitiesWhileAdding(10, array), expected);
}

TEST(QXTArray, ScrapArrayTakesExactlyOneThenPowersOfTwoFromFour) {
  QXTArray<uint32_t, QXScrapArrayAllocator> array;
  const std::vector<uint32_t> expected = {1, 4, 4, 4, 8, 8, 8, 8, 16};
  EXPECT_EQ(CapacitiesWhileAdding(9, array), expected);
  EXPECT_NE(array.GetHeap(), nullptr);
  QXTArray<uint32_t, QXScrapArrayAllocator> sized(3);
  EXPECT_EQ(sized.GetCapacity(), 3u);
}

TEST(QXTArray, SmallArrayStaysInlineWhileItsElementsFit) {
  // Sixteen bytes hold four 32-bit values; the fifth moves all of them to the heap with the
  // capacity doubled to 8.
  QXTSmallArray<uint32_t, 16> array;
  EXPECT_TRUE(array.IsInline());
  const std::vector<uint32_t> expected = {4, 4, 4, 4, 8};
  EXPECT_EQ(CapacitiesWhileAdding(5, array), expected);
  EXPECT_FALSE(array.IsInline());
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(array[i], i);
  }
  // Elements too big for the inline buffer take at least 16 bytes' worth.
  struct Twelve {
    uint32_t a, b, c;
  };
  QXTSmallArray<Twelve, 8> records;
  records.Add({1, 2, 3});
  EXPECT_FALSE(records.IsInline());
  // One 12-byte record is less than 16 bytes, so room for two is taken.
  EXPECT_EQ(records.GetCapacity(), 2u);
}

TEST(QXTArray, SetSizeAllocatesExactlyOrDoublesAndNeverShrinks) {
  QXTArray<uint32_t> empty;
  // With no buffer yet the request is met exactly. The array below already holds 8, so its growth
  // to 10 doubles to 16 instead.
  EXPECT_TRUE(empty.SetSize(10));
  EXPECT_EQ(empty.GetCapacity(), 10u);
  QXTArray<uint32_t> eight;
  CapacitiesWhileAdding(5, eight);
  ASSERT_EQ(eight.GetCapacity(), 8u);
  EXPECT_TRUE(eight.SetSize(10));
  EXPECT_EQ(eight.GetCapacity(), 16u);
  EXPECT_EQ(eight[4], 4u);
  uint32_t* buffer = eight.GetData();
  // Size 0 drops the elements but keeps the memory, so the next Add writes to the same address.
  EXPECT_TRUE(eight.SetSize(0));
  EXPECT_EQ(eight.GetData(), buffer);
  EXPECT_EQ(eight.Add(7), 0u);
  EXPECT_EQ(eight.GetData(), buffer);
  EXPECT_TRUE(eight.SetAllocSize(2));  // smaller: left alone
  EXPECT_EQ(eight.GetCapacity(), 16u);
  eight.SetSize(0);
  // With no elements left, an allocation size of 0 gives the buffer back, whereas the request for
  // 2 above changed nothing.
  EXPECT_TRUE(eight.SetAllocSize(0));
  EXPECT_EQ(eight.GetData(), nullptr);
}

TEST(QXTArray, RemovalKeepsOrOverwritesOrderAsAsked) {
  struct Case {
    bool fast;
    uint32_t index, count;
    std::vector<uint32_t> expected;
  };
  // Each case starts from 0, 1, 2, 3. The fast removal fills the hole from the end: taking out
  // index 1 moves the 3 there, giving 0, 3, 2. The ordered one shifts the tail down and gives 0,
  // 2, 3.
  const Case cases[] = {
      {true, 1, 1, {0, 3, 2}},  {false, 1, 1, {0, 2, 3}}, {true, 0, 2, {2, 3}},
      {false, 0, 4, {}},        {true, 2, 2, {0, 1}},     {true, 0, 3, {3}},
  };
  for (const Case& c : cases) {
    QXTArray<uint32_t> array;
    CapacitiesWhileAdding(4, array);
    if (c.fast) {
      array.RemoveFast(c.index, c.count);
    } else {
      array.RemoveRange(c.index, c.count);
    }
    EXPECT_EQ(Contents(array), c.expected) << c.fast << " " << c.index << " " << c.count;
    EXPECT_EQ(array.GetCapacity(), 4u);
  }
}

TEST(QXTArray, InsertFindEraseAndSort) {
  QXTArray<uint32_t> array;
  EXPECT_TRUE(array.InsertAt(0, 5));
  EXPECT_TRUE(array.InsertAt(0, 3));
  // An index equal to the size is allowed and appends.
  EXPECT_TRUE(array.InsertAt(2, 9));
  EXPECT_TRUE(array.InsertAt(1, 4));
  EXPECT_TRUE(array.InsertAt(1, 1));  // grows while opening the gap
  EXPECT_EQ(Contents(array), (std::vector<uint32_t>{3, 1, 4, 5, 9}));
  EXPECT_EQ(array.Find(4, 0), 2u);
  // The second argument is where the search starts; 4 sits at index 2, so starting at 3 misses it.
  // Starting at the size, as in the next check, finds nothing.
  EXPECT_EQ(array.Find(4, 3), QXTArrayBase::kInvalidIndex);
  EXPECT_EQ(array.Find(3, 5), QXTArrayBase::kInvalidIndex);
  EXPECT_EQ(array.AddUnique(9), 4u);
  EXPECT_EQ(array.GetSize(), 5u);
  // Both bounds are inclusive. On an empty array the size minus one would wrap around, so callers
  // need a check first.
  array.QuickSort(0, array.GetSize() - 1);
  EXPECT_EQ(Contents(array), (std::vector<uint32_t>{1, 3, 4, 5, 9}));
  // Returns the position of the element that followed the erased 3.
  uint32_t* it = array.EraseInOrder(array.Begin() + 1);
  EXPECT_EQ(*it, 4u);
  QXTArray<uint32_t> single;
  single.Add(1);
  EXPECT_EQ(single.Erase(single.Begin()), nullptr);
  EXPECT_EQ(single.Begin(), nullptr);
  uint32_t visited = 0;
  // The visitor returns nonzero to go on. The second call returns 0, which ends the walk and
  // becomes the result of VisitAll.
  EXPECT_EQ(array.VisitAll([&](uint32_t value) { return ++visited < 2 || value == 0 ? 1u : 0u; }), 0u);
  EXPECT_EQ(visited, 2u);
}

TEST(QXTArray, FailedGrowthLeavesTheArrayUnchanged) {
  QXTArray<uint32_t, FailingAllocator> array;
  // Four elements fill the first allocation, so each operation below needs to grow.
  for (uint32_t i = 0; i < 4; ++i) {
    array.Add(i);
  }
  FailingAllocator::s_fail = true;
  EXPECT_EQ(array.Add(4), QXTArrayBase::kInvalidIndex);
  EXPECT_FALSE(array.InsertAt(0, 9));
  EXPECT_FALSE(array.SetSize(20));
  FailingAllocator::s_fail = false;
  EXPECT_EQ(array.GetSize(), 4u);
  EXPECT_EQ(array.GetCapacity(), 4u);
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(array[i], i);
  }
}

TEST(QXTArray, ConsistencyFailuresAreReportedAndExecutionGoesOn) {
  AssertionCapture reports;
  QXTArray<uint32_t> array;
  // The first Add makes room for four, so index 3 below is past the size but still inside the
  // buffer.
  array.Add(1);
  (void)array[3];
  array.RemoveRange(5, 1);
  array.RemoveRange(0, 2);
  array.SetSize(0xFFFFFFFDu);
  array.CheckIterator(array.Begin() + 1);
  // Listed in the order of the calls, one message each; a report does not stop the following call.
  const std::vector<std::string> expected = {"Invalid index passed to operator[]", "Invalid index",
                                             "Too many items to remove", "Invalid size passed in to SetSize()",
                                             "Invalid Iterator"};
  EXPECT_EQ(ReportedMessages(reports), expected);
  EXPECT_EQ(array.GetSize(), 1u);
}
