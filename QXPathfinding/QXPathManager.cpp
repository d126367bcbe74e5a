/*
 * Builds paths for requests, either at once on the caller's thread or as tasklets in a group, and
 * keeps a record of each actor's latest request. A background request goes from BuildPath through
 * SubmitTasklet into the deferred list or, by QueueTasklet, into a map keyed by request. A running
 * tasklet asks for ray casts through AskTasklet; Update answers them, wakes the tasklet and
 * finally removes and deletes those that have posted a message. The map has a read-write lock,
 * while the deferred list, messages, records and run counts have spin locks. Where they nest, the
 * processing lock is taken first, then the message lock, then the record lock.
 */
#include "QXPathfinding/QXPathManager.h"

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXReadWriteLock.h"
#include "QXCore/QXTaskletManager.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"
#include "QXPathfinding/MovementManager.h"
#include "QXPathfinding/QXPathManagerAccess.h"
#include "QXPathfinding/QXPathManagerMailbox.h"
#include "QXPathfinding/QXPathfindingSettings.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXPathingCell.h"
#include "QXPathfinding/QXPathingRequest.h"
#include "QXPathfinding/QXPathingSolution.h"

#define QX_PATH_MANAGER_FILE "QXPathfinding\\QXPathManager"

namespace {

// The solution posted for a request that could not be queued.
QXTSmartPointer<QXPathingSolution> NoPathSolution() {
  const MovementManager* movement = MovementManager::GetSingletonOrNull();
  if (movement != nullptr) return movement->GetEmptySolution();
  return QXTSmartPointer<QXPathingSolution>(QXPathingSolution::Create());
}

}  // namespace

// Without a group QueueTasklet refuses its tasklets; paths built on the caller's thread don't need
// one.
QXPathManager::QXPathManager() {
  QXTaskletManager* tasklets = QXTaskletManager::GetSingleton();
  if (tasklets != nullptr && tasklets->CreateTaskletGroup(&m_group)) tasklets->BeginTaskletGroup(m_group);
}

QXPathManager::~QXPathManager() {
  // Comes before the group is destroyed, so that BeginTaskletRun lets no further run start during
  // the teardown.
  SetShuttingDown(true, true);
  if (m_group != nullptr) QXTaskletManager::GetSingleton()->DestroyTaskletGroup(&m_group, true);
  {
    QXSpinLockGuard guard(&m_recordLock);
    m_records.Clear(true);
  }
  // Deferred tasklets have not been put in the map, so they are deleted here and not by the loop
  // below.
  for (uint32_t i = 0; i < m_deferred.GetSize(); ++i) delete m_deferred[i];
  m_deferred.Clear(true);
  // The pointers are copied out so that the deletions happen with the map lock released: a
  // deletion can wait for a run, and a run may need that lock in AskTasklet.
  QXTArray<QXPathManagerTasklet*> remaining;
  {
    QXWriteLockHold guard(m_mapLock);
    for (auto it = m_tasklets.Begin(); !it.IsEnd(); it.Next()) remaining.Add(*it.GetValue());
  }
  // A tasklet in the map may also have a message waiting: each goes once.
  for (uint32_t i = 0; i < remaining.GetSize(); ++i) delete remaining[i];
  m_messages.Clear(true);
}

// Both values change under one lock, so BeginTaskletRun reads them as a matching pair.
void QXPathManager::SetShuttingDown(bool shuttingDown, bool failAtOnce) {
  QXSpinLockGuard guard(&m_countLock);
  m_shuttingDown = shuttingDown ? 1 : 0;
  m_failAtOnce = failAtOnce;
}

// Fills failAtOnce in both cases, but counts the run only when it returns true. Each true result
// needs one EndTaskletRun.
bool QXPathManager::BeginTaskletRun(bool& failAtOnce) {
  QXSpinLockGuard guard(&m_countLock);
  failAtOnce = m_failAtOnce;
  if (m_shuttingDown != 0) return false;
  ++m_activeTasklets;
  return true;
}

