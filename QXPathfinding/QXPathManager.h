#pragma once
// QXPathManager: runs pathing requests for the movement code, at once on the
// caller's thread or on tasklet workers, and hands each result back through
// the requester's mailbox. It bounds the requests in flight, refuses a second
// submission of a running request, keeps one record per actor, and serves on
// the requester's thread (Update) what workers may not do: deferred requests
// and the sub-requests of their builds. Made at start-up after the tasklet
// manager; entries from any thread while it lives.

#include <cstdint>

#include "QXCore/QXReadWriteLock.h"
#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTScatterTable.h"
#include "QXPathfinding/QXNavmeshInfoEdgeLocation.h"
#include "QXPathfinding/QXPathManagerTasklet.h"
#include "QXSystem/QXTSmartPointer.h"

class QXPathManagerMailbox;
class QXPathingLocation;
class QXPathingRequest;
class QXPathingSolution;
class QXTaskletGroup;

class QXPathManager {
 public:
  static constexpr int kMemoryContext = 74;
  // Request record states.
  enum RecordState : int32_t {
    kNew = -1,
    kSubmitted = 0,
    kDeferred = 1,
    kRefused = 2,
    kSucceeded = 3,
    kFailed = 4
  };
  // Manager message types.
  enum : uint32_t { kMessageSuccess = 0, kMessageFailure = 1 };
  using LocationList = QXPathManagerTasklet::LocationList;
  using EdgeRecordArray = QXTArray<QXNavmeshInfoEdgeLocation>;

  // Opens its tasklet group (none when the tasklet manager is not running:
  // every background submission is then refused).
  QXPathManager();
  ~QXPathManager();
  QXPathManager(const QXPathManager&) = delete;
  QXPathManager& operator=(const QXPathManager&) = delete;

  // Builds at once (the result posted before it returns) or submits to a
  // tasklet; false when refused.
  bool BuildPath(const QXTSmartPointer<QXPathingRequest>& request,
                 const QXTSmartPointer<QXPathManagerMailbox>& mailbox, bool backgroundAllowed);
  // For a build on a tasklet worker: 0 pending (the tasklet runs again), 1
  // answered (out filled), 2 failed or no tasklet for the request.
  int RequestSubPath(const QXTSmartPointer<QXPathingRequest>& request, const QXPathingLocation& start,
                     const QXPathingLocation& goal, LocationList& out);
  int RequestSubPathToGoals(const QXTSmartPointer<QXPathingRequest>& request, const EdgeRecordArray& candidates,
                            const QXPathingLocation& goal, LocationList& out, bool startSide);
  // The caller holds the processing lock.
  void ProcessMessages();
  // On the requester's thread: queues deferred requests, answers pending
  // sub-requests, then processes the messages.
  void Update();

  // The tasklet side.
  void PostMessage(uint32_t type, QXPathManagerTasklet* tasklet);
  // False while shutting down (failAtOnce tells how to end).
  bool BeginTaskletRun(bool& failAtOnce);
  void EndTaskletRun();
  void SetShuttingDown(bool shuttingDown, bool failAtOnce);

  // The actor's latest record state; false without a record.
  bool GetRecordState(uint32_t actorID, int32_t& state) const;
  uint32_t GetRequestsInFlight() const;
  uint32_t GetDeferredCount() const;
  // The tasklet the request is built in, null when it is not in flight. It
  // lives until the update processes its message.
  QXPathManagerTasklet* FindTasklet(QXPathingRequest* request) const;

 private:
  struct Message {
    uint32_t type = 0;
    QXPathManagerTasklet* tasklet = nullptr;
  };
  struct RequestRecord {
    QXTSmartPointer<QXPathingRequest> request;
    QXTSmartPointer<QXPathingSolution> solution;
    uint32_t stamp = 0;
    uint32_t count = 0;
    int32_t state = kNew;
  };
  using TaskletMap = QXTScatterTable<QXPathingRequest*, QXPathManagerTasklet*>;

  bool SubmitTasklet(const QXTSmartPointer<QXPathingRequest>& request,
                     const QXTSmartPointer<QXPathManagerMailbox>& mailbox);
  // Into the map and the group; the tasklet is destroyed when it cannot be added.
  bool QueueTasklet(QXPathManagerTasklet* tasklet);
  bool IsInFlight(QXPathingRequest* request) const;
  // Queues again every waiting tasklet whose sub-requests are answered.
  void WakeAnsweredTasklets();
  int AskTasklet(const QXTSmartPointer<QXPathingRequest>& request, const QXPathingGroundCheckTask& asked,
                 LocationList& out);
  void ProcessMessagesLocked();
  void RecordRequest(const QXTSmartPointer<QXPathingRequest>& request, int32_t state);
  void SetRecordState(const QXPathingRequest* request, int32_t state);
  void SetRecordResult(const QXPathingRequest* request, const QXTSmartPointer<QXPathingSolution>& solution,
                       bool success);
  RequestRecord* FindRecord(const QXPathingRequest* request);

  QXTaskletGroup* m_group = nullptr;
  QXSpinLock m_messageLock;
  QXTArray<Message> m_messages;
  QXSpinLock m_countLock;
  uint32_t m_shuttingDown = 0;
  uint32_t m_activeTasklets = 0;
  bool m_failAtOnce = false;
  mutable QXSpinLock m_processingLock;
  mutable QXReadWriteLock m_mapLock;
  TaskletMap m_tasklets;
  QXTArray<QXPathManagerTasklet*> m_deferred;
  mutable QXSpinLock m_recordLock;
  QXTArray<RequestRecord> m_records;
};
