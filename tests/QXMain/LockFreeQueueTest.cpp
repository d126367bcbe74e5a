/*
 * Runs two task queues with probe tasks that carry an id. The first case checks the priority
 * queue's pop order on one thread; the second tallies every id while several threads push and pop.
 * Queue and tasks live in an inner scope, so the journal's count after it shows whether all
 * references were given back.
 */
#include "QXMain/LockFreeQueue.h"

#include "QXMain/LockFreePriorityQueue.h"
#include "TaskTestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(LockFreePriorityQueueTest, PopTakesTheLowestLevelFirstAndEachLevelInOrder) {
  TaskJournal journal;
  {
    LockFreePriorityQueue queue(3, 2, 8);
    std::vector<ProbePtr> tasks;
    for (int i = 0; i < 6; ++i) tasks.emplace_back(new ProbeTask(&journal, i));
    // Tasks 3 and 5 go to level 0, tasks 1 and 4 to level 1, tasks 0 and 2 to level 2, hence the
    // order 3, 5, 1, 4, 0, 2 below.
    const uint32_t levels[] = {2, 1, 2, 0, 1, 0};
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(queue.Push(levels[i], tasks[i]));
    EXPECT_FALSE(queue.Push(3, tasks[0]));
    EXPECT_EQ(queue.GetCount(), 6);
    std::vector<int> order;
    QXTaskPtr task;
    while (queue.Pop(task)) order.push_back(static_cast<ProbeTask*>(static_cast<QXTask*>(task))->m_id);
    EXPECT_EQ(order, (std::vector<int>{3, 5, 1, 4, 0, 2}));
    EXPECT_EQ(queue.GetCount(), 0);
    task = nullptr;
    queue.Push(1, tasks[0]);
    queue.Clear();
    EXPECT_EQ(queue.GetCount(), 0);
    EXPECT_FALSE(queue.Pop(task));
    queue.Push(0, tasks[1]);  // released by the queue's end
  }
  EXPECT_EQ(journal.m_destroyed.load(), 6);
}

// Producers and consumers at once: every task comes out exactly once, and
// each producer's tasks come out in the order it pushed them.
TEST(LockFreeQueueTest, ConcurrentPushAndPopLoseNothingAndKeepEachProducersOrder) {
  constexpr int kProducers = 3;
  constexpr int kConsumers = 3;
  constexpr int kPerProducer = 3000;
  TaskJournal journal;
  {
    LockFreeQueue queue(kProducers + kConsumers + 1, 8);
    std::vector<ProbePtr> tasks;
    // The id tells the producer as id / kPerProducer: 6001 belongs to producer 2.
    for (int i = 0; i < kProducers * kPerProducer; ++i) tasks.emplace_back(new ProbeTask(&journal, i));
    std::vector<std::atomic<int>> popped(tasks.size());
    std::atomic<int> total{0};
    std::atomic<int> outOfOrder{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < kProducers; ++p) {
      threads.emplace_back([&, p] {
        for (int i = 0; i < kPerProducer; ++i) queue.Push(tasks[p * kPerProducer + i]);
      });
    }
    for (int c = 0; c < kConsumers; ++c) {
      threads.emplace_back([&] {
        std::vector<int> last(kProducers, -1);
        QXTaskPtr task;
        // An empty queue does not end a consumer, since producers may still be pushing; only the
        // shared total of 9000 does.
        while (total.load() < kProducers * kPerProducer) {
          if (!queue.Pop(task)) continue;
          const int id = static_cast<ProbeTask*>(static_cast<QXTask*>(task))->m_id;
          popped[id].fetch_add(1);
          // Compared only with ids this consumer popped itself; the start value -1 lets id 0 pass.
          if (id <= last[id / kPerProducer]) outOfOrder.fetch_add(1);
          last[id / kPerProducer] = id;
          total.fetch_add(1);
          task = nullptr;
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(outOfOrder.load(), 0);
    for (std::atomic<int>& count : popped) EXPECT_EQ(count.load(), 1);
    QXTaskPtr none;
    EXPECT_FALSE(queue.Pop(none));
    // The one reference left is the vector's.
    for (const ProbePtr& task : tasks) EXPECT_EQ(task->GetRefCount(), 1u);
  }
  EXPECT_EQ(journal.m_destroyed.load(), kProducers * kPerProducer);
}