void QXPathManager::EndTaskletRun() {
  QXSpinLockGuard guard(&m_countLock);
  if (m_activeTasklets == 0) {
    ReportAssertionFailure(QX_PATH_MANAGER_FILE, __LINE__, "Incorrect path manager task count");
    return;
  }
  --m_activeTasklets;
}

// In the background case the result says whether the request was accepted. On the caller's thread
// it is true once the build has run, even if no path was found; the mailbox and the record tell
// success from failure.
bool QXPathManager::BuildPath(const QXTSmartPointer<QXPathingRequest>& request,
                              const QXTSmartPointer<QXPathManagerMailbox>& mailbox, bool backgroundAllowed) {
  MemoryContextTracker scope(kMemoryContext, true, QX_PATH_MANAGER_FILE, __LINE__);
  if (!request) return false;
  if (QXPathfindingSettings::DisableUnloadedPaths().GetBool()) {
    const QXPathingCell* start = request.Get()->m_start.m_location.m_cell.Get();
    const QXPathingCell* goal = request.Get()->m_goal.m_location.m_cell.Get();
    // With the setting on, a start cell is required, and it passes if it is loaded, if the goal
    // cell is loaded, or if both ends share one cell, loaded or not.
    const bool loaded =
        start != nullptr && (start->IsLoaded() || (goal != nullptr && goal->IsLoaded()) || start == goal);
    if (!loaded) {
      RecordRequest(request, kRefused);
      return false;
    }
  }
  if (QXPathfindingSettings::BackgroundPathing().GetBool() && backgroundAllowed &&
      !QXPathManagerAccess::Get().IsSynchronousOnly()) {
    const bool submitted = SubmitTasklet(request, mailbox);
    // A refused request still gets an answer, so that a caller waiting on the mailbox isn't left
    // without one. The mailbox is tested because its absence is itself a reason for refusal.
    if (!submitted && mailbox) mailbox.Get()->PostResult({QXPathManagerMailbox::kFailure, NoPathSolution()});
    return submitted;
  }
  RecordRequest(request, kSubmitted);
  QXTSmartPointer<QXPathingSolution> solution(QXPathingSolution::Create());
  const bool built = QXPathing::BuildPath(request, solution);
  if (mailbox) {
    mailbox.Get()->PostResult({built ? QXPathManagerMailbox::kSuccess : QXPathManagerMailbox::kFailure, solution});
  }
  SetRecordResult(request.Get(), solution, built);
  return true;
}

bool QXPathManager::SubmitTasklet(const QXTSmartPointer<QXPathingRequest>& request,
                                  const QXTSmartPointer<QXPathManagerMailbox>& mailbox) {
  if (!mailbox) {
    ReportAssertionFailure(QX_PATH_MANAGER_FILE, __LINE__, "No message passed in to BuildPath()");
    RecordRequest(request, kRefused);
    return false;
  }
  const uint16_t flags = request.Get()->m_pathFlags;
  // Deferred requests skip the queue limit and the duplicate test here; Update makes the duplicate
  // test when it queues them.
  if ((flags & QXPathingRequest::kDeferred) != 0) {
    auto* tasklet = new QXPathManagerTasklet(*this, request, mailbox);
    RecordRequest(request, kDeferred);
    QXSpinLockGuard guard(&m_processingLock);
    m_deferred.Add(tasklet);
    return true;
  }
  RecordRequest(request, kSubmitted);
  const int32_t limit = QXPathfindingSettings::MaxQueuedPathingRequests().GetInt();
  // Counts tasklets in the map, not deferred ones: with a limit of 20, a request arriving at 19 is
  // taken and one arriving at 20 is refused. Both sides are widened to 64 bits so that the
  // unsigned count and the signed limit compare correctly.
  if (int64_t(GetRequestsInFlight()) >= int64_t(limit) && (flags & QXPathingRequest::kNoQueueLimit) == 0) {
    SetRecordState(request.Get(), kRefused);
    return false;
  }
  auto* tasklet = new QXPathManagerTasklet(*this, request, mailbox);
  // The earlier submission may be finished with only its message left to handle. Processing the
  // messages removes it from the map, and only a request still found there afterwards is a true
  // duplicate.
  if (IsInFlight(request.Get())) {
    bool still;
    {
      QXSpinLockGuard guard(&m_processingLock);
      ProcessMessagesLocked();
      still = IsInFlight(request.Get());
    }
    if (still) {
      ReportWarning(WarningCategory::Pathfinding,
                    "Request %08x from Actor %08x was submitted to path manager twice without the waiting for the "
                    "first submission to complete. Failing the second request submission.",
                    uint32_t(reinterpret_cast<uintptr_t>(request.Get())), request.Get()->m_actorID);
      delete tasklet;
      SetRecordState(request.Get(), kRefused);
      return false;
    }
  }
  if (!QueueTasklet(tasklet)) {
    SetRecordState(request.Get(), kRefused);
    return false;
  }
  return true;
}

