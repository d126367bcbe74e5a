/*
 * Calls the sink's allocate and free callbacks directly, with a fake store that remembers what is
 * stamped on its block. The context comes from a MemoryContextTracker scope on the calling thread;
 * the sink writes it to the store and adds the block's size to that context's total in the
 * process-wide usage tracker. Each test therefore compares totals with a value read beforehand.
 */
#include "QXDiag/MemoryTraceSink.h"

#include "QXCore/Memory/IMemoryStore.h"
#include "QXCore/Memory/IMemoryStoreListener.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/Memory/MemoryUsageTracker.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// A store that keeps the per-block records of one block.
class RecordingStore : public IMemoryStoreBase {
 public:
  // Matches the size of m_block and the size handed to the sink, so each total moves by 112.
  size_t GetBlockSize(const void*) const override { return 112; }
  bool Contains(const void*) const override { return true; }
  void SetBlockContext(void*, uint32_t context) override { m_context = context; }
  uint32_t GetBlockContext(const void*) const override { return m_context; }
  void SetFreedBlockContext(void*, uint32_t context) override { m_freedContext = context; }
  void SetBlockCheckPoint(void*, uint32_t checkPoint) override { m_checkPoint = checkPoint; }
  void SetFreedBlockCheckPoint(void*, uint32_t checkPoint) override { m_freedCheckPoint = checkPoint; }
  void SetBlockStackTrace(void*, uint32_t id) override { m_stackTrace = id; }
  void SetFreedBlockStackTrace(void*, uint32_t id) override { m_freedStackTrace = id; }

  // The start value 0xFFFF means not yet written, which lets a test tell a stamped 0 from no
  // stamp.
  uint32_t m_context = 0xFFFF;
  uint32_t m_freedContext = 0xFFFF;
  uint32_t m_checkPoint = 0xFFFF;
  uint32_t m_freedCheckPoint = 0xFFFF;
  uint32_t m_stackTrace = 0xFFFF;
  uint32_t m_freedStackTrace = 0xFFFF;
};

class MemoryTraceSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the test's own calls should count: the manager keeps its default listener.
    ResetMemoryStoreListener();
    m_tracker = MemoryUsageTracker::GetSingleton();
    // A skip in SetUp keeps the test body from running, so the bodies may use m_tracker without a
    // null check.
    if (!m_tracker) GTEST_SKIP() << "the memory manager keeps no usage tracker in this build";
  }
  MemoryUsageTracker* m_tracker = nullptr;
  MemoryTraceSink m_sink;  // stands alone: the test calls it directly
  RecordingStore m_store;
  alignas(16) char m_block[112];
};

TEST_F(MemoryTraceSinkTest, StampsTheBlockWithTheThreadsContextAndCountsItUntilFreed) {
  const int32_t before = m_tracker->GetTotal(45);
  {
    MemoryContextTracker scope(45, true, __FILE__, __LINE__);
    m_sink.OnAllocate(&m_store, m_block, 112, 0);
    EXPECT_EQ(m_store.m_context, 45u);
    EXPECT_EQ(m_store.m_stackTrace, 0u);
    EXPECT_NE(m_store.m_checkPoint, 0xFFFFu);
    EXPECT_EQ(m_tracker->GetTotal(45), before + 112);
    // Freed while the scope is still open, so the freed-block record gets context 45 as well.
    m_sink.OnFree(&m_store, m_block, 112, 0);
  }
  EXPECT_EQ(m_tracker->GetTotal(45), before);
  EXPECT_EQ(m_store.m_freedContext, 45u);
  EXPECT_EQ(m_store.m_freedStackTrace, 0u);
}

TEST_F(MemoryTraceSinkTest, ABlockFreedOnAnotherThreadLeavesTheContextItWasAllocatedUnder) {
  const int32_t before45 = m_tracker->GetTotal(45);
  {
    MemoryContextTracker scope(45, true, __FILE__, __LINE__);
    m_sink.OnAllocate(&m_store, m_block, 112, 0);
  }
  const int32_t before2 = m_tracker->GetTotal(2);
  // The new thread opens no context scope, and its context is expected to be 2.
  std::thread freeing([this] { m_sink.OnFree(&m_store, m_block, 112, 0); });
  freeing.join();
  // The sink must charge the free to the context stored with the block. Charging the freeing
  // thread instead would leave 45 too high by 112 and 2 too low by 112.
  EXPECT_EQ(m_tracker->GetTotal(45), before45);
  EXPECT_EQ(m_tracker->GetTotal(2), before2);
  // The freed-block record takes the freeing thread's context.
  EXPECT_EQ(m_store.m_freedContext, 2u);
}

}  // namespace
