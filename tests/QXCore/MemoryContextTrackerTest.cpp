#include "QXCore/Memory/MemoryContextTracker.h"

#include "QXCore/Memory/IMemoryStoreListener.h"
#include "QXCore/Memory/MemoryManager.h"

#include "AssertionCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace {

TEST(MemoryContextTracker, ANewThreadStartsInTheDefaultContextAndAScopeRestoresIt) {
  std::thread([] {
    EXPECT_EQ(GetThreadMemoryContext(), 2);
    {
      MemoryContextTracker scope(45, true, __FILE__, __LINE__);
      EXPECT_TRUE(scope.IsActive());
      EXPECT_EQ(GetThreadMemoryContext(), 45);
    }
    EXPECT_EQ(GetThreadMemoryContext(), 2);
    EXPECT_GE(GetThreadMemorySlot(), 1);
  }).join();
}

TEST(MemoryContextTracker, NestedScopesRestoreInReverseOrder) {
  const int start = GetThreadMemoryContext();
  {
    MemoryContextTracker outer(26, true, __FILE__, __LINE__);
    {
      MemoryContextTracker inner(27, true, __FILE__, __LINE__);
      EXPECT_EQ(GetThreadMemoryContext(), 27);
    }
    EXPECT_EQ(GetThreadMemoryContext(), 26);
  }
  EXPECT_EQ(GetThreadMemoryContext(), start);
}

TEST(MemoryContextTracker, AScopeThatMayNotChangeInsidePinsTheContext) {
  const int start = GetThreadMemoryContext();
  {
    MemoryContextTracker pinned(44, false, __FILE__, __LINE__);
    {
      MemoryContextTracker inner(45, true, __FILE__, __LINE__);
      EXPECT_FALSE(inner.IsActive());
      EXPECT_EQ(GetThreadMemoryContext(), 44);
    }
    EXPECT_EQ(GetThreadMemoryContext(), 44);
  }
  EXPECT_EQ(GetThreadMemoryContext(), start);
  MemoryContextTracker after(46, true, __FILE__, __LINE__);
  EXPECT_EQ(GetThreadMemoryContext(), 46);
}

TEST(MemoryContextTracker, ClosingAScopeOnAnotherThreadIsReportedAndStillRestores) {
  AssertionCapture capture;
  std::unique_ptr<MemoryContextTracker> scope;
  std::thread([&] { scope = std::make_unique<MemoryContextTracker>(50, true, __FILE__, __LINE__); }).join();
  scope.reset();
  EXPECT_EQ(capture.Count("Memory context scope closed on another thread"), 1);
}

TEST(MemoryContextTracker, ScopesClosedOutOfOrderAreReported) {
  AssertionCapture capture;
  const int start = GetThreadMemoryContext();
  auto outer = std::make_unique<MemoryContextTracker>(30, true, __FILE__, __LINE__);
  auto inner = std::make_unique<MemoryContextTracker>(31, true, __FILE__, __LINE__);
  outer.reset();
  EXPECT_EQ(capture.Count("Memory context scopes closed out of order"), 1);
  inner.reset();
  outer.reset();
  // The inner scope restores what it saw, the outer context; reset to the start.
  MemoryManager::GetSingleton().GetThreadSlot(GetThreadMemorySlot()).m_context = start;
}

TEST(MemoryContextTracker, ContextNamesCoverZeroTo122) {
  EXPECT_STREQ(GetMemoryContextName(0), "Core System");
  EXPECT_STREQ(GetMemoryContextName(2), "Core Unkown");
  EXPECT_STREQ(GetMemoryContextName(97), "Game Forms");
  EXPECT_STREQ(GetMemoryContextName(122), "Modules");
  EXPECT_EQ(GetMemoryContextName(123), nullptr);
  EXPECT_EQ(GetMemoryContextName(-1), nullptr);
}

