#pragma once
// Entry databases: shared resources loaded once and keyed by resource ID.
// An entry's state word (count, flags, state) changes only by
// compare-exchange, so the main thread, the I/O thread and any requester may
// use an entry at once. IEntryDB is the interface the resource system talks
// to (registered per extension); EntryDB is the part every database shares:
// the entry table, claiming loads, releasing and the release queues. The
// loading and release passes are the concrete databases' business.

#include "QXCore/QXNonReentrantSpinLock.h"
#include "QXCore/QXTScatterTable.h"
#include "QXResource/QXResourceID.h"
#include "QXResource/QXResourceReaderCountLock.h"
#include "QXResource/QXResourceStream.h"

#include <cstdint>

namespace QXResource {

class Location;

struct Entry {
  static constexpr uint32_t kCountMask = 0x01FFFFFFu;   // bits 0-24
  static constexpr uint32_t kOutOfTurn = 0x02000000u;   // bit 25
  static constexpr uint32_t kRequestFlag = 0x04000000u; // bit 26
  static constexpr uint32_t kRemoved = 0x08000000u;     // bit 27
  static constexpr uint32_t kStateShift = 28;
  static constexpr uint32_t kStateMask = 0x70000000u;
  static constexpr uint32_t kClaimed = 0x80000000u;     // bit 31

  enum State : uint32_t {
    kNew = 0,
    kQueuedFind = 1,  // queued, its stream still to be found through the root location
    kQueued = 2,      // queued with its stream
    kLoaded = 3,
    kUnreferenced = 4,  // loaded, waiting in a release queue
    kNoData = 5,        // load ended without data
    kBusy = 7,
  };

  Entry() = default;
  virtual ~Entry();  // reports a queued or referenced entry; releases the stream
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;

  uint32_t GetStateWord() const { return __atomic_load_n(&m_state, __ATOMIC_SEQ_CST); }
  uint32_t GetState() const { return (GetStateWord() & kStateMask) >> kStateShift; }
  uint32_t GetRefCount() const { return GetStateWord() & kCountMask; }
  // The data; reports "Accessing Data on unavailable resource!" unless loaded.
  void* GetData() const;
  static bool IsAvailable(const Entry* entry);

  // The stream (counted), or an empty pointer.
  StreamPtr LoadStream() const;
  // Installs stream when the entry has none; false when one was there.
  bool InstallStream(Stream* stream);
  // Sets or replaces the stream (the old one is released).
  void ReplaceStream(Stream* stream);

  ID m_id;
  void* m_pendingLoad = nullptr;
  uint32_t m_state = 0;
  Entry* m_queueLink = nullptr;
  void* m_data = nullptr;

 private:
  Stream* m_stream = nullptr;  // holds one count
};

// A queue of entries linked through m_queueLink (release and load queues).
class EntryQueue {
 public:
  EntryQueue() = default;
  ~EntryQueue();  // reports "Destruction of non-empty queue"
  EntryQueue(const EntryQueue&) = delete;
  EntryQueue& operator=(const EntryQueue&) = delete;

  // Appends; reports "Trying to push already queued entry" for a linked entry.
  void Push(Entry* entry);
  // The first entry (unlinked) or null.
  Entry* Pop();
  bool IsEmpty();

 private:
  QXNonReentrantSpinLock m_lock;
  Entry* m_head = nullptr;
  Entry** m_tail = &m_head;
};

class IEntryDB {
 public:
  // An item of the post-flush queue (queued resource collections).
  class PostFlushNotify {
   public:
    static constexpr uint32_t kIdle = 0;
    static constexpr uint32_t kBusy = 1;
    static constexpr uint32_t kCancelled = 2;

    PostFlushNotify() = default;
    virtual ~PostFlushNotify();
    // True while the item must stay queued.
    virtual bool Process() = 0;
    virtual void Finish() = 0;

