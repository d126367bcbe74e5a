/*
 * Takes a collection from queued to finished along two competing paths. QueueFiles either finishes
 * at once when nothing is pending, or hands the object to both the post-flush queue and the I/O
 * manager. OnFilesLoaded and ProcessPostFlush then each try to move the task state on from new or
 * queued, and the one whose exchange succeeds carries the completion.
 */
#include "QXMain/QXQueuedResourceCollection.h"

#include "QXMain/IOManager.h"

#include <cstring>

QXQueuedResourceCollectionBase::QXQueuedResourceCollectionBase(uint32_t priority, QueuedFile* parent)
    : QueuedFile(priority, parent) {
  BeginQueueing();
}

bool QXQueuedResourceCollectionBase::GetDescription(char* buffer, uint32_t size) {
  if (buffer != nullptr && size > 0) {
    std::strncpy(buffer, "Queued resource collection", size - 1);
    buffer[size - 1] = '\0';
  }
  return true;
}

void QXQueuedResourceCollectionBase::OnCancelled() {}

void QXQueuedResourceCollectionBase::OnCollectionComplete() {}

void QXQueuedResourceCollectionBase::BeforeQueue() {}

void QXQueuedResourceCollectionBase::OnLoadFailed(const char*) {}

void QXQueuedResourceCollectionBase::LeaveMap() {
  IOManager* manager = IOManager::GetSingleton();
  if (manager != nullptr) manager->RemoveTask(this);
  SetInMap(false);
}

void QXQueuedResourceCollectionBase::QueueFiles() {
  BeforeQueue();
  if (GetPending() == 0) {
    // Everything was there at once: the following Advance completes it.
    SetState(kStateFinished);
    return;
  }
  IncRefCount();  // held by the post-flush queue until its Finish
  QueueNotify();
  IOManager* manager = IOManager::GetSingleton();
  if (manager != nullptr) manager->AddTask(this);
}

void QXQueuedResourceCollectionBase::OnFilesLoaded() {
  if (GetPending() != 0) return;
  const int32_t state = GetState();
  if ((state == kStateNew || state == kStateQueued) && CompareExchangeState(state, kStateFinishing)) {
    SetInMap(state == kStateQueued);
  }
}

void QXQueuedResourceCollectionBase::OnComplete() {
  OnCollectionComplete();
  if (IsInMap()) LeaveMap();
}

bool QXQueuedResourceCollectionBase::ProcessPostFlush() {
  if (GetFileState() == kFileQueueing) return false;
  const int32_t state = GetState();
  if (state != kStateNew && state != kStateQueued) return false;
  // Claiming the running state keeps OnFilesLoaded out while the requests are counted. If some are
  // still queued, the old state is put back and true keeps the item in the queue for another try.
  if (!CompareExchangeState(state, kStateRunning)) return false;
  if (CountPending() != 0) {
    SetState(state);
    return true;
  }
  SetPending(0);
  SetState(kStateFinishing);
  // Set before Advance, so that a collection claimed while it was queued as a task is also taken
  // out of the manager's map.
  SetInMap(state == kStateQueued);
  Advance();
  if (IsInMap()) LeaveMap();
  SetState(kStateFinished);
  return false;
}

void QXQueuedResourceCollectionBase::FinishPostFlush() { DecRefCount(); }

void QXQueuedResourceCollectionBase::OnCancel(int32_t previousState, QXTask* cancellingTask) {
  if (!TryLock()) return;
  // Holds a reference so that the object outlives whatever references the calls below drop.
  NiPointer<QXQueuedResourceCollectionBase> self(this);
  QueuedFile::OnCancel(previousState, cancellingTask);
  ReleaseRequests();
  OnCancelled();
  Cancel();
}