struct CountingListener : IMemoryStoreListener {
  int m_allocations = 0;
  int m_frees = 0;
  void OnAllocate(IMemoryStoreBase*, void*, size_t size, uint32_t kind) override {
    EXPECT_GE(size, 16u);
    EXPECT_EQ(kind, 0u);
    ++m_allocations;
  }
  void OnFree(IMemoryStoreBase*, void*, size_t, uint32_t) override { ++m_frees; }
};

TEST(MemoryContextTracker, TheListenerHearsOfHeapBlocksAndNullRestoresTheDefault) {
  CountingListener listener;
  SetMemoryStoreListener(&listener);
  EXPECT_EQ(GetCurrentMemoryStoreListener(), &listener);
  void* block = MemoryManager::GetSingleton().Allocate(100, 0, false);
  MemoryManager::GetSingleton().Deallocate(block, false);
  SetMemoryStoreListener(nullptr);
  EXPECT_EQ(GetCurrentMemoryStoreListener(), DefaultMemoryStoreListener::GetSingletonOrNull());
#if !QX_MEMORY_SYSTEM_ALLOCATOR
  EXPECT_GE(listener.m_allocations, 1);
  EXPECT_GE(listener.m_frees, 1);
#endif
}

}  // namespace

namespace {

// A thread's table slot goes back when the thread ends: threads started and
// ended one after another never run out of the table, and a reused slot
// starts in the default context even when its last thread left a scope open.
TEST(MemoryContextTracker, ThreadsStartedAndEndedInTurnReuseTheTableSlots) {
  const int threads = 3 * MemoryManager::kThreadSlotCount;
  for (int i = 0; i < threads; ++i) {
    int slot = -1;
    int startContext = -1;
    bool pinned = false;
    alignas(MemoryContextTracker) unsigned char storage[sizeof(MemoryContextTracker)];
    std::thread([&] {
      startContext = GetThreadMemoryContext();
      // Never closed: the thread ends in context 45, pinned.
      auto* scope = new (storage) MemoryContextTracker(45, false, __FILE__, __LINE__);
      pinned = scope->IsActive() && GetThreadMemoryContext() == 45;
      slot = GetThreadMemorySlot();
    }).join();
    ASSERT_GE(slot, 1) << "thread " << i;
    ASSERT_LT(slot, MemoryManager::kThreadSlotCount) << "thread " << i;
    EXPECT_EQ(startContext, 2) << "thread " << i;
    EXPECT_TRUE(pinned) << "thread " << i;
  }
}

// A thread holds its table slot only while it is inside a scope: many
// threads that all live at once but each work inside scopes in turn (build
// workers idle between builds beside a save's task threads) all find a
// table slot, and a thread is back in the default context between its scopes.
TEST(MemoryContextTracker, LiveThreadsThatCloseTheirScopesGiveTheirTableSlotsBack) {
  const int count = 2 * MemoryManager::kThreadSlotCount;
  std::mutex turn;
  std::mutex gate;
  std::condition_variable changed;
  int done = 0;
  std::vector<int> slots(count, -1), contexts(count, -1), between(count, -1);
  std::vector<std::thread> threads;
  for (int i = 0; i < count; ++i) {
    threads.emplace_back([&, i] {
      for (int round = 0; round < 2; ++round) {
        std::lock_guard<std::mutex> guard(turn);
        MemoryContextTracker outer(45, true, __FILE__, __LINE__);
        MemoryContextTracker inner(46, false, __FILE__, __LINE__);
        slots[i] = std::max(slots[i], GetThreadMemorySlot());
        if (round == 1) contexts[i] = GetThreadMemoryContext();
      }
      between[i] = GetThreadMemoryContext();
      // Every thread stays alive until all have had their turns.
      std::unique_lock<std::mutex> lock(gate);
      ++done;
      changed.notify_all();
      changed.wait(lock, [&] { return done == count; });
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < count; ++i) {
    EXPECT_GE(slots[i], 1) << "thread " << i;
    EXPECT_LT(slots[i], MemoryManager::kThreadSlotCount) << "thread " << i;
    EXPECT_EQ(contexts[i], 46) << "thread " << i;
    EXPECT_EQ(between[i], 2) << "thread " << i;
  }
}

}  // namespace
