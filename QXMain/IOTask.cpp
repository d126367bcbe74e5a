/*
 * Builds and rewrites the 64-bit keys that order I/O tasks. The constructor stores only the
 * priority byte; AssignSequence later fills in class and counters around it, and ChangePriority
 * swaps that byte through the manager, which can re-file a queued task.
 */
#include "QXMain/IOTask.h"

#include "QXMain/IOManager.h"

namespace {

// Process-wide sequence counters, 0 at start; every AssignSequence raises both.
int32_t g_sequenceA = 0;
int32_t g_sequenceB = 0;

}  // namespace

IOTask::IOTask(uint32_t priority) { SetKey(static_cast<uint64_t>(priority & 0xFF) << 16); }

bool IOTask::IsIOTask() const { return true; }

bool IOTask::RunInBackground() { return false; }

void IOTask::PostProcess() {}

void IOTask::AssignSequence() { AssignSequenceWithClass(kDefaultClass); }

void IOTask::AssignSequenceWithClass(uint32_t taskClass) {
  const uint32_t a = static_cast<uint32_t>(__atomic_add_fetch(&g_sequenceA, 1, __ATOMIC_SEQ_CST));
  const uint32_t b = static_cast<uint32_t>(__atomic_add_fetch(&g_sequenceB, 1, __ATOMIC_SEQ_CST));
  const uint64_t priority = GetPriority();
  // Class 3, priority 2 and both counters at 5 give 0x0300000005020005. Class and counter B lie
  // above the priority, so a plain comparison of keys follows them first.
  SetKey((static_cast<uint64_t>(taskClass & 0xFF) << 56) + (static_cast<uint64_t>(b) << 24) + (priority << 16) +
         (a & 0xFFFF));
}

uint64_t IOTask::WithNewSequenceA(uint64_t key) {
  const uint32_t a = static_cast<uint32_t>(__atomic_add_fetch(&g_sequenceA, 1, __ATOMIC_SEQ_CST));
  // Counter B is left alone, so a retry after a key collision does not move the task behind later
  // ones.
  return (key & ~0xFFFFull) | (a & 0xFFFF);
}

bool IOTask::ChangePriority(uint32_t priority) {
  IOManager* manager = IOManager::GetSingleton();
  const uint64_t key = WithPriority(GetKey(), priority);
  if (manager == nullptr) {
    // No manager: nothing can be queued, so the key is only stored.
    if (GetState() != kStateNew) return false;
    SetKey(key);
    return true;
  }
  // The key of a queued task is also its place in the map, so the manager has to change both
  // together.
  return manager->Reprioritize(this, key);
}
