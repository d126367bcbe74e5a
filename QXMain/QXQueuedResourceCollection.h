#pragma once
// Queued resource collections: queued files that hold requests to one entry
// database and are at the same time items of that database's post-flush
// queue. A collection completes either on the I/O worker (Run waits for each
// request, loading it on the worker if needed) or wherever the database's
// queues are processed (Process, once none of its requests is still queued);
// compare-exchanges of the task state let only the first of the two do it.

#include "QXCore/QXTSmallArray.h"
#include "QXMain/QXEntryHandle.h"
#include "QXMain/QueuedFile.h"
#include "QXResource/QXResourceEntryDB.h"
#include "QXSystem/QXFixedString.h"

#include <cstdint>

// The post-flush item's Process and Finish under names of their own, so that
// they do not meet the task's Finish in a class that is both.
class QXPostFlushItem : public QXResource::IEntryDB::PostFlushNotify {
 public:
  bool Process() final { return ProcessPostFlush(); }
  void Finish() final { FinishPostFlush(); }
  virtual bool ProcessPostFlush() = 0;
  virtual void FinishPostFlush() = 0;
};

class QXQueuedResourceCollectionBase : public QueuedFile, public QXPostFlushItem {
 public:
  // Ends with BeginQueueing: the owner adds requests, then calls QueueMe.
  QXQueuedResourceCollectionBase(uint32_t priority, QueuedFile* parent);

  // Cancelled while the post-flush item is free: the queued file's cancel,
  // the requests released, OnCancelled, and the item marked cancelled so that
  // the queue's processing finishes it.
  void OnCancel(int32_t previousState, QXTask* cancellingTask) override;
  bool GetDescription(char* buffer, uint32_t size) override;
  // Task state 5 at once when every request was available, else queued in
  // the database's post-flush queue and added to the I/O manager.
  void QueueFiles() override;
  void OnFilesLoaded() override;
  // OnCollectionComplete, then out of the task manager's map when it
  // completed through the post-flush queue while also queued as a task.
  void OnComplete() override;

  // Post-flush item (on any thread that processes the database's queues):
  // true while it must stay queued.
  bool ProcessPostFlush() override;
  // Post-flush item: drops the reference the queue held.
  void FinishPostFlush() override;

  // Hooks (nothing in the base).
  virtual void OnCancelled();
  virtual void OnCollectionComplete();
  virtual void BeforeQueue();
  // Puts the collection into its database's post-flush queue.
  virtual void QueueNotify() = 0;
  virtual void ReleaseRequests() = 0;
  // Requests whose entry is still queued for loading (state 1 or 2).
  virtual uint32_t CountPending() = 0;
  virtual void OnLoadFailed(const char* path);

  int32_t GetPending() const { return __atomic_load_n(&m_pending, __ATOMIC_SEQ_CST); }
  bool IsInMap() const { return __atomic_load_n(&m_inMap, __ATOMIC_SEQ_CST); }
  bool GetReportFailures() const { return m_reportFailures; }
  void SetReportFailures(bool report) { m_reportFailures = report; }
  void AddRef() { IncRefCount(); }
  void Release() { DecRefCount(); }

 protected:
  void SetPending(int32_t pending) { __atomic_store_n(&m_pending, pending, __ATOMIC_SEQ_CST); }
  void RaisePending() { __atomic_add_fetch(&m_pending, 1, __ATOMIC_SEQ_CST); }
  void SetInMap(bool inMap) { __atomic_store_n(&m_inMap, inMap, __ATOMIC_SEQ_CST); }
  void LeaveMap();

 private:
  int32_t m_pending = 0;
  bool m_inMap = false;
  bool m_reportFailures = true;
};

// A collection over one database (a QXLoadingEntryDB subclass). Every
// instance uses the argument 2: two requests are kept in place.
template <class Database, uint32_t InlineRequests = 2>
class QXQueuedResourceCollection : public QXQueuedResourceCollectionBase {
 public:
  struct Request {
    QXEntryHandle m_handle;
    QXFixedString m_path;
  };

  QXQueuedResourceCollection(Database* database, uint32_t priority, QueuedFile* parent)
      : QXQueuedResourceCollectionBase(priority, parent), m_database(database) {}
  ~QXQueuedResourceCollection() override { ReleaseRequests(); }

  // Loads every request now on the calling thread (the worker), then pending 0.
  void Run() override {
    for (Request& request : m_requests) m_database->WaitForEntry(request.m_handle, true);
    SetPending(0);
  }
  bool GetDescription(char* buffer, uint32_t size) override {
    return QXQueuedResourceCollectionBase::GetDescription(buffer, size);
  }
  void QueueNotify() override { m_database->QueuePostFlushNotify(this, GetPriority()); }
  void ReleaseRequests() override { m_requests.SetSize(0); }
  uint32_t CountPending() override {
    uint32_t pending = 0;
    for (const Request& request : m_requests) {
      const QXResource::Entry* entry = request.m_handle.Get();
      if (entry == nullptr) continue;
      const uint32_t state = entry->GetState();
      pending += state == QXResource::Entry::kQueuedFind || state == QXResource::Entry::kQueued;
    }
    return pending;
  }

  // Adds a request the owner made (result: the request's answer, 0, 6 or 1).
  // A pending one raises pending; a failed one is reported (OnLoadFailed)
  // while report failures is set.
  void AddRequest(const QXEntryHandle& handle, const char* path, uint32_t result) {
    if (result == QXResource::kResultPending) RaisePending();
    if (result == QXResource::kResultNotFound && GetReportFailures()) OnLoadFailed(path);
    Request& request = m_requests[m_requests.Add(Request{})];
    request.m_handle = handle;
    request.m_path = path;
  }

  Database* GetDatabase() const { return m_database; }
  uint32_t GetRequestCount() const { return m_requests.GetSize(); }
  const Request& GetRequest(uint32_t index) const { return m_requests.GetData()[index]; }

 private:
  Database* m_database;
  QXTSmallArray<Request, InlineRequests * sizeof(Request)> m_requests;
};

// A scope object: creates a collection on the first request that needs one
// and hands it to the I/O manager (QueueMe) when the scope ends.
template <class Collection>
class QXAutoQueuedResourceCollection {
 public:
  QXAutoQueuedResourceCollection() = default;
  ~QXAutoQueuedResourceCollection() {
    if (m_collection != nullptr) {
      m_collection->QueueMe();
      m_collection->DecRefCount();
    }
  }
  QXAutoQueuedResourceCollection(const QXAutoQueuedResourceCollection&) = delete;
  QXAutoQueuedResourceCollection& operator=(const QXAutoQueuedResourceCollection&) = delete;

  // The collection, made with these arguments the first time.
  template <class... Arguments>
  Collection* Get(Arguments... arguments) {
    if (m_collection == nullptr) {
      m_collection = new Collection(arguments...);
      m_collection->IncRefCount();
    }
    return m_collection;
  }
  Collection* Peek() const { return m_collection; }

 private:
  Collection* m_collection = nullptr;
};