// Takes over the tasklet: on failure it is removed from the map and deleted, so the caller must
// not touch it after a false result.
bool QXPathManager::QueueTasklet(QXPathManagerTasklet* tasklet) {
  QXPathingRequest* key = tasklet->GetRequest().Get();
  {
    QXWriteLockHold guard(m_mapLock);
    // The map entry must exist before the tasklet is handed over, because a worker may start at
    // once and AskTasklet finds it by its request.
    m_tasklets.Insert(key, tasklet);
  }
  QXTasklet handle(tasklet);
  QXTaskletManager* tasklets = QXTaskletManager::GetSingleton();
  if (m_group != nullptr && tasklets != nullptr && tasklets->AddTasklet(m_group, &handle, false)) return true;
  {
    QXWriteLockHold guard(m_mapLock);
    m_tasklets.Remove(key);
  }
  delete tasklet;
  return false;
}

bool QXPathManager::IsInFlight(QXPathingRequest* request) const { return FindTasklet(request) != nullptr; }

// The lock is released on return, so a caller that wants to use the pointer must itself make sure
// the tasklet isn't removed meanwhile. IsInFlight only compares it with null.
QXPathManagerTasklet* QXPathManager::FindTasklet(QXPathingRequest* request) const {
  QXReadLockHold guard(m_mapLock);
  QXPathManagerTasklet* tasklet = nullptr;
  return m_tasklets.Lookup(request, tasklet) ? tasklet : nullptr;
}

uint32_t QXPathManager::GetRequestsInFlight() const {
  QXReadLockHold guard(m_mapLock);
  return m_tasklets.GetCount();
}

uint32_t QXPathManager::GetDeferredCount() const {
  QXSpinLockGuard guard(&m_processingLock);
  return m_deferred.GetSize();
}

int QXPathManager::AskTasklet(const QXTSmartPointer<QXPathingRequest>& request,
                              const QXPathingGroundCheckTask& asked, LocationList& out) {
  MemoryContextTracker scope(kMemoryContext, true, QX_PATH_MANAGER_FILE, __LINE__);
  // Held through the call below: removal from the map needs the write lock, so the tasklet can't
  // be removed and deleted while it takes the question.
  QXReadLockHold guard(m_mapLock);
  QXPathManagerTasklet* tasklet = nullptr;
  if (!request || !m_tasklets.Lookup(request.Get(), tasklet)) return QXPathManagerTasklet::kFailed;
  return tasklet->AskSubRequest(asked, out);
}

int QXPathManager::RequestSubPath(const QXTSmartPointer<QXPathingRequest>& request, const QXPathingLocation& start,
                                  const QXPathingLocation& goal, LocationList& out) {
  QXPathingGroundCheckTask asked;
  asked.mode = QXPathingGroundCheckTask::kBetween;
  asked.first = start;
  asked.second = goal;
  return AskTasklet(request, asked, out);
}

