#pragma once
// QXPathManagerTasklet: one background request: built on a tasklet worker;
// a run that meets a sub-request it asked for (a ground check that needs
// the physics world) unanswered ends there, and the tasklet waits, out of
// the workers' queue, until the path manager's update has served its
// sub-requests and queues it again. Made by the path manager, destroyed when
// its message is processed.

#include <atomic>
#include <cstdint>

#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTArray.h"
#include "QXCore/Win32/QXWin32TaskletManager.h"
#include "QXPathfinding/QXPathingGroundCheck.h"
#include "QXSystem/QXTSmartPointer.h"

class QXPathManager;
class QXPathManagerMailbox;
class QXPathingRequest;
class QXPathingSolution;

class QXPathManagerTasklet : public QXWin32TaskletData {
 public:
  enum SubRequestState : uint32_t { kPending = 0, kAnswered = 1, kFailed = 2 };
  // Sub-requests match when their locations lie within this of each other.
  static constexpr float kMatchDistance = 0.1f;
  using LocationList = QXTArray<QXPathingLocation, QXScrapArrayAllocator>;

  QXPathManagerTasklet(QXPathManager& manager, const QXTSmartPointer<QXPathingRequest>& request,
                       const QXTSmartPointer<QXPathManagerMailbox>& mailbox);
  ~QXPathManagerTasklet() override;

  bool ShouldRun() override { return true; }
  void Run() override;
  void Finish() override {}

  // The answer to a sub-request like asked (its kind and locations): 0
  // pending (the tasklet runs again), 1 answered (into out), 2 failed. An
  // unknown one is recorded as pending.
  int AskSubRequest(const QXPathingGroundCheckTask& asked, LocationList& out);
  // Runs every pending sub-request's ground check to its answer and
  // clears the new-sub-requests flag. On the requester's thread.
  void ServeSubRequests();
  bool HasNewSubRequests() const { return m_newSubRequests.load(std::memory_order_acquire); }
  // Whether the tasklet waits for sub-requests that are all answered now;
  // TakeWaiting then ends the wait (false when another thread did).
  bool IsReadyToWake();
  bool TakeWaiting() { return m_waiting.exchange(false, std::memory_order_acq_rel); }
  void SetWaiting() { m_waiting.store(true, std::memory_order_release); }

  const QXTSmartPointer<QXPathingRequest>& GetRequest() const { return m_request; }
  const QXTSmartPointer<QXPathingSolution>& GetSolution() const { return m_solution; }
  const QXTSmartPointer<QXPathManagerMailbox>& GetMailbox() const { return m_mailbox; }

 private:
  struct SubRequest {
    QXPathingGroundCheckTask record;
    uint32_t state = kPending;
    QXTArray<QXPathingLocation> answer;
  };
  bool HasPendingSubRequest();
  // Ends this run without queueing the tasklet again; it waits to be woken.
  void WaitForSubRequests();

  QXPathManager& m_manager;
  QXTSmartPointer<QXPathingRequest> m_request;
  QXTSmartPointer<QXPathingSolution> m_solution;
  QXTArray<SubRequest*> m_subRequests;
  QXSpinLock m_subRequestLock;
  QXTSmartPointer<QXPathManagerMailbox> m_mailbox;
  std::atomic<bool> m_newSubRequests{false};
  // Waiting (out of the queue) for its sub-requests to be answered.
  std::atomic<bool> m_waiting{false};
  // This run met a pending sub-request (the worker's own).
  bool m_askedPending = false;
};
