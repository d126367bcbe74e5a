/*
 * Builds one path request on a worker and delivers the outcome twice, to the requester's mailbox
 * and then to the manager as a message. Ground checks that the build asks for through
 * AskSubRequest are recorded as sub-requests, and the attempt that met an unanswered one is
 * dropped while the tasklet waits. ServeSubRequests fills in the answers, after which a later run
 * builds the path again from the start and finds them. The two sides share the sub-request list
 * under m_subRequestLock.
 */
#include "QXPathfinding/QXPathManagerTasklet.h"

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXPathfinding/QXPathBuilder.h"
#include "QXPathfinding/QXPathManager.h"
#include "QXPathfinding/QXPathManagerMailbox.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXPathingRequest.h"
#include "QXPathfinding/QXPathingSolution.h"

#define QX_PATH_MANAGER_TASKLET_FILE "QXPathfinding\\QXPathManager"

QXPathManagerTasklet::QXPathManagerTasklet(QXPathManager& manager, const QXTSmartPointer<QXPathingRequest>& request,
                                           const QXTSmartPointer<QXPathManagerMailbox>& mailbox)
    : m_manager(manager), m_request(request), m_mailbox(mailbox) {}

QXPathManagerTasklet::~QXPathManagerTasklet() {
  // Wait for a queued run to finish before anything it uses goes.
  m_queueLock.Lock();
  m_queueLock.Unlock();
  for (uint32_t i = 0; i < m_subRequests.GetSize(); ++i) delete m_subRequests[i];
  m_subRequests.Clear(true);
  m_mailbox.Release();
  m_solution.Release();
  m_request.Release();
}

bool QXPathManagerTasklet::HasPendingSubRequest() {
  QXSpinLockGuard guard(&m_subRequestLock);
  for (uint32_t i = 0; i < m_subRequests.GetSize(); ++i) {
    if (m_subRequests[i]->state == kPending) return true;
  }
  return false;
}

void QXPathManagerTasklet::Run() {
  MemoryContextTracker scope(QXPathBuilder::kMemoryContext, true, QX_PATH_MANAGER_TASKLET_FILE, __LINE__);
  // Each run decides anew whether it runs again.
  SetDeferred(false);
  m_askedPending = false;
  bool failAtOnce = false;
  if (!m_manager.BeginTaskletRun(failAtOnce)) {
    if (failAtOnce) {
      // The mailbox is filled before the message goes out, because processing the message destroys
      // the tasklet. The solution is null if no run has built yet, otherwise the one left by a
      // dropped attempt.
      m_mailbox.Get()->PostResult({QXPathManagerMailbox::kFailure, m_solution});
      m_manager.PostMessage(QXPathManager::kMessageFailure, this);
    } else {
      SetDeferred(true);
    }
    return;
  }
  if (HasPendingSubRequest()) {
    WaitForSubRequests();
  } else {
    // A fresh solution for each attempt, so nothing from a dropped one carries over.
    m_solution = QXTSmartPointer<QXPathingSolution>(QXPathingSolution::Create());
    const bool built = QXPathing::BuildPath(m_request, m_solution);
    // m_askedPending still counts when the answer arrived during the build: this attempt went on
    // without it, so its result must not be posted.
    if (!m_askedPending && !HasNewSubRequests()) {
      const uint32_t status = built ? QXPathManagerMailbox::kSuccess : QXPathManagerMailbox::kFailure;
      m_mailbox.Get()->PostResult({int32_t(status), m_solution});
      m_manager.PostMessage(status, this);
    } else {
      WaitForSubRequests();
    }
  }
  m_manager.EndTaskletRun();
}

int QXPathManagerTasklet::AskSubRequest(const QXPathingGroundCheckTask& asked, LocationList& out) {
  QXSpinLockGuard guard(&m_subRequestLock);
  for (uint32_t i = 0; i < m_subRequests.GetSize(); ++i) {
    const SubRequest& known = *m_subRequests[i];
    if (known.record.mode != asked.mode) continue;
    // Only kBetween compares both locations; other modes match on the second alone. With the 0.1
    // tolerance, a repeat asked 0.05 away reuses the record, while one 0.2 away adds another.
    if (asked.mode == QXPathingGroundCheckTask::kBetween &&
        !known.record.first.IsWithinDistance(asked.first, kMatchDistance)) {
      continue;
    }
    if (!known.record.second.IsWithinDistance(asked.second, kMatchDistance)) continue;
    if (known.state == kPending) {
      m_askedPending = true;
      return kPending;
    }
    // A failure is final: only pending records are served, so later runs get the same reply.
    if (known.state != kAnswered) return kFailed;
    for (uint32_t k = 0; k < known.answer.GetSize(); ++k) out.Add(known.answer[k]);
    return kAnswered;
  }
  auto* added = new SubRequest;
  added->record = asked;
  added->record.request = m_request;
  m_subRequests.Add(added);
  // Set while the lock is held, so the serving side either collects this record or leaves the flag
  // raised for its next pass.
  m_newSubRequests.store(true, std::memory_order_release);
  m_askedPending = true;
  return kPending;
}

void QXPathManagerTasklet::WaitForSubRequests() {
  // Not queued again: the run ends, the worker lets the tasklet go, and the
  // path manager's update queues it once its sub-requests are answered.
  SetDeferred(false);
  m_waiting.store(true, std::memory_order_release);
}

bool QXPathManagerTasklet::IsReadyToWake() {
  return m_waiting.load(std::memory_order_acquire) && !HasNewSubRequests() && !HasPendingSubRequest();
}

void QXPathManagerTasklet::ServeSubRequests() {
  // The searches run outside the lock; only this thread answers them.
  QXTArray<SubRequest*> pending;
  {
    QXSpinLockGuard guard(&m_subRequestLock);
    // Taken up now: a sub-request asked later sets the flag again.
    m_newSubRequests.store(false, std::memory_order_release);
    for (uint32_t i = 0; i < m_subRequests.GetSize(); ++i) {
      // Each record is its own allocation, freed only by the destructor, so these pointers stay
      // valid if the list grows meanwhile.
      if (m_subRequests[i]->state == kPending) pending.Add(m_subRequests[i]);
    }
  }
  for (uint32_t i = 0; i < pending.GetSize(); ++i) {
    SubRequest& sub = *pending[i];
    QXTArray<QXPathingLocation> answer;
    const int code = QXPathingGroundCheck::Check(sub.record, true, answer);
    QXSpinLockGuard guard(&m_subRequestLock);
    // Answer and state change under one lock, so AskSubRequest can't see kAnswered with an
    // incomplete list.
    sub.answer = answer;
    sub.state = code == QXPathingGroundCheck::kFound ? kAnswered : kFailed;
  }
}
