#pragma once
// LockFreeMap: a hash map of sorted lock-free lists keyed by a signed 64-bit
// key, whose values are counted task pointers. Every change is a
// compare-exchange on a link word; a node that another thread may still read
// is freed only when no thread announces it in a hazard pointer (three per
// thread for searches, one for the entry a worker fetched to run and one for
// that entry's successor while the worker removes it). Each thread
// works through its own LockFreeMapInterface, created on its first use and
// given back when the thread ends; at most max-threads threads may use one
// map at one time.
//
// Iteration (GetNext) visits buckets in index order and each bucket in
// ascending key order, searching again from the bucket head for the successor
// of the last key, so concurrent insertions and removals never break it.
//
// Each thread's hazard entries fill a cache line of their own (threads do not
// slow each other down by writing them). An insertion starts its search at
// the node the thread inserted last into that bucket, when that node is still
// live and its key is smaller (keys usually arrive in ascending order, so the
// search need not walk the whole list); the thread keeps that node in a hint
// entry per bucket, which a scan treats like a hazard entry. A thread scans
// its retired nodes once a threshold of them has come since its last scan.
// The count is the sum of per-thread shares (each written only by its
// thread), so that queueing and draining threads share no counter line.
// The task manager derives from the map and keeps its queued tasks in it.

#include "QXMain/InterfacedClass.h"
#include "QXMain/QXTask.h"
#include "QXMain/ThreadSpecificInterfaceManager.h"

#include <cstdint>

class LockFreeMap;

// One list node (allocated from the memory manager): the node holds one
// reference of its value. m_retiredLink links freed and spare nodes, so that
// key, value and next stay intact until the node is freed.
struct LockFreeMapNode {
  int64_t m_key;
  QXTask* m_value;
  uintptr_t m_next;  // link word: bit 0 marks this node deleted
  LockFreeMapNode* m_retiredLink;
};

// The per-thread, per-map record. Only its thread uses it.
class LockFreeMapInterface {
 public:
  using Node = LockFreeMapNode;

  LockFreeMapInterface(LockFreeMap* owner, Node** hazards, Node** hints);

  // The search of a sorted list with deletion marks: leaves m_prev, m_cur and
  // m_next set and answers whether m_cur holds key. Unlinks marked nodes met.
  bool Find(uint32_t bucket, int64_t key) { return FindFrom(bucket, key, nullptr); }
  // As Find, starting after start (a live node with a smaller key that the
  // caller keeps from being freed) when start is not null.
  bool FindFrom(uint32_t bucket, int64_t key, Node* start);
  // Find for an insertion: starts at the bucket's hint when it still fits.
  bool FindForInsert(uint32_t bucket, int64_t key);
  // Remembers the node just inserted into bucket as the bucket's hint.
  void SetHint(uint32_t bucket, Node* node);
  void ClearHints();
  // As Find, comparing values (pointer identity) instead of keys.
  bool FindValue(uint32_t bucket, const QXTask* value);
  // The bucket's first live entry.
  bool GetFirst(uint32_t bucket, int64_t& key, QXTaskPtr& value);
  // The first live entry whose key is greater than key (key receives it).
  bool FindNext(uint32_t bucket, int64_t& key, QXTaskPtr& value);
  // Frees the retired nodes that no hazard entry names.
  void Scan();
  // Adds an unlinked node to the retired nodes; scans at the threshold.
  void Retire(Node* node);
  void ClearHazards();

  // GetFirst and FindNext without the value: the live node found, still
  // guarded by one of this thread's entries until the next search or
  // ClearHazards (null when there is none); key receives its key.
  Node* GetFirstNode(uint32_t bucket, int64_t& key);
  Node* FindNextNode(uint32_t bucket, int64_t& key);
  // Moves the guard of node (which this thread guards) to the fetch entry,
  // where it stays until ReleaseFetched; the node, and with it the
  // reference it holds of its value, then outlives any removal meanwhile.
  void HoldFetched(Node* node);
  void ReleaseFetched();
  // The node that followed the fetched node when this thread removed it,
  // when it is now the first live entry of bucket with a key above key
  // (key receives it); it stays guarded as GetFirstNode's answer does. Null
  // otherwise (the caller then searches). Either way the successor is let go.
  Node* TakeSuccessor(uint32_t bucket, int64_t& key);
  void ClearSuccessor();

