/*
 * Keeps reference-counted I/O tasks in a locked list and hands those still in the new state to the
 * I/O manager whenever RequeueTasks runs. AddTask takes one reference per list entry and the
 * destructor gives it back, so a task stays listed for as long as the manager lives. A separate
 * file-wide spin lock serves ReferenceReleaseLock, whose constructor takes it and whose destructor
 * frees it.
 */
#include "QRNShared/misc/VLTDynamicPersistenceManager.h"

#include "QXMain/IOManager.h"
#include "QXMain/IOTask.h"

namespace {

// Zero at start-up; taken by ReferenceReleaseLock.
constinit QXSpinLock g_referenceReleaseLock;

}  // namespace

VLTDynamicPersistenceManager::~VLTDynamicPersistenceManager() {
  // The array holds plain pointers, so clearing it alone would leave the references taken by
  // AddTask behind.
  for (uint32_t i = 0; i < m_tasks.GetSize(); ++i) {
    if (m_tasks[i] != nullptr) m_tasks[i]->DecRefCount();
  }
  m_tasks.Clear(true);
}

void VLTDynamicPersistenceManager::AddTask(IOTask* task) {
  if (task == nullptr) return;
  m_lock.Lock();
  // There is no check for duplicates: a task added twice is listed twice and holds two references.
  task->IncRefCount();
  m_tasks.Add(task);
  m_lock.Unlock();
}

void VLTDynamicPersistenceManager::RequeueTasks() {
  if (VLTDynamicPersistenceManager* manager = GetSingleton()) manager->RequeueOwnTasks();
}

void VLTDynamicPersistenceManager::RequeueOwnTasks() {
  m_lock.Lock();
  IOManager* io = IOManager::GetSingleton();
  for (uint32_t i = 0; i < m_tasks.GetSize(); ++i) {
    IOTask* task = m_tasks[i];
    if (task == nullptr) continue;
    // Held across the add: the I/O manager may finish and drop it meanwhile.
    task->IncRefCount();
    if (io != nullptr && task->GetState() == QXTask::kStateNew) io->AddTask(task);
    task->DecRefCount();
  }
  m_lock.Unlock();
}

void CreateDynamicPersistenceManager() { new VLTDynamicPersistenceManager(); }

void DestroyDynamicPersistenceManager() {
  VLTDynamicPersistenceManager* manager = VLTDynamicPersistenceManager::GetSingletonOrNull();
  if (manager == nullptr) {
    ReportAssertionFailure(QX_SINGLETON_FILE, __LINE__, "QXTSingletonExplicit wasn't ever initialized");
    return;
  }
  delete manager;
}

ReferenceReleaseLock::ReferenceReleaseLock() { g_referenceReleaseLock.Lock(); }

ReferenceReleaseLock::~ReferenceReleaseLock() { g_referenceReleaseLock.Unlock(); }

uint32_t ReferenceReleaseLock::GetOwner() { return g_referenceReleaseLock.GetOwner(); }

uint32_t ReferenceReleaseLock::GetHoldCount() { return g_referenceReleaseLock.GetCount(); }
