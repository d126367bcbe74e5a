/*
 * Keeps tasks in an array of lock-free queues, one per level, with a separate atomic total beside
 * them.
 */
#include "QXMain/LockFreePriorityQueue.h"

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/Memory/MemoryManager.h"

LockFreePriorityQueue::LockFreePriorityQueue(uint32_t levels, uint32_t threadsPerLevel, uint32_t retireThreshold)
    : m_levelCount(levels) {
  MemoryContextTracker context(5, true, __FILE__, __LINE__);
  m_levels = static_cast<LockFreeQueue**>(
      MemoryManager::GetSingleton().Allocate(sizeof(LockFreeQueue*) * (levels > 0 ? levels : 1), 0, false));
  for (uint32_t level = 0; level < levels; ++level) m_levels[level] = new LockFreeQueue(threadsPerLevel, retireThreshold);
}

LockFreePriorityQueue::~LockFreePriorityQueue() {
  for (uint32_t level = 0; level < m_levelCount; ++level) delete m_levels[level];
  MemoryManager::GetSingleton().Deallocate(m_levels, false);
}

bool LockFreePriorityQueue::Push(uint32_t level, QXTask* task) {
  if (level >= m_levelCount) return false;
  if (!m_levels[level]->Push(task)) return false;
  __atomic_add_fetch(&m_count, 1, __ATOMIC_SEQ_CST);
  return true;
}

bool LockFreePriorityQueue::Pop(QXTaskPtr& out) {
  // Each call starts again at level 0, so tasks that keep arriving at a lower level hold back
  // those at the higher ones.
  for (uint32_t level = 0; level < m_levelCount; ++level) {
    if (m_levels[level]->Pop(out)) {
      __atomic_sub_fetch(&m_count, 1, __ATOMIC_SEQ_CST);
      return true;
    }
  }
  return false;
}

void LockFreePriorityQueue::Clear() {
  // The levels are emptied through their own Clear, which bypasses this class's Pop, so the total
  // must be set to 0 here and is not also counted down.
  __atomic_store_n(&m_count, 0, __ATOMIC_SEQ_CST);
  for (uint32_t level = 0; level < m_levelCount; ++level) m_levels[level]->Clear();
}
