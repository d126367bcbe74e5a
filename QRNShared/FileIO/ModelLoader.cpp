/*
 * Tracks each queued reference by its handle, from QueueReference until the entry is cancelled or
 * removed, and passes its task to the I/O manager. The hooks set in the constructor let that
 * manager count, pause and resume the loader's own thread and call the per-frame step, which
 * drains the attach queue and then restarts deferred requests. The table lock covers m_queued and
 * m_deferred, the parts lock m_characterParts, and the two are not held together. Cancelling takes
 * entries out under a lock and does the cancel calls after releasing it.
 */
#include "QRNShared/FileIO/ModelLoader.h"

#include <vector>

#include "QRNShared/FileIO/QRNModelDB.h"
#include "QRNShared/FileIO/QueuedReference.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QXCore/QXPerformanceCounter.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/VLTDynamicPersistenceManager.h"
#include "QXCore/QXReadWriteLock.h"
#include "QXMain/IOManager.h"
#include "QXMain/QXStream.h"

namespace {

// The calling thread's removal flag: cleared while CancelCellReferences
// cancels the tasks it has already taken out of the table.
thread_local bool t_removalAllowed = true;

// NPCs get a character task, unless their template is a levelled actor list
// or their template chain ends at a form that is not an NPC.
bool IsCharacterBase(const QRNForm* base) {
  if (base == nullptr || base->GetFormType() != kFormTypeNPC_) return false;
  auto* data = dynamic_cast<QRNActorBaseData*>(const_cast<QRNForm*>(base));
  // An NPC form that does not cast to actor base data still counts as a character.
  return data == nullptr || !data->HasLeveledTemplate();
}

uint32_t HandleOf(QRNObjectREFR* reference) {
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  return handle.GetValue();
}

}  // namespace

ModelLoader* ModelLoaderSingletonOp::Create() { return new ModelLoader(); }

void ModelLoaderSingletonOp::Destroy(ModelLoader* instance) { delete instance; }

uint32_t ModelLoader::GetObjectPriority(const QRNForm* baseObject) {
  if (baseObject == nullptr) return 1;
  switch (baseObject->GetFormType()) {
    case 23: case 26: case 27: case 30: case 32: case 41: case 42: case 45: case 46: case 51: case 52:
      return 2;
    case kFormTypeLIGH:
      return QRNObjectLIGH::CanBeCarried(baseObject) ? 2 : 1;
    case 43:
      return 3;
    default:
      return 1;
  }
}

ModelLoader::ModelLoader() {
  m_thread.Start();
  if (IOManager* manager = IOManager::GetSingleton()) {
    IOManager::Hooks& hooks = manager->GetHooks();
    hooks.m_pendingCount = &PendingCountHook;
    hooks.m_afterPause = &PauseHook;
    hooks.m_afterResume = &ResumeHook;
    hooks.m_drainStart = &FrameStepHook;
    hooks.m_afterPostProcess = &AfterPostProcessHook;
    // Remembered so that the destructor clears the hooks only if this loader set them.
    m_hooksInstalled = true;
  }
}

ModelLoader::~ModelLoader() {
  CancelAll();
  if (IOManager* manager = IOManager::GetSingleton(); manager != nullptr && m_hooksInstalled) {
    IOManager::Hooks& hooks = manager->GetHooks();
    hooks.m_pendingCount = nullptr;
    hooks.m_afterPause = nullptr;
    hooks.m_afterResume = nullptr;
    hooks.m_drainStart = nullptr;
    hooks.m_afterPostProcess = nullptr;
  }
  // Stopped explicitly because members are destroyed in reverse order: the deferred and
  // character-parts tables and the attach queue would be gone before m_thread's own destructor
  // could wait for a running task.
  m_thread.Stop();
}

