#pragma once
// LockFreePriorityQueue: one LockFreeQueue per level and a total count. Pop
// takes from the lowest-numbered non-empty level, first in first out within
// a level. The I/O manager keeps its finished tasks in one (6 levels, one per
// priority).

#include "QXMain/LockFreeQueue.h"
#include "QXMain/QXTask.h"

#include <cstdint>

class LockFreePriorityQueue {
 public:
  // levels queues, each built for threadsPerLevel threads and retireThreshold.
  LockFreePriorityQueue(uint32_t levels, uint32_t threadsPerLevel, uint32_t retireThreshold);
  // Releases what it holds.
  ~LockFreePriorityQueue();
  LockFreePriorityQueue(const LockFreePriorityQueue&) = delete;
  LockFreePriorityQueue& operator=(const LockFreePriorityQueue&) = delete;

  // Appends task at level (below the level count; the queue takes a reference).
  bool Push(uint32_t level, QXTask* task);
  // The oldest task of the lowest non-empty level; false when all are empty.
  bool Pop(QXTaskPtr& out);
  int32_t GetCount() const { return __atomic_load_n(&m_count, __ATOMIC_SEQ_CST); }
  // Count 0, every level emptied (releasing its tasks).
  void Clear();
  uint32_t GetLevelCount() const { return m_levelCount; }

 private:
  uint32_t m_levelCount;
  LockFreeQueue** m_levels;
  int32_t m_count = 0;
};