    // busy 0 -> 1; true when taken.
    bool TryLock();
    void Cancel() { __atomic_store_n(&m_busy, kCancelled, __ATOMIC_SEQ_CST); }
    void Unlock() { __atomic_store_n(&m_busy, kIdle, __ATOMIC_SEQ_CST); }
    uint32_t GetBusy() const { return __atomic_load_n(&m_busy, __ATOMIC_SEQ_CST); }

    uint32_t m_busy = 0;
    PostFlushNotify* m_link = nullptr;
  };

  static constexpr uint32_t kStripeCount = 8;

  IEntryDB() = default;
  virtual ~IEntryDB();  // reports non-empty stripes
  IEntryDB(const IEntryDB&) = delete;
  IEntryDB& operator=(const IEntryDB&) = delete;

  virtual uint32_t FindStream(const char* name, Location* location, StreamPtr& out) = 0;
  virtual uint32_t FindStreamByID(const ID& id, StreamPtr& out) = 0;
  virtual uint32_t AddStream(const ID& id, Stream* stream) = 0;
  virtual uint32_t ReplaceEntry(const ID& id, Stream* stream) = 0;
  virtual bool ContainsID(const ID& id) = 0;
  virtual void CancelQueuedLoads() = 0;
  virtual void ReleasePass() = 0;
  // One pass of the database's load queue; answers the work done.
  virtual uint32_t FlushPass(void* yieldObject) = 0;
  virtual void Promote(uint32_t priorityLimit, uint32_t newPriority) = 0;
  // A write-locked part of the table for a run of registrations of one folder.
  virtual void* GetDirectoryHandle(uint32_t dir) = 0;
  virtual uint32_t AddStreamInDirectory(const ID& id, Stream* stream, void* handle) = 0;
  virtual void ReleaseDirectoryHandle(void* handle) = 0;
  // The location through which the database finds files (set at registration).
  virtual void SetRootLocation(Location* root);

  void QueuePostFlushNotify(PostFlushNotify* item, uint32_t stripeOffset);
  // Eight passes; answers the sum of the flush passes.
  uint32_t ProcessQueues(void* argument);
  // Moves the post-flush items queued 1 to (priorityLimit - newPriority)
  // stripes after the next one onto the next stripe, in stripe order, each
  // list keeping its order. Nothing when priorityLimit <= newPriority. Any
  // thread; the databases' Promote calls it after promoting their own queue.
  void PromotePostFlushQueue(uint32_t priorityLimit, uint32_t newPriority);

 private:
  struct Stripe {
    QXNonReentrantSpinLock m_lock;
    PostFlushNotify* m_head = nullptr;
    PostFlushNotify** m_tail = &m_head;
  };
  void PushToStripe(uint32_t stripe, PostFlushNotify* first, PostFlushNotify** lastLink);
  PostFlushNotify* PopFromStripe(uint32_t stripe);
  // Empties a stripe; answers its first item (null when empty) and, through
  // lastLink, the link of its last one.
  PostFlushNotify* DetachStripe(uint32_t stripe, PostFlushNotify**& lastLink);

  Stripe m_stripes[kStripeCount];
  uint32_t m_nextStripe = 0;
};

// Hash of the entry table: the ID's file word (already a CRC).
struct EntryIDHashPolicy {
  static uint32_t Hash(const ID& id) { return id.m_file; }
  static bool IsEqual(const ID& a, const ID& b) { return a == b; }
};

// Entry table arrays under memory context 12.
class EntryTableAllocator {
 public:
  void* Allocate(size_t bytes);
  void Free(void* block);
};

class EntryDB : public IEntryDB {
 public:
  using Table = QXTScatterTable<ID, Entry*, EntryIDHashPolicy, EntryTableAllocator>;

  EntryDB() = default;
  ~EntryDB() override;  // clears the table (entries deleted)