  uint32_t GetRetiredCount() const { return m_retiredCount; }
  // Prefetches the task of node's successor (node: one this thread guards).
  void PrefetchValueAfter(const Node* node);

 private:
  friend class LockFreeMap;

  LockFreeMap* m_owner;
  Node** m_hazardNext;  // entry 3i: the successor of the current node
  Node** m_hazardCur;   // entry 3i + 1: the current node
  Node** m_hazardPrev;  // entry 3i + 2: the predecessor node
  Node** m_hazardSuccessor;  // the successor of the fetched node, kept by its removal
  Node** m_hazardFetched;    // the node a worker fetched and works on
  Node** m_hints;       // one per bucket: the node this thread inserted last
  bool m_hinting = false;  // this thread has noted its record as one with hints
  uintptr_t* m_prev = nullptr;
  uintptr_t m_cur = 0;
  uintptr_t m_next = 0;
  // The retired nodes (RetiredCapacity entries, stored after the runs).
  Node** m_retired = nullptr;
  uint32_t m_retiredCount = 0;
  // The retired count at which Retire scans: the threshold at first, then the
  // count kept by the last scan plus the threshold.
  uint32_t m_scanAt;
  // This thread's share of the map's count: what its insertions added and its
  // removals took away. Only this thread writes it; GetCount adds the shares.
  int32_t m_countChange = 0;
  // Freed nodes this thread took from the map's spare stack, for its next
  // insertions (linked through m_retiredLink).
  Node* m_spare = nullptr;
  // One short run of spare nodes per bucket (bucket-count entries, stored
  // after the interface), cut from m_spare for this thread's insertions into
  // that bucket: a bucket's successive nodes then lie side by side, so a walk
  // along it reads memory in order instead of one scattered line per node.
  Node** m_runs = nullptr;
  // The node the fetch entry names (null when none).
  Node* m_fetched = nullptr;
  // The node the successor entry names and its bucket (null when none).
  Node* m_successor = nullptr;
  uint32_t m_successorBucket = 0;
};

class LockFreeMap : public InterfacedClass {
 public:
  using Node = LockFreeMapNode;

  // A position of an iteration, kept on the caller's stack. Start one with
  // bucket index 0 (or another), both flags clear and Reset.
  class Iterator {
   public:
    static constexpr uint8_t kInBucket = 1;   // positioned in the current bucket
    static constexpr uint8_t kExhausted = 2;  // ran off the last bucket

    Iterator() = default;
    virtual ~Iterator() = default;
    virtual void Reset() { m_lastKey = 0; }
    // Bucket 0 (or the given one), flags clear, Reset.
    void Start(uint32_t bucket = 0) {
      m_bucket = bucket;
      m_flags = 0;
      Reset();
    }
    bool IsExhausted() const { return (m_flags & kExhausted) != 0; }

    uint32_t m_bucket = 0;
    int64_t m_lastKey = 0;
    uint8_t m_flags = 0;
  };

  // Under memory context 5 "Core Task".
  LockFreeMap(uint32_t maxThreads, uint32_t bucketCount, uint32_t retireThreshold);
  // Frees every interface (after scanning its retired nodes), the thread-local
  // slot and every node, releasing the values. No other thread may use the map.
  ~LockFreeMap() override;

  void* CreateInterface(uint32_t threadIndex) override;

