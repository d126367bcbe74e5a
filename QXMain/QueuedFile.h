#pragma once
// QueuedFile: an I/O task that stands for a set of files a caller needs. It
// collects requests (file state 1), queues them (QueueMe), waits until its
// files and its children have arrived, and completes once its own task has
// finished on the worker; completion then travels up to its parent. Every
// step is claimed by one compare-exchange of the file state, so a step runs
// once whichever thread (worker, requester, completing child, database queue
// processing) gets there first.

#include "QXMain/IOTask.h"

#include <cstdint>

class QueuedFile : public IOTask {
 public:
  enum FileState : int32_t {
    kFileNew = 0,
    kFileQueueing = 1,      // the owner is still adding requests
    kFileQueueStep = 2,     // QueueFiles runs
    kFileQueued = 3,        // waiting for its files and children
    kFileLoadedStep = 4,    // OnFilesLoaded runs
    kFileLoaded = 5,        // waits until its own task has finished
    kFileComplete = 6,
  };

  // Records the calling thread's memory context (the default context is
  // reported: "Context has not been set up properly.") and joins parent.
  QueuedFile(uint32_t priority, QueuedFile* parent);
  // Releases every child and the parent.
  ~QueuedFile() override;

  void Run() override;
  // Advance.
  void Finish() override;
  bool IsIOTask() const override;
  // Cancelled by its parent or by nobody: lets go of the parent and cancels
  // the children. Cancelled by another task while the parent still wants it:
  // undoes the cancellation (queued again when it was queued).
  void OnCancel(int32_t previousState, QXTask* cancellingTask) override;
  bool GetDescription(char* buffer, uint32_t size) override;
  bool RunInBackground() override;
  void PostProcess() override;
  void AssignSequence() override;
  // Children first, then this file through the I/O manager.
  bool ChangePriority(uint32_t priority) override;
  // Issues the subclass's requests (file state 2).
  virtual void QueueFiles();
  // Every file and child has arrived (file state 4).
  virtual void OnFilesLoaded();
  // Run by Advance while the file moves from state 3 through 4 to 5; here
  // OnFilesLoaded. A file must still be in state 4 afterwards.
  virtual void Dispatch();
  // Complete (file state 6), before the parent hears of it.
  virtual void OnComplete();

  // Holds parent (counted) and becomes one of its children.
  void SetParent(QueuedFile* parent);
  // File state 0 -> 1; any other state is reported.
  void BeginQueueing();
  bool IsQueueing() const { return GetFileState() == kFileQueueing; }
  // File state 0 or 1 -> 2, QueueFiles, 3, Advance.
  void QueueMe();
  // Moves the file on as far as its files, children and task allow.
  void Advance();

  int32_t GetFileState() const { return __atomic_load_n(&m_fileState, __ATOMIC_SEQ_CST); }
  int32_t GetMemoryContext() const { return m_memoryContext; }
  QueuedFile* GetParent() const { return __atomic_load_n(&m_parent, __ATOMIC_SEQ_CST); }
  uint32_t GetChildCount() const;
  uint32_t GetFinishedChildCount() const;
  QueuedFile* GetChild(uint32_t index) const;

 protected:
  bool CompareExchangeFileState(int32_t expected, int32_t desired) {
    return __atomic_compare_exchange_n(&m_fileState, &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  }
  void SetFileState(int32_t state) { __atomic_store_n(&m_fileState, state, __ATOMIC_SEQ_CST); }

 private:
  struct Children;

  void AddChild(QueuedFile* child);
  // Drops the parent pointer and its reference.
  void ReleaseParent();

  int32_t m_memoryContext;
  QueuedFile* m_parent = nullptr;  // holds one reference
  Children* m_children = nullptr;
  int32_t m_fileState = kFileNew;
};