int QXPathManager::RequestSubPathToGoals(const QXTSmartPointer<QXPathingRequest>& request,
                                         const EdgeRecordArray& candidates, const QXPathingLocation& goal,
                                         LocationList& out, bool startSide) {
  QXPathingGroundCheckTask asked;
  asked.mode = startSide ? QXPathingGroundCheckTask::kStartSide : QXPathingGroundCheckTask::kGoalSide;
  // Despite the parameter's name, this is the location beside the navmesh on either side; with
  // startSide set it is the segment's start.
  asked.second = goal;
  asked.candidates = candidates;
  return AskTasklet(request, asked, out);
}

// Only queues the message; the record, the map and the tasklet itself are dealt with later by
// ProcessMessagesLocked.
void QXPathManager::PostMessage(uint32_t type, QXPathManagerTasklet* tasklet) {
  QXSpinLockGuard guard(&m_messageLock);
  m_messages.Add(Message{type, tasklet});
}

// For callers that already hold m_processingLock. A wrong owner is reported, but the messages are
// processed all the same.
void QXPathManager::ProcessMessages() {
  if (m_processingLock.GetOwner() != uint32_t(QXCurrentThreadId())) {
    ReportAssertionFailure(QX_PATH_MANAGER_FILE, __LINE__, "We should have the spinlock locked for this");
  }
  ProcessMessagesLocked();
}

// Works in three steps, each with its own locking: results are recorded under the message lock,
// entries leave the map under its write lock, and the tasklets are deleted with both released.
// Deleting inside the map lock could block a worker that needs it to end its run.
void QXPathManager::ProcessMessagesLocked() {
  MemoryContextTracker scope(kMemoryContext, true, QX_PATH_MANAGER_FILE, __LINE__);
  QXTArray<QXPathManagerTasklet*> done;
  {
    QXSpinLockGuard guard(&m_messageLock);
    for (uint32_t i = 0; i < m_messages.GetSize(); ++i) {
      const Message& message = m_messages[i];
      if (message.type > kMessageFailure) {
        ReportAssertionFailure(QX_PATH_MANAGER_FILE, __LINE__, "QXPathManager - Unknown message type");
        continue;
      }
      if (message.tasklet == nullptr) {
        ReportAssertionFailure(QX_PATH_MANAGER_FILE, __LINE__,
                               "QXPathManager - NULL Tasklet pointer in message, TaskletMap will most likely leak");
        continue;
      }
      // Must come before the deletion, as the request and the solution are read from the tasklet.
      SetRecordResult(message.tasklet->GetRequest().Get(), message.tasklet->GetSolution(),
                      message.type == kMessageSuccess);
      done.Add(message.tasklet);
    }
    m_messages.Clear(false);
  }
  if (done.IsEmpty()) return;
  {
    QXWriteLockHold guard(m_mapLock);
    for (uint32_t i = 0; i < done.GetSize(); ++i) m_tasklets.Remove(done[i]->GetRequest().Get());
  }
  // Each waits for its run to end.
  for (uint32_t i = 0; i < done.GetSize(); ++i) delete done[i];
}

// The order lets one call do as much as possible: deferred requests are queued, waiting questions
// answered, the tasklets with answers woken, and finished ones removed last.
void QXPathManager::Update() {
  MemoryContextTracker scope(kMemoryContext, true, QX_PATH_MANAGER_FILE, __LINE__);
  QXSpinLockGuard processing(&m_processingLock);
  // The loop works on a copy because requests still in flight are put back into m_deferred on the
  // way.
  QXTArray<QXPathManagerTasklet*> deferred = m_deferred;
  m_deferred.Clear(false);
  for (uint32_t i = 0; i < deferred.GetSize(); ++i) {
    QXPathManagerTasklet* tasklet = deferred[i];
    // This reference keeps the request alive for the SetRecordState after QueueTasklet, which
    // deletes the tasklet when it fails.
    const QXTSmartPointer<QXPathingRequest> request = tasklet->GetRequest();
    if (IsInFlight(request.Get())) {
      // The same request is still being built: it waits for the next update.
      m_deferred.Add(tasklet);
      continue;
    }
    SetRecordState(request.Get(), kSubmitted);
    if (!QueueTasklet(tasklet)) SetRecordState(request.Get(), kRefused);
  }
  // Collected first and served after the map lock is released, so the lock isn't held during the
  // answers.
  QXTArray<QXPathManagerTasklet*> waiting;
  {
    QXReadLockHold guard(m_mapLock);
    for (auto it = m_tasklets.Begin(); !it.IsEnd(); it.Next()) {
      if ((*it.GetValue())->HasNewSubRequests()) waiting.Add(*it.GetValue());
    }
  }
  // Only this thread removes tasklets from the map, so they stay alive here.
  for (uint32_t i = 0; i < waiting.GetSize(); ++i) waiting[i]->ServeSubRequests();
  WakeAnsweredTasklets();
  ProcessMessagesLocked();
}

