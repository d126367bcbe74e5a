#pragma once
// VLTDynamicPersistenceManager: keeps a list of I/O tasks alive and puts the
// ones that are not queued back into the I/O manager's queue each time the
// I/O manager has post-processed its finished tasks (the model loader's hook
// calls RequeueTasks). One instance, made at start-up and destroyed at
// shutdown by the program entry. Nothing in the editor adds tasks today, so
// the list stays empty there.
//
// The same unit holds the reference release lock: a process-wide recursive
// spin lock that a cell holds while it releases its references.

#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTSingleton.h"

class IOTask;

class VLTDynamicPersistenceManager : public QXTSingletonExplicit<VLTDynamicPersistenceManager> {
 public:
  VLTDynamicPersistenceManager() = default;
  // Releases every task reference (a task whose last reference goes is deleted).
  ~VLTDynamicPersistenceManager();
  VLTDynamicPersistenceManager(const VLTDynamicPersistenceManager&) = delete;
  VLTDynamicPersistenceManager& operator=(const VLTDynamicPersistenceManager&) = delete;

  // Keeps task in the list, holding one reference of it (null is ignored).
  void AddTask(IOTask* task);
  uint32_t GetTaskCount() const { return m_tasks.GetSize(); }

  // The I/O manager callback: under the lock, each task of the list in order
  // that is not queued (state 0) is added to the I/O manager. Reports
  // "QXTSingletonExplicit isn't initialized yet!" without a manager.
  static void RequeueTasks();

 private:
  void RequeueOwnTasks();

  QXTArray<IOTask*> m_tasks;
  QXSpinLock m_lock;
};

// Makes the manager and registers it ("QXTSingletonExplicit is already
// initialized" when one exists; the new one becomes the registered one).
void CreateDynamicPersistenceManager();
// Deletes the manager ("QXTSingletonExplicit wasn't ever initialized" when none exists).
void DestroyDynamicPersistenceManager();

// Holds the reference release lock for its lifetime (recursive: the same
// thread may take it again).
class ReferenceReleaseLock {
 public:
  ReferenceReleaseLock();
  ~ReferenceReleaseLock();
  ReferenceReleaseLock(const ReferenceReleaseLock&) = delete;
  ReferenceReleaseLock& operator=(const ReferenceReleaseLock&) = delete;

  // The lock's holder (0 when free) and its hold count, for checks.
  static uint32_t GetOwner();
  static uint32_t GetHoldCount();
};