  // Copies the value of key into value (releasing what it held).
  virtual bool Get(int64_t key, QXTaskPtr& value);
  // Inserts key with value (the node takes a reference). replace false: false
  // when the key is present; replace true: the present entry is removed first.
  virtual bool InsertInBucket(uint32_t bucket, int64_t key, QXTask* value, bool replace);
  virtual bool Insert(int64_t key, QXTask* value, bool replace);
  virtual bool Remove(int64_t key);
  // Removes the first node of the bucket whose value is value.
  virtual bool RemoveValueInBucket(uint32_t bucket, const QXTask* value);
  virtual bool RemoveValue(const QXTask* value);
  // Low 32 bits of the key modulo the bucket count.
  virtual uint32_t GetBucket(int64_t key);
  // Called for every node that is freed.
  virtual void ReleaseKey(int64_t key);
  virtual int64_t MakeKey(int64_t key);
  virtual void StoreKey(int64_t key, int64_t& out);
  virtual bool KeyAtLeast(int64_t a, int64_t b);
  virtual bool KeysEqual(int64_t a, int64_t b);
  virtual void IncrementCount();
  virtual void DecrementCount();
  virtual int32_t GetCount();

  // The next entry of an iteration; crossBuckets false stops at the end of
  // the current bucket (false, iterator names the next bucket).
  bool GetNext(Iterator& iterator, int64_t& key, QXTaskPtr& value, bool crossBuckets);

  // As GetNext, for a worker that runs the entry's task: instead of a counted
  // copy of the value it answers the task pointer and keeps the entry's node
  // guarded until ReleaseFetched (so the node's own reference keeps the task
  // alive); a Remove of that key by this thread then starts at that node.
  bool GetNextFetched(Iterator& iterator, int64_t& key, QXTask*& task, bool crossBuckets);
  // Ends the guard that GetNextFetched left (the task pointer may go any time after).
  void ReleaseFetched();

  uint32_t GetBucketCount() const { return m_bucketCount; }
  // Whether bucket's list is empty now (its head ends the list; a list
  // holding only a node being removed still counts as not empty).
  bool IsBucketEmpty(uint32_t bucket) const { return __atomic_load_n(Head(bucket), __ATOMIC_SEQ_CST) < 2; }
  // Records that ever held an interface, and the record index of a thread's
  // interface (0 .. that count - 1), for per-thread shares of counts.
  uint32_t GetInterfaceRecordCount() const { return m_interfaces->GetInterfaceCount(); }
  uint32_t GetThreadIndex(const LockFreeMapInterface* self) const {
    return static_cast<uint32_t>(self->m_hazardNext - m_hazards) / kHazardStride;
  }
  uint32_t GetMaxThreads() const { return m_maxThreads; }
  uint32_t GetRetireThreshold() const { return m_retireThreshold; }
  // The calling thread's interface (created on first use; null past the limit).
  LockFreeMapInterface* GetThreadInterface() {
    return static_cast<LockFreeMapInterface*>(m_interfaces->GetInterface(this));
  }
  // Keeps one thread's interface for thread threadId (a worker of the map's owner).
  bool ReserveThreadInterface(uint32_t threadId) { return m_interfaces->ReserveFor(threadId); }
  // Threads holding an interface now.
  uint32_t GetThreadInterfaceCount() const { return m_interfaces->GetHeldCount(); }
  // Hazard entry i (0 .. 3 × max threads - 1), for diagnostics and tests.
  Node* GetHazard(uint32_t index) const {
    return __atomic_load_n(&m_hazards[index / 3 * kHazardStride + index % 3], __ATOMIC_SEQ_CST);
  }

  // Hazard slots per thread: the three search entries, the successor and the
  // fetch entry (in the order guards move between them), padded to a cache line.
  static constexpr uint32_t kHazardStride = 8;

 protected:
  // Remove for a caller that has looked up its thread's interface (self, not
  // null) and the key's bucket (below the bucket count) already.
  bool RemoveInBucket(LockFreeMapInterface* self, uint32_t bucket, int64_t key);