void QXPathManager::WakeAnsweredTasklets() {
  QXTArray<QXPathManagerTasklet*> ready;
  {
    QXReadLockHold guard(m_mapLock);
    for (auto it = m_tasklets.Begin(); !it.IsEnd(); it.Next()) {
      if ((*it.GetValue())->IsReadyToWake()) ready.Add(*it.GetValue());
    }
  }
  QXTaskletManager* tasklets = QXTaskletManager::GetSingleton();
  for (uint32_t i = 0; i < ready.GetSize(); ++i) {
    QXPathManagerTasklet* tasklet = ready[i];
    // The waiting state is taken before the tasklet is handed over, since a worker may start on it
    // at once. If it is refused, the state is put back so that a later call finds it again.
    if (!tasklet->TakeWaiting()) continue;
    QXTasklet handle(tasklet);
    // A worker still letting go of its last run refuses it: the next update tries again.
    if (m_group == nullptr || tasklets == nullptr || !tasklets->AddTasklet(m_group, &handle, false)) {
      tasklet->SetWaiting();
    }
  }
}

// The caller must hold m_recordLock and keep it while using the pointer, because adding or
// removing records can move them.
QXPathManager::RequestRecord* QXPathManager::FindRecord(const QXPathingRequest* request) {
  for (uint32_t i = 0; i < m_records.GetSize(); ++i) {
    if (m_records[i].request.Get() == request) return &m_records[i];
  }
  return nullptr;
}

// Keeps one record per actor: the old one is removed and its count carried over, so an actor's
// third request is stored with count 3. The loop can stop at the first match for the same reason.
void QXPathManager::RecordRequest(const QXTSmartPointer<QXPathingRequest>& request, int32_t state) {
  QXSpinLockGuard guard(&m_recordLock);
  uint32_t count = 0;
  for (uint32_t i = 0; i < m_records.GetSize(); ++i) {
    if (m_records[i].request && m_records[i].request.Get()->m_actorID == request.Get()->m_actorID) {
      count = m_records[i].count;
      m_records.RemoveRange(i, 1);
      break;
    }
  }
  RequestRecord record;
  record.request = request;
  record.count = count + 1;
  record.stamp = GetTickCount();
  record.state = state;
  m_records.Add(record);
}

void QXPathManager::SetRecordState(const QXPathingRequest* request, int32_t state) {
  QXSpinLockGuard guard(&m_recordLock);
  RequestRecord* record = FindRecord(request);
  if (record != nullptr) record->state = state;
}

void QXPathManager::SetRecordResult(const QXPathingRequest* request, const QXTSmartPointer<QXPathingSolution>& solution,
                                    bool success) {
  QXSpinLockGuard guard(&m_recordLock);
  RequestRecord* record = FindRecord(request);
  // The search goes by request, not by actor. If the actor has since made a different request, the
  // old record is gone and this late result is dropped.
  if (record == nullptr) return;
  record->solution = solution;
  record->state = success ? kSucceeded : kFailed;
}

// Leaves state unchanged when the actor has no record, so the return value must be tested first.
bool QXPathManager::GetRecordState(uint32_t actorID, int32_t& state) const {
  QXSpinLockGuard guard(&m_recordLock);
  for (uint32_t i = 0; i < m_records.GetSize(); ++i) {
    if (m_records[i].request && m_records[i].request.Get()->m_actorID == actorID) {
      state = m_records[i].state;
      return true;
    }
  }
  return false;
}