void ModelLoader::QueueReference(QRNObjectREFR* reference, uint32_t priority, bool) {
  // A reference without a model path is left out by RequestFiles below.
  if (reference == nullptr || reference->IsDeleted() || reference->GetBaseObject() == nullptr) {
    return;
  }
  if (priority >= IOTask::kPriorityCount) {
    priority = IOTask::kPriorityCount - 1;
  }
  const uint32_t handle = HandleOf(reference);
  NiPointer<QueuedReference> task;
  {
    // Lookup and insertion share one write lock, so two calls for the same handle cannot both find
    // it missing and make two tasks.
    QXWriteLockHold scope(m_tableLock);
    auto found = m_queued.find(handle);
    if (found != m_queued.end()) {
      // A reference queued at 3 and asked for again at 1 gets ChangePriority(1) and keeps its
      // task; the cell's count is not raised a second time.
      if (found->second->GetPriority() != priority) {
        found->second->ChangePriority(priority);
      }
      return;
    }
    const QRNForm* base = reference->GetBaseObject();
    if (base != nullptr && base->GetFormType() == kFormTypeTREE) {
      task = new QueuedTree(reference, priority);
    } else if (IsCharacterBase(base)) {
      task = new QueuedCharacter(reference, priority);
    } else {
      task = new QueuedReference(reference, priority);
    }
    // Asked before anything is recorded: on false the new task is dropped with the table, the 3D
    // state and the cell's count untouched.
    if (!task->RequestFiles(reference)) {
      return;
    }
    m_queued.emplace(handle, task);
    reference->Set3DState(kQueued);
    // Only a loaded cell counts its queued references (another is reported).
    if (QRNObjectCELL* cell = reference->GetParentCell()) {
      if (cell->GetLoadedData() != nullptr) {
        cell->IncrementQueuedRefCount();
      } else {
        cell->CheckQueuedRefCountAllowed();
      }
    }
  }
  // Runs after the table lock is released, so neither queueing the parts nor a task run on the
  // spot below holds up other users of the table.
  task->QueueParts(reference);
  IOManager* manager = IOManager::GetSingleton();
  if (manager == nullptr || !manager->AddTask(task)) {
    // Without the I/O manager the task runs here and now.
    task->Run();
    task->PostProcess();
  }
}

QueuedReference* ModelLoader::FindQueuedTask(QRNObjectREFR* reference) {
  if (reference == nullptr || !reference->HasHandle()) {
    return nullptr;
  }
  QXReadLockHold scope(m_tableLock);
  auto found = m_queued.find(HandleOf(reference));
  // The result is a raw pointer that holds no reference of its own; once the lock is released,
  // removing the entry may free the task.
  return found != m_queued.end() ? static_cast<QueuedReference*>(found->second) : nullptr;
}

uint32_t ModelLoader::GetQueuedReferenceCount() {
  QXReadLockHold scope(m_tableLock);
  return uint32_t(m_queued.size());
}

void ModelLoader::LowerCellCounts(QueuedReference* task) {
  // Counterpart of the increment in QueueReference. Settle is asked first, even for a task without
  // a cell, and the count falls only when it answers true.
  if (task->Settle() && task->GetCell() != nullptr) {
    task->GetCell()->DecrementQueuedRefCount();
  }
}

// Either argument may be null. Without a reference only the given task is cancelled; without a
// task the table's entry is used. The handle's entries are dropped from all three tables, even
// when the given task is not the one stored there.
void ModelLoader::CancelReference(QRNObjectREFR* reference, QueuedReference* task) {
  // This reference keeps the task alive after its table entry is erased.
  NiPointer<QueuedReference> found(task);
  const uint32_t handle = reference != nullptr && reference->HasHandle() ? HandleOf(reference) : 0;
  if (handle != 0) {
    QXWriteLockHold scope(m_tableLock);
    auto entry = m_queued.find(handle);
    if (entry != m_queued.end()) {
      if (found == nullptr) {
        found = entry->second;
      }
      m_queued.erase(entry);
    }
    m_deferred.erase(handle);
  }
  if (handle != 0) {
    // Parts are cancelled even when no queued task is found for the reference, since this comes
    // before the early return below.
    NiPointer<IOTask> parts;
    {
      QXWriteLockHold scope(m_partsLock);
      auto entry = m_characterParts.find(handle);
      if (entry != m_characterParts.end()) {
        parts = entry->second;
        m_characterParts.erase(entry);
      }
    }
    if (IOManager* manager = IOManager::GetSingleton(); manager != nullptr && parts != nullptr) {
      manager->CancelTask(parts, nullptr);
    }
  }
  if (found == nullptr) {
    return;
  }
  found->Cancel();
  if (IOManager* manager = IOManager::GetSingleton()) {
    manager->CancelTask(found, nullptr);
  }
  LowerCellCounts(found);
  // Reached only when a task was found, so a reference with nothing queued keeps its 3D state.
  if (reference != nullptr) {
    reference->Set3DState(kCancelled);
  }
}

