#pragma once
// QXTask: a reference-counted background work item with an interlocked state
// and a 64-bit sort key. Task managers (QXTaskManager, IOManager) queue tasks
// by key and run them on their workers; the state word is the only arbiter
// between the threads that add, re-key, run and cancel a task.
//
// The count is the scene-graph kit's (NiRefObject), held through NiPointer;
// QXTask hides the kit's increment and decrement with checked versions: a
// count outside 0..99,999 after a change is a consistency failure.

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRefObject.h"

#include <cstdint>

class QXTask : public NiRefObject {
 public:
  enum State : int32_t {
    kStateNew = 0,         // not queued
    kStateQueued = 1,      // in a task manager's map
    kStateTransition = 2,  // being added, re-keyed or removed by some thread
    kStateRunning = 3,     // running on a worker (or the model loader's thread)
    kStateFinishing = 4,   // its Finish runs
    kStateFinished = 5,    // finished on the worker
    kStateCancelled = 6,
  };
  static constexpr int32_t kMaxRefCount = 99999;

  QXTask() = default;
  // Reports a count that is not 0.
  ~QXTask() override;

  // The work; runs on a worker.
  virtual void Run() = 0;
  // Runs on the worker after Run.
  virtual void Finish() = 0;
  virtual bool IsIOTask() const;
  // Called by CancelTask after the state became 6, with the state it left
  // (0, 1 or 5) and the task that cancels (may be null).
  virtual void OnCancel(int32_t previousState, QXTask* cancellingTask);
  // Writes "Unnamed" (at most size - 1 characters and the terminator); false.
  virtual bool GetDescription(char* buffer, uint32_t size);

  // Checked reference counting (hides NiRefObject's).
  void IncRefCount();
  void DecRefCount();

  int32_t GetState() const { return __atomic_load_n(&m_state, __ATOMIC_SEQ_CST); }
  // Plain store, for the thread that owns the task in its current state.
  void SetState(int32_t state) { __atomic_store_n(&m_state, state, __ATOMIC_SEQ_CST); }
  // Interlocked compare-exchange; true when the state was expected.
  bool CompareExchangeState(int32_t expected, int32_t desired) {
    return __atomic_compare_exchange_n(&m_state, &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  }

  uint64_t GetKey() const { return __atomic_load_n(&m_key, __ATOMIC_SEQ_CST); }
  void SetKey(uint64_t key) { __atomic_store_n(&m_key, key, __ATOMIC_SEQ_CST); }

 private:
  static void CheckRefCount(uint32_t count);

  int32_t m_state = kStateNew;
  uint64_t m_key = 0;

 public:
  // Plain store with release order, for the worker that owns a running task:
  // no other thread waits on these states with a later read it must order.
  void SetStateRelease(int32_t state) { __atomic_store_n(&m_state, state, __ATOMIC_RELEASE); }
};

using QXTaskPtr = NiPointer<QXTask>;