  // Finds or creates (state 0, count 0) the entry of id; never null.
  Entry* FindOrCreateEntry(const ID& id);
  bool FindEntry(const ID& id, Entry*& out);
  // Calls each(id, stream) for every entry of the folder hash dir and the
  // packed extension ext that has a stream, under the table's read lock.
  template <class Each>
  void CollectStreams(uint32_t dir, uint32_t ext, Each&& each) {
    m_tableLock.EnterRead();
    for (auto it = m_table.Begin(); !it.IsEnd(); it.Next()) {
      const Entry* entry = *it.GetValue();
      if (entry == nullptr || entry->m_id.m_dir != dir || entry->m_id.m_ext != ext) continue;
      StreamPtr stream = entry->LoadStream();
      if (stream) each(entry->m_id, stream);
    }
    m_tableLock.LeaveRead();
  }
  // 0 available, 1 missing, 6 pending; every answer takes one reference.
  uint32_t BeginEntryLoad(Entry* entry, bool& claimed, uint32_t requestFlags);
  void ReleaseEntry(Entry* entry);
  // State 5 (load ended without data), keeping count and bit 26.
  void SetEntryState(Entry* entry);

  uint32_t FindStream(const char* name, Location* location, StreamPtr& out) override;
  uint32_t FindStreamByID(const ID& id, StreamPtr& out) override;
  uint32_t AddStream(const ID& id, Stream* stream) override;
  uint32_t ReplaceEntry(const ID& id, Stream* stream) override;
  bool ContainsID(const ID& id) override;
  void CancelQueuedLoads() override {}
  void ReleasePass() override {}
  uint32_t FlushPass(void*) override { return 0; }
  // The base has no load queue of its own: only the post-flush queue moves.
  void Promote(uint32_t priorityLimit, uint32_t newPriority) override {
    PromotePostFlushQueue(priorityLimit, newPriority);
  }
  void* GetDirectoryHandle(uint32_t dir) override;
  uint32_t AddStreamInDirectory(const ID& id, Stream* stream, void* handle) override;
  void ReleaseDirectoryHandle(void* handle) override;
  void SetRootLocation(Location* root) override { m_rootLocation = root; }

  Location* GetRootLocation() const { return m_rootLocation; }
  // The queue that releases go to (the one the selector does not pick).
  // Any thread.
  EntryQueue& GetCurrentReleaseQueue() {
    return m_releaseQueues[(__atomic_load_n(&m_releaseToggle, __ATOMIC_SEQ_CST) ^ 1) & 1];
  }
  EntryQueue& GetReleaseQueue(uint32_t index) { return m_releaseQueues[index & 1]; }
  // Flips the selector from t to 1 - t with a compare-exchange (releases on
  // other threads read it meanwhile) and answers t: the queue that releases
  // now go to and that the release pass drains.
  uint32_t ToggleReleaseQueue();
  uint32_t GetEntryCount();
  // Deletes every entry (they must be unreferenced and unqueued).
  void ClearEntries();

 protected:
  virtual Entry* CreateEntry();
  virtual void DestroyEntry(Entry* entry);
  Table m_table;
  ReaderCountLock m_tableLock;

 private:
  Entry* InsertLocked(const ID& id);

  EntryQueue m_releaseQueues[2];
  uint32_t m_releaseToggle = 0;
  Location* m_rootLocation = nullptr;
};

// The entry's stream, or one found through location (installed into the
// entry unless another thread was first). 2 for a null name without stream.
uint32_t FindEntryStream(Entry* entry, const char* name, Location* location, StreamPtr& out);

// The I/O manager's thread and its wake-up callback.
using QueueCallback = void (*)();
void SetIOThread(uint32_t threadId);
QueueCallback SetQueueCallback(QueueCallback callback);  // returns the previous one
// Calls the installed wake-up callback (nothing when none is installed), so
// that the I/O worker starts on newly queued work. Any thread.
void WakeIOThread();
bool IsIOThread();
// The I/O manager's active flag, kept here so that the databases can read
// it: the I/O worker sets it while it processes the databases' queues and
// clears it while it is blocked by a pause. Any thread.
void SetIOManagerActive(bool active);
bool IsIOManagerActive();
// True when an I/O thread is registered, its active flag is set and it is
// not the calling thread: a requester then must not block on a load that
// only that thread performs.
bool IOManagerActiveOnOtherThread();

}  // namespace QXResource