 private:
  friend class LockFreeMapInterface;

  // Adds delta to the calling thread's share of the count.
  void ChangeCount(int32_t delta);
  // ChangeCount for the thread of self (not null).
  static void ChangeCount(LockFreeMapInterface* self, int32_t delta);
  // Marks and unlinks the node that the last search left in m_cur; false when
  // another thread changed it first.
  bool RemoveCurrent(LockFreeMapInterface* self, uint32_t bucket, int64_t key);
  // A node for key and value (taking a reference), from the thread's spare
  // list when it has one, else from a new block; null when the memory
  // manager has no room.
  Node* AllocateNode(LockFreeMapInterface* self, uint32_t bucket, int64_t key, QXTask* value);
  // Spare nodes are kept in runs: lists linked through m_retiredLink whose
  // first node's key field (unused while a node is spare) names the run's
  // last node, so a run is cut off a list without walking it. Freed nodes
  // make one run per batch, fresh blocks runs of kRunLength.
  static constexpr uint32_t kRunLength = 16;
  // The thread's next run of spare nodes (null when the memory manager has no room).
  Node* TakeRun(LockFreeMapInterface* self);
  void FreeNode(Node* node);
  // FreeNode for a list linked through m_retiredLink, with one push.
  void FreeNodes(Node* list);

  // Bucket heads sit a cache line apart: a thread inserting into one bucket
  // and a worker unlinking from another do not pass one line back and forth.
  static constexpr uint32_t kHeadStride = 8;
  uintptr_t* Head(uint32_t bucket) const { return &m_buckets[bucket * kHeadStride]; }
  // Hint entries per thread (a whole number of cache lines).
  uint32_t HintStride() const { return (m_bucketCount + kHazardStride - 1) / kHazardStride * kHazardStride; }
  // Every entry a scan must respect: the hazard entries, then the hints.
  uint32_t GuardEntryCount() const { return m_maxThreads * (kHazardStride + HintStride()); }
  // Room for a thread's retired nodes: what the guard entries can keep from
  // being freed, plus the retirements between two scans.
  uint32_t RetiredCapacity() const { return GuardEntryCount() + m_retireThreshold; }

  uint32_t m_maxThreads;
  Node** m_hazards;  // kHazardStride per thread, followed by HintStride() hints per thread
  // Bit r set once the thread of record r (below 64) has set a hint: a scan
  // reads only those records' hints (threads that only remove set none).
  // Records from 64 on are always read.
  uint64_t m_hintingRecords = 0;
  uint32_t m_bucketCount;
  uintptr_t* m_buckets;
  uint32_t m_retireThreshold;
  ThreadSpecificInterfaceManager* m_interfaces;
  // The count of changes made by threads without an interface (none in
  // practice); the threads' own changes are their interfaces' shares, so an
  // inserting and a removing thread do not pass one line back and forth.
  int32_t m_count = 0;

  // Nodes come from blocks of kNodesPerBlock taken from the memory manager
  // and are reused instead of going back: nodes are allocated by the queueing
  // threads and freed by the workers, and a heap free per task would take
  // the heap's lock and coalesce. Any thread pushes a freed node onto the
  // shared spare stack (compare-and-swap); a thread whose own spare list is
  // empty takes the whole stack at once (exchange), so no pop can meet a
  // reused node. The map thus keeps as many nodes as it ever held at once;
  // the blocks go back at destruction.
  static constexpr uint32_t kNodesPerBlock = 63;
  // A new block: links it into m_nodeBlocks and answers its nodes, linked
  // through m_retiredLink (null when the memory manager has no room).
  Node* AllocateNodeBlock();
  // Gives every block back to the memory manager (destruction).
  void FreeNodeBlocks();
  Node* m_spareNodes = nullptr;
  Node* m_nodeBlocks = nullptr;  // linked through the first node's m_retiredLink
};
