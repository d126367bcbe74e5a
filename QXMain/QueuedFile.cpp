/*
 * Drives a group of file requests through a state machine that several threads may push at once.
 * QueueMe issues the requests and opens the wait, Finish reports that the task itself is done, and
 * a completing child calls its parent; all three end in Advance, which takes whatever steps are
 * now possible. Parent and child hold counted references to each other, a cycle that ReleaseParent
 * breaks on completion or cancellation. An owner that adds children over time calls BeginQueueing
 * first and QueueMe last.
 */
#include "QXMain/QueuedFile.h"

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXTSmallArray.h"
#include "QXMain/IOManager.h"
#include "QXMain/MessageHandler.h"

#include <cstring>

#define QX_QUEUED_FILES_FILE "QXMain\\QueuedFiles"

// Children are added by the owner while it builds the file; other threads
// only read the counts, so the number of children is kept in a word of its
// own next to the array.
struct QueuedFile::Children {
  int32_t m_finished = 0;
  int32_t m_count = 0;
  QXTSmallArray<QueuedFile*, 5 * sizeof(QueuedFile*)> m_files;  // each holds a reference
};

QueuedFile::QueuedFile(uint32_t priority, QueuedFile* parent) : IOTask(priority) {
  // Joining the parent also makes the parent's array hold a reference to this file, before the
  // constructor has returned.
  SetParent(parent);
  m_memoryContext = GetThreadMemoryContext();
  if (m_memoryContext == kMemoryContextDefault) {
    ReportWarning(WarningCategory::Memory, "Context has not been set up properly.");
  }
}

QueuedFile::~QueuedFile() {
  Children* children = __atomic_exchange_n(&m_children, nullptr, __ATOMIC_SEQ_CST);
  if (children != nullptr) {
    for (QueuedFile* child : children->m_files) child->DecRefCount();
    delete children;
  }
  ReleaseParent();
}

void QueuedFile::Run() {}

// A file whose requests arrived before its task ran is parked in kFileLoaded; this call takes it
// on to kFileComplete.
void QueuedFile::Finish() { Advance(); }

bool QueuedFile::IsIOTask() const { return true; }

bool QueuedFile::GetDescription(char* buffer, uint32_t size) { return IOTask::GetDescription(buffer, size); }

bool QueuedFile::RunInBackground() { return false; }

void QueuedFile::PostProcess() {}

void QueuedFile::AssignSequence() { AssignSequenceWithClass(kDefaultClass); }

void QueuedFile::QueueFiles() {}

void QueuedFile::OnFilesLoaded() {}

void QueuedFile::OnComplete() {}

uint32_t QueuedFile::GetChildCount() const {
  const Children* children = __atomic_load_n(&m_children, __ATOMIC_SEQ_CST);
  return children != nullptr ? static_cast<uint32_t>(__atomic_load_n(&children->m_count, __ATOMIC_SEQ_CST)) : 0;
}

uint32_t QueuedFile::GetFinishedChildCount() const {
  const Children* children = __atomic_load_n(&m_children, __ATOMIC_SEQ_CST);
  return children != nullptr ? static_cast<uint32_t>(__atomic_load_n(&children->m_finished, __ATOMIC_SEQ_CST)) : 0;
}

QueuedFile* QueuedFile::GetChild(uint32_t index) const {
  const Children* children = __atomic_load_n(&m_children, __ATOMIC_SEQ_CST);
  if (children == nullptr || index >= GetChildCount()) return nullptr;
  return children->m_files.GetData()[index];
}

void QueuedFile::SetParent(QueuedFile* parent) {
  QueuedFile* current = GetParent();
  if (parent != current) {
    // The new parent is counted before the old one is released, so the pointer never names an
    // uncounted parent.
    if (parent != nullptr) parent->IncRefCount();
    __atomic_store_n(&m_parent, parent, __ATOMIC_SEQ_CST);
    if (current != nullptr) current->DecRefCount();
  }
  if (parent != nullptr) parent->AddChild(this);
}

void QueuedFile::AddChild(QueuedFile* child) {
  Children* children = __atomic_load_n(&m_children, __ATOMIC_SEQ_CST);
  if (children == nullptr) {
    children = new Children();
    __atomic_store_n(&m_children, children, __ATOMIC_SEQ_CST);
  }
  child->IncRefCount();
  children->m_files.Add(child);
  // The count is raised after the entry is stored, so an index below the count refers to a filled
  // slot.
  __atomic_add_fetch(&children->m_count, 1, __ATOMIC_SEQ_CST);
}

void QueuedFile::ReleaseParent() {
  QueuedFile* parent = __atomic_exchange_n(&m_parent, nullptr, __ATOMIC_SEQ_CST);
  if (parent != nullptr) parent->DecRefCount();
}