void ModelLoader::CancelCellReferences(QRNObjectCELL* cell) {
  if (cell == nullptr || cell->GetQueuedRefCount() <= 0) {
    return;
  }
  // The cell's tasks are first moved out of the table under the lock. CancelReference takes the
  // same lock and erases from the same map, so it cannot be called inside this loop.
  std::vector<NiPointer<QueuedReference>> taken;
  {
    QXWriteLockHold scope(m_tableLock);
    for (auto it = m_queued.begin(); it != m_queued.end();) {
      if (it->second->GetCell() == cell) {
        taken.push_back(it->second);
        it = m_queued.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Makes RemoveQueuedReference do nothing on this thread while the tasks are cancelled, as their
  // entries are already out. The flag is thread-local, so removals on other threads go on as
  // usual.
  t_removalAllowed = false;
  for (NiPointer<QueuedReference>& task : taken) {
    // The task is passed along as well, so it is still cancelled if its handle no longer leads to
    // a reference.
    QXHandleRefPointer<QRNObjectREFR> pointer = MakeReferencePointerFromConstHandle(task->GetHandle());
    CancelReference(pointer.Get(), task);
  }
  t_removalAllowed = true;
}

void ModelLoader::RemoveQueuedReference(uint32_t handle) {
  if (!t_removalAllowed) {
    return;
  }
  QXWriteLockHold scope(m_tableLock);
  m_queued.erase(handle);
}

void ModelLoader::QueueToThread(IOTask* task) { m_thread.Queue(task); }

bool ModelLoader::IsBusy() {
  if (GetQueuedReferenceCount() != 0 || GetAttachCount() != 0 || m_thread.GetQueuedCount() > 0 ||
      m_thread.GetBusyCount() > 0) {
    return true;
  }
  IOManager* manager = IOManager::GetSingleton();
  return manager != nullptr && (manager->GetQueuedCount() > 0 || manager->GetCompletedCount() > 0);
}

void ModelLoader::ReleaseUnusedModels(bool twoPasses) {
  QRNModelDB::ReleaseUnusedModels(twoPasses ? 2 : 1);
  m_releasePending = false;
}

bool ModelLoader::LoadModelFile(const char* path, NiPointer<NiAVObject>& out) {
  // Cleared first, so a failed load leaves null and not the caller's earlier model.
  out = nullptr;
  if (path == nullptr || path[0] == '\0') {
    return false;
  }
  QXStream stream;
  if (!stream.LoadFromFile(path) || stream.GetObjectCount() == 0) {
    return false;
  }
  NiObject* first = stream.GetObjectAt(0);
  // A file whose first object is not an NiAVObject counts as a failure. The smart pointer keeps
  // the model alive after the local stream is destroyed.
  out = first != nullptr ? first->IsAVObject() : nullptr;
  return out != nullptr;
}

void ModelLoader::CancelAll() {
  m_attachQueue.Clear();
  m_attachHead = nullptr;
  // Set directly, because the dropped tasks never reach the decrement in DrainAttachQueue.
  __atomic_store_n(&m_attachCount, 0u, __ATOMIC_SEQ_CST);
  std::vector<NiPointer<QueuedReference>> taken;
  {
    QXWriteLockHold scope(m_tableLock);
    for (auto& entry : m_queued) {
      taken.push_back(entry.second);
    }
    m_queued.clear();
    m_deferred.clear();
  }
  t_removalAllowed = false;
  for (NiPointer<QueuedReference>& task : taken) {
    QXHandleRefPointer<QRNObjectREFR> pointer = MakeReferencePointerFromConstHandle(task->GetHandle());
    CancelReference(pointer.Get(), task);
  }
  t_removalAllowed = true;
}

void ModelLoader::AfterPostProcessHook() {
  // The program entry makes the persistence manager before the model loader;
  // a test program may run a model loader without one.
  if (VLTDynamicPersistenceManager::HasSingleton()) VLTDynamicPersistenceManager::RequeueTasks();
}

// Sums four counts: 2 tasks waiting on the thread, 1 running, 4 references in the table and 1
// attach task give 8. A task both in the table and on the thread would count twice, so the sum
// shows whether work is left more than how many tasks there are.
int32_t ModelLoader::PendingCountHook() {
  ModelLoader* loader = GetSingletonOrNull();
  if (loader == nullptr) {
    return 0;
  }
  return loader->m_thread.GetQueuedCount() + loader->m_thread.GetBusyCount() +
         int32_t(loader->GetQueuedReferenceCount()) + int32_t(loader->GetAttachCount());
}

void ModelLoader::PauseHook() {
  if (ModelLoader* loader = GetSingletonOrNull()) {
    loader->m_thread.Pause();
  }
}

void ModelLoader::ResumeHook() {
  if (ModelLoader* loader = GetSingletonOrNull()) {
    // Mirrors the test in Pause, which takes no permit on the loader's own thread. Releasing one
    // here would let another thread's Pause succeed while a task is still running.
    if (!loader->m_thread.IsOwnThread()) {
      loader->m_thread.Resume();
    }
  }
}

bool ModelLoader::FrameStepHook() {
  ModelLoader* loader = GetSingletonOrNull();
  if (loader == nullptr) {
    return true;
  }
  // Both steps run before their results are combined; calling them inside the && would skip the
  // re-queue whenever attach work is left.
  const bool attached = loader->DrainAttachQueue(GetPerformanceCounter() + GetFrameStepBudget());
  const bool requeued = loader->RequeueDeferred();
  return attached && requeued;
}

// At 10,000 ticks per millisecond, for example, the short budget is 50,000 ticks. The result is a
// duration, which the caller adds to the current counter to get a deadline.
uint64_t ModelLoader::GetFrameStepBudget() {
  IOManager* manager = IOManager::GetSingleton();
  const double milliseconds = manager == nullptr || manager->GetWaitPriority() == IOManager::kNoWait ? 5.0 : 100000.0;
  return uint64_t(milliseconds * double(GetPerformanceTicksPerMillisecond()));
}

void ModelLoader::QueueAttach(AttachQueueTask* task) {
  if (task == nullptr) {
    return;
  }
  // Raised before the push, so the count is never lower than the number of tasks a drain can pop.
  __atomic_add_fetch(&m_attachCount, 1u, __ATOMIC_SEQ_CST);
  m_attachQueue.Push(task);
}

bool ModelLoader::DrainAttachQueue(uint64_t deadline) {
  // Lets one step run even if the deadline has already passed, so the queue advances on each call.
  bool first = true;
  while (first || GetPerformanceCounter() < deadline) {
    first = false;
    if (m_attachHead == nullptr) {
      QXTaskPtr next;
      if (!m_attachQueue.Pop(next)) {
        return true;
      }
      m_attachHead = static_cast<AttachQueueTask*>(static_cast<QXTask*>(next));
    }
    // The step may queue more work; the task stays in hand until it is done.
    NiPointer<AttachQueueTask> task = m_attachHead;
    // On false the task stays at the head and is stepped again, in this call or the next, before
    // later tasks get a turn.
    if (task->AttachStep(deadline)) {
      // The step itself may have changed the head, for instance through CancelAll, so only this
      // task is cleared from it.
      if (m_attachHead == task) {
        m_attachHead = nullptr;
      }
      __atomic_sub_fetch(&m_attachCount, 1u, __ATOMIC_SEQ_CST);
    }
  }
  return m_attachHead == nullptr && GetAttachCount() == 0;
}

void ModelLoader::DeferRequests(QueuedReference* task) {
  if (task == nullptr || task->GetHandle().IsNull()) {
    return;
  }
  QXWriteLockHold scope(m_tableLock);
  m_deferred[task->GetHandle().GetValue()] = task;
}

uint32_t ModelLoader::GetDeferredCount() {
  QXReadLockHold scope(m_tableLock);
  return uint32_t(m_deferred.size());
}

// Entries leave the map in no particular order. Each is erased before its task is started outside
// the lock, so a task that defers itself again during the start can take the lock and is picked up
// by a later pass.
bool ModelLoader::RequeueDeferred() {
  IOManager* manager = IOManager::GetSingleton();
  const float budget = manager == nullptr || manager->GetWaitPriority() == IOManager::kNoWait ? 5.0f : 100000.0f;
  const uint64_t start = GetPerformanceCounter();
  for (;;) {
    NiPointer<QueuedReference> task;
    {
      QXWriteLockHold scope(m_tableLock);
      if (m_deferred.empty()) {
        return true;
      }
      auto entry = m_deferred.begin();
      task = entry->second;
      m_deferred.erase(entry);
    }
    if (manager == nullptr || !manager->AddTask(task)) {
      task->Run();
      task->PostProcess();
    }
    // Checked after each task, so at least one is started per call: with a 5 ms budget and starts
    // of 2 ms each, the loop stops after the third, at 6 ms. The ticks are subtracted as integers
    // before the conversion to float, which could not hold large counter values exactly.
    if (float(GetPerformanceCounter() - start) * GetPerformanceMillisecondsPerTick() >= budget) {
      QXReadLockHold scope(m_tableLock);
      return m_deferred.empty();
    }
  }
}

void ModelLoader::SetCharacterPartsTask(uint32_t handle, IOTask* task) {
  QXWriteLockHold scope(m_partsLock);
  // A null task removes the entry, so the map never stores a null pointer.
  if (task == nullptr) {
    m_characterParts.erase(handle);
  } else {
    m_characterParts[handle] = task;
  }
}

IOTask* ModelLoader::FindCharacterPartsTask(uint32_t handle) {
  QXReadLockHold scope(m_partsLock);
  auto found = m_characterParts.find(handle);
  return found != m_characterParts.end() ? static_cast<IOTask*>(found->second) : nullptr;
}

void ModelLoader::RemoveCharacterPartsTask(uint32_t handle) {
  QXWriteLockHold scope(m_partsLock);
  m_characterParts.erase(handle);
}

bool IsReferenceQueued(const QRNObjectREFR* reference) {
  // Reads just the reference's state byte, without the table or its lock; null, loaded and
  // cancelled references give false.
  return reference != nullptr && reference->Get3DState() == ModelLoader::kQueued;
}
