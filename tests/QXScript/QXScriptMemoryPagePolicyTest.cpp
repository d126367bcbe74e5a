// The page policy: sizes, the limit and its overrun, the largest page,
// disposal, a request that would wrap refused, the size checks, and two
// threads taking and giving back pages until nothing is in use.

#include "QXScript/QXScriptMemoryPagePolicy.h"

#include <gtest/gtest.h>

#include <thread>

#include "ScriptTestSupport.h"

namespace {

using QXScript::AllocationStatus;
using QXScript::PagePointer;

TEST(QXScriptMemoryPagePolicy, RequestsAgainstTheLimit) {
  QXScriptMemoryPagePolicy policy(60, 512, 1000);
  PagePointer first, second, third, largest;
  const struct {
    PagePointer* page;
    uint32_t size, kind;  // size 0 with kind 9: the largest available page
    AllocationStatus status;
    uint32_t pageSize, used, overrun;
  } steps[] = {
      {&first, 10, 0, AllocationStatus::Success, 60, 60, 0},            // raised to the minimum
      {&second, 900, 0, AllocationStatus::Success, 900, 960, 0},
      {&third, 100, 0, AllocationStatus::OutOfMemory, 0, 960, 0},       // 40 left
      {&largest, 0, 9, AllocationStatus::Success, 40, 1000, 0},         // what is left, below the maximum
      {&largest, 0, 9, AllocationStatus::Success, 40, 1000, 0},         // the old one went back first
      {&third, 100, 1, AllocationStatus::Success, 100, 1100, 100},      // kind 1 passes the limit
      {&first, 0xFFFFFFFEu, 1, AllocationStatus::Failed, 0, 1040, 100}, // would wrap: refused
  };
  for (const auto& step : steps) {
    const AllocationStatus status = step.kind == 9 ? policy.GetLargestAvailablePage(*step.page)
                                                   : policy.AllocatePage(step.size, step.kind, *step.page);
    EXPECT_EQ(status, step.status) << step.size;
    EXPECT_EQ(step.page->GetSize(), step.pageSize) << step.size;
    EXPECT_EQ(policy.GetUsedBytes(), step.used) << step.size;
    EXPECT_EQ(policy.GetPeakOverrun(), step.overrun) << step.size;
  }
  EXPECT_EQ(second.GetData()[899], 0);
  policy.DisposePage(second);
  policy.DisposePage(third);
  policy.DisposePage(first);
  policy.DisposePage(largest);
  EXPECT_TRUE(second.IsEmpty());
  EXPECT_EQ(policy.GetUsedBytes(), 0u);

  RecordingAssertions assertions;
  QXScriptMemoryPagePolicy reversed(600, 512, 100);
  EXPECT_TRUE(assertions.Saw("Minimum VM page size must be smaller than or equal to maximum page size"));
  EXPECT_TRUE(assertions.Saw("Maximum VM page size must be smaller than or equal to maximum memory limit"));
  PagePointer kept;
  EXPECT_EQ(policy.AllocatePage(64, 0, kept), AllocationStatus::Success);
  kept.Reset();  // not disposed of through the policy
  EXPECT_TRUE(assertions.Saw("Attempted to destroy a VM memory page without properly disposing of it first"));
}

TEST(QXScriptMemoryPagePolicy, TwoThreadsTakeAndGiveBackUntilNothingIsUsed) {
  QXScriptMemoryPagePolicy policy(60, 512, 204800);
  const auto work = [&policy](uint32_t seed) {
    PagePointer pages[8];
    for (uint32_t round = 0; round < 2000; ++round) {
      PagePointer& page = pages[(round * 7 + seed) % 8];
      if (round % 3 == 0) {
        policy.GetLargestAvailablePage(page);
      } else {
        policy.AllocatePage(32 + (round * 13 + seed) % 700, round % 5 == 0 ? 1 : 0, page);
      }
    }
    for (PagePointer& page : pages) policy.DisposePage(page);
  };
  std::thread other(work, 3);
  work(5);
  other.join();
  EXPECT_EQ(policy.GetUsedBytes(), 0u);
}

}  // namespace