void QueuedFile::BeginQueueing() {
  // In kFileQueueing Advance does nothing, so a child that completes early cannot carry the file
  // out of kFileNew to kFileLoaded while the owner is still adding requests.
  if (!CompareExchangeFileState(kFileNew, kFileQueueing)) {
    ReportAssertionFailure(QX_QUEUED_FILES_FILE, 91, "Begining queuing in state where that is not allowed");
  }
}

void QueuedFile::QueueMe() {
  if (!CompareExchangeFileState(kFileNew, kFileQueueStep) && !CompareExchangeFileState(kFileQueueing, kFileQueueStep)) {
    ReportAssertionFailure(QX_QUEUED_FILES_FILE, 126, "Calling QueueMe in a state where it is not allowed.");
    return;
  }
  QueueFiles();
  if (GetFileState() != kFileQueueStep) {
    ReportAssertionFailure(QX_QUEUED_FILES_FILE, 135, "Invalid state change by child class");
  }
  SetFileState(kFileQueued);
  // Children that completed during QueueFiles found state 2 and returned without effect. If they
  // were the last ones, no later call would come, so the file is pushed on here.
  Advance();
}

void QueuedFile::Dispatch() { OnFilesLoaded(); }

void QueuedFile::Advance() {
  int32_t state = GetFileState();
  for (;;) {
    // Checked again on every turn, because OnFilesLoaded may add children and the file then has to
    // wait for those too. With 3 children and 2 finished it returns; the third child's completion
    // calls Advance again.
    const Children* children = __atomic_load_n(&m_children, __ATOMIC_SEQ_CST);
    if (children != nullptr &&
        __atomic_load_n(&children->m_finished, __ATOMIC_SEQ_CST) != __atomic_load_n(&children->m_count, __ATOMIC_SEQ_CST)) {
      return;
    }
    switch (state) {
      // A file that was never queued has no requests to wait for, so it passes to loaded without
      // running OnFilesLoaded.
      case kFileNew:
        if (!CompareExchangeFileState(kFileNew, kFileLoaded)) return;
        state = kFileLoaded;
        continue;
      case kFileQueued:
        // Of several threads arriving here, the one that wins the exchange runs Dispatch; the
        // others leave.
        if (!CompareExchangeFileState(kFileQueued, kFileLoadedStep)) return;
        Dispatch();
        if (GetFileState() != kFileLoadedStep) {
          ReportAssertionFailure(QX_QUEUED_FILES_FILE, 214, "Invalid state change in child class");
        }
        SetFileState(kFileLoaded);
        state = kFileLoaded;
        continue;
      case kFileLoaded: {
        if (GetState() < kStateFinishing) return;  // its Finish has not begun
        if (!CompareExchangeFileState(kFileLoaded, kFileComplete)) return;
        OnComplete();
        QueuedFile* parent = GetParent();
        if (parent != nullptr) {
          // ReleaseParent drops this file's reference to the parent, and the parent's Advance may
          // lead to this file being released, so both are held until the block ends.
          NiPointer<QueuedFile> self(this);
          NiPointer<QueuedFile> hold(parent);
          ReleaseParent();
          Children* parentChildren = __atomic_load_n(&parent->m_children, __ATOMIC_SEQ_CST);
          // Must come before the parent's Advance, which would otherwise still count this child as
          // missing and return.
          if (parentChildren != nullptr) __atomic_add_fetch(&parentChildren->m_finished, 1, __ATOMIC_SEQ_CST);
          parent->Advance();
        }
        return;
      }
      default:
        return;
    }
  }
}

bool QueuedFile::ChangePriority(uint32_t priority) {
  const uint32_t count = GetChildCount();
  for (uint32_t i = 0; i < count; ++i) GetChild(i)->ChangePriority(priority);
  IOManager* manager = IOManager::GetSingleton();
  if (manager == nullptr) return IOTask::ChangePriority(priority);
  return manager->ChangeTaskPriority(this, priority);
}

void QueuedFile::OnCancel(int32_t previousState, QXTask* cancellingTask) {
  // Letting go of the parent may drop the last outside reference to this file, so it is held for
  // the rest of the method.
  NiPointer<QueuedFile> self(this);
  QueuedFile* parent = GetParent();
  if (cancellingTask == nullptr || cancellingTask == parent) ReleaseParent();
  IOManager* manager = IOManager::GetSingleton();
  if (GetParent() != nullptr) {
    // Cancelled by some other task while the parent still wants it.
    if (previousState == kStateQueued) {
      SetState(kStateNew);
      if (manager != nullptr) manager->AddTask(this);
    } else {
      // Restores the earlier state only if it is still cancelled, so a change made meanwhile by
      // another thread is kept.
      CompareExchangeState(kStateCancelled, previousState);
    }
    return;
  }
  if (manager == nullptr) return;
  const uint32_t count = GetChildCount();
  // Naming this file as the canceller makes a child see its parent in cancellingTask, and so let
  // go instead of undoing the cancellation.
  for (uint32_t i = 0; i < count; ++i) manager->CancelTask(GetChild(i), this);
}
