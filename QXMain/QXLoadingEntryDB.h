#pragma once
// QXLoadingEntryDB: the loading and release design that the model and
// texture databases share over the resource entry database. It adds the
// table of loaded entries (states 3 and 4) under a read-write lock, a fixed
// pool of pending-load records (1024 unless the database asks for another
// size), a load queue of eight priority stripes
// drained one stripe per load pass (normally on the I/O worker, between two
// tasks), requests, demands, waits for an entry, and the release pass that
// frees resources nobody holds.
//
// A concrete database supplies its loader (LoadData), how its data is
// released and whether only the entry still holds it; its request
// parameters are 12 opaque bytes carried in the pending-load record.

#include "QXCore/QXNonReentrantSpinLock.h"
#include "QXCore/QXReadWriteLock.h"
#include "QXCore/QXTScatterTable.h"
#include "QXMain/QXEntryHandle.h"
#include "QXResource/QXResourceEntryDB.h"
#include "QXSystem/QXFixedString.h"

#include <cstdint>

class QXLoadingEntryDB : public QXResource::EntryDB {
 public:
  using Entry = QXResource::Entry;
  using ID = QXResource::ID;

  static constexpr uint32_t kPendingRecordCount = 1024;
  static constexpr uint32_t kParameterBytes = 12;

  struct PendingLoad {
    uint8_t m_parameters[kParameterBytes];
    QXFixedString m_path;
  };

  // recordCount: the size of the pending-load record pool (0: the default).
  explicit QXLoadingEntryDB(uint32_t recordCount = kPendingRecordCount);
  // Every pending-load record must be back; the entry table's entries are
  // destroyed (their data released).
  ~QXLoadingEntryDB() override;

  uint32_t ReplaceEntry(const ID& id, QXResource::Stream* stream) override;
  void CancelQueuedLoads() override;
  void ReleasePass() override;
  // One load pass: drains the next stripe in stream-key order; yieldObject
  // (an IOWorkerYield, or null) is called between two entries. Answers the
  // entries handled.
  uint32_t FlushPass(void* yieldObject) override;
  // Moves work queued up to (limit - newPriority) stripes ahead to the stripe
  // drained next, in the load queue and then in the post-flush queue (the
  // waiting queued resource collections).
  void Promote(uint32_t limit, uint32_t newPriority) override;

  // Request: 0 available, 6 queued for loading (priority 0..7), 1 not found.
  // byName creates the entry when the ID is unknown; without it only known
  // IDs are served. The handle holds a reference on every answer but 1 for
  // an unknown ID.
  uint32_t Request(const ID& id, const void* parameters, const char* path, uint32_t priority, bool byName,
                   uint32_t requestFlags, QXEntryHandle& handle);
  // As Request, but loads on the calling thread: 0 loaded, 1 not found.
  uint32_t Demand(const ID& id, const void* parameters, const char* path, bool byName, uint32_t requestFlags,
                  QXEntryHandle& handle);
  // Waits until the handle's entry is available (0) or missing (1),
  // processing the database's queues (force: always) and finally loading it
  // out of turn on this thread.
  uint32_t WaitForEntry(const QXEntryHandle& handle, bool force);
  // A loaded entry (state 3 or 4), with a reference in handle.
  bool FindLoadedEntry(const ID& id, QXEntryHandle& handle);
  bool IsInLoadedTable(const ID& id);

  uint32_t GetFreeRecordCount() const { return static_cast<uint32_t>(__atomic_load_n(&m_freeCount, __ATOMIC_SEQ_CST)); }
  uint32_t GetRecordCount() const { return m_recordCount; }
  uint32_t GetNextStripe() const { return __atomic_load_n(&m_nextStripe, __ATOMIC_SEQ_CST); }
  // The calling thread's release-all switch for this database: release
  // passes then free data whoever else still holds it.
  void SetThreadReleaseAll(bool releaseAll);
  bool IsThreadReleaseAll() const;

 protected:
  // The database's loader: fills entry->m_data from stream (path: the
  // request's path, or the stream's own name).
  virtual void LoadData(Entry* entry, QXResource::Stream* stream, const char* path, const void* parameters) = 0;
  // A queued load found no stream for path (the base says nothing).
  virtual void OnStreamMissing(const char* path) { (void)path; }
  // Releases the entry's data and sets it to null (the base only forgets it).
  virtual void ReleaseData(Entry* entry);
  // Drops queued loads, empties the release queues and destroys every entry
  // (releasing its data). Subclasses call it in their own destructor, while
  // their ReleaseData is still theirs.
  void Shutdown();
  // True when the data is null or held by the entry alone.
  virtual bool IsDataUnshared(Entry* entry) = 0;
  // Queues an unreferenced entry for release (the current release queue).
  virtual void PushReleased(Entry* entry);
  void DestroyEntry(Entry* entry) override;

  // What a release pass did with one entry taken from a release queue.
  enum class ReleaseOutcome {
    kStays,  // still used or the table was busy: queue it again
    kFreed,  // its data was released (and a replaced entry destroyed)
    kKept,   // bit 26: out of the loaded table, data kept (state 4 with bit 27)
  };
  // The release pass's treatment of one queued entry (the write lock of the
  // loaded table only tried). releaseAll frees data whoever else holds it.
  ReleaseOutcome ReleaseQueuedEntry(Entry* entry, bool releaseAll);
  // Marks an entry claimed with BeginEntryLoad (or left without data) as
  // loaded with the data the caller stored: state 3 in the loaded table, or
  // state 4 on the release queue when nobody holds it.
  void MarkLoaded(Entry* entry);

 private:
  struct Stripe {
    QXNonReentrantSpinLock m_lock;
    Entry* m_head = nullptr;
    Entry** m_tail = &m_head;
  };

  PendingLoad* TakeRecord();
  void GiveBackRecord(PendingLoad* record);
  void PushLoad(Entry* entry, uint32_t stripe);
  Entry* DetachStripe(uint32_t stripe);
  Entry* SortByStreamKey(Entry* list);
  void LoadQueuedEntry(Entry* entry);
  void LoadOutOfTurn(Entry* entry);
  // Runs the loader for a claimed entry; false when no stream was found.
  bool RunLoader(Entry* entry, uint32_t state, PendingLoad* record, const void* parameters, const char* path);
  void InsertLoaded(Entry* entry);
  void RemoveLoaded(Entry* entry);

  QXTScatterTable<ID, Entry*, QXResource::EntryIDHashPolicy, QXResource::EntryTableAllocator> m_loaded;
  QXReadWriteLock m_loadedLock;
  uint32_t m_recordCount;
  PendingLoad* m_records;
  PendingLoad** m_freeRecords;
  int32_t m_freeCount;
  Stripe m_stripes[kStripeCount];
  uint32_t m_nextStripe = 0;
};
