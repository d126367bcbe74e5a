#include "QXMain/LockFreeMap.h"

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeap.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace {

constexpr int kCoreTaskContext = 5;
constexpr uintptr_t kMark = 1;
// How many nodes ahead of the one it stands on an iteration starts loading.
constexpr uint32_t kPrefetchDistance = 4;

using Node = LockFreeMapNode;

uintptr_t Load(const uintptr_t* word) { return __atomic_load_n(word, __ATOMIC_SEQ_CST); }

bool CompareExchange(uintptr_t* word, uintptr_t expected, uintptr_t desired) {
  return __atomic_compare_exchange_n(word, &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

uintptr_t Unmark(uintptr_t link) { return link & ~kMark; }
Node* ToNode(uintptr_t link) { return reinterpret_cast<Node*>(Unmark(link)); }
uintptr_t ToLink(const Node* node) { return reinterpret_cast<uintptr_t>(node); }

// A spare run's first node names the run's last node in its key field.
void SetRunEnd(Node* first, const Node* last) {
  __atomic_store_n(&first->m_key, static_cast<int64_t>(reinterpret_cast<uintptr_t>(last)), __ATOMIC_RELAXED);
}
Node* RunEnd(const Node* first) {
  return reinterpret_cast<Node*>(static_cast<uintptr_t>(__atomic_load_n(&first->m_key, __ATOMIC_RELAXED)));
}

void Publish(Node** hazard, uintptr_t link) { __atomic_store_n(hazard, ToNode(link), __ATOMIC_SEQ_CST); }

// Hands a node this thread already guards in another entry to hazard: the
// entry it comes from is read first by a scan (see FindFrom).
void MoveGuard(Node** hazard, Node* node) { __atomic_store_n(hazard, node, __ATOMIC_RELEASE); }

// Node fields other than the link word are written before the node is
// published and never change until it is freed; QXTask pointers are read
// atomically anyway because readers and the publishing thread differ.
QXTask* LoadValue(const Node* node) { return __atomic_load_n(&node->m_value, __ATOMIC_SEQ_CST); }
int64_t LoadKey(const Node* node) { return __atomic_load_n(&node->m_key, __ATOMIC_SEQ_CST); }

// The guard entries of one scan, for guard counts up to kMaxGuards: at most
// half full, so probe runs stay short. Only the slots a scan's guard count
// needs are cleared (a scan usually meets a handful of guards).
class GuardSet {
 public:
  static constexpr uint32_t kMaxGuards = 64;
  explicit GuardSet(uint32_t guards) {
    uint32_t slots = 8;
    while (slots < 2 * guards) slots *= 2;
    m_mask = slots - 1;
    for (uint32_t slot = 0; slot < slots; ++slot) m_slots[slot] = nullptr;
  }
  void Add(const Node* node) {
    uint32_t slot = SlotOf(node);
    while (m_slots[slot] != nullptr && m_slots[slot] != node) slot = (slot + 1) & m_mask;
    m_slots[slot] = node;
  }
  bool Contains(const Node* node) const {
    for (uint32_t slot = SlotOf(node);; slot = (slot + 1) & m_mask) {
      if (m_slots[slot] == node) return true;
      if (m_slots[slot] == nullptr) return false;
    }
  }

 private:
  static constexpr uint32_t kSlots = 2 * kMaxGuards;
  uint32_t SlotOf(const Node* node) const {
    // Nodes are 32 bytes apart: drop the low bits, then mix the rest.
    const uint64_t bits = reinterpret_cast<uintptr_t>(node) >> 5;
    return static_cast<uint32_t>((bits * 0x9E3779B97F4A7C15ull) >> 57) & m_mask;
  }
  uint32_t m_mask;
  const Node* m_slots[kSlots];
};

}  // namespace

// ---- LockFreeMapInterface ----

// An iteration meets the successor's task next: start loading it now. The
// successor may be removed meanwhile, but nodes stay in their blocks until
// the map goes, so reading its value word is safe, and a prefetch of a stale
// pointer does nothing.
// kPrefetchDistance steps ahead: the task of that node and the node after it
// (prefetched as a node one step earlier), so that a step waits for neither
// a node nor its task even when each misses the caches and the TLB. The
// nodes in between were prefetched by earlier steps.
void LockFreeMapInterface::PrefetchValueAfter(const Node* node) {
  const Node* ahead = node;
  for (uint32_t step = 0; step < kPrefetchDistance; ++step) {
    const Node* next = ToNode(Load(&ahead->m_next));
    if (next == nullptr) {
      if (ahead != node) __builtin_prefetch(LoadValue(ahead));
      return;
    }
    ahead = next;
  }
  __builtin_prefetch(LoadValue(ahead));
  const Node* after = ToNode(Load(&ahead->m_next));
  __builtin_prefetch(after);
  // A bucket's nodes mostly lie in runs: the line after that node most
  // likely holds the nodes after it.
  if (after != nullptr) __builtin_prefetch(reinterpret_cast<const char*>(after) + 64);
}

LockFreeMapInterface::LockFreeMapInterface(LockFreeMap* owner, Node** hazards, Node** hints)
    : m_owner(owner), m_hazardNext(&hazards[0]), m_hazardCur(&hazards[1]), m_hazardPrev(&hazards[2]),
      m_hazardSuccessor(&hazards[3]), m_hazardFetched(&hazards[4]), m_hints(hints), m_scanAt(owner->m_retireThreshold) {}

// Clearing needs no fence: a hazard entry that reads as set a moment longer
// only delays a scan's freeing of that node.
void LockFreeMapInterface::ClearHazards() {
  __atomic_store_n(m_hazardNext, nullptr, __ATOMIC_RELEASE);
  __atomic_store_n(m_hazardCur, nullptr, __ATOMIC_RELEASE);
  __atomic_store_n(m_hazardPrev, nullptr, __ATOMIC_RELEASE);
}

// The hint is set before the node is linked; a thread can meet the node only
// through that link, so the link's compare-exchange orders the hint before
// any scan that could free the node.
void LockFreeMapInterface::SetHint(uint32_t bucket, Node* node) {
  // The record is noted before its first hint, and so before any node it
  // names is linked: a scan that could free the node reads the bit set.
  if (node != nullptr && !m_hinting) {
    m_hinting = true;
    const uint32_t record = m_owner->GetThreadIndex(this);
    if (record < 64) __atomic_fetch_or(&m_owner->m_hintingRecords, uint64_t{1} << record, __ATOMIC_SEQ_CST);
  }
  __atomic_store_n(&m_hints[bucket], node, __ATOMIC_RELEASE);
}

void LockFreeMapInterface::ClearHints() {
  for (uint32_t bucket = 0; bucket < m_owner->m_bucketCount; ++bucket) {
    __atomic_store_n(&m_hints[bucket], nullptr, __ATOMIC_RELEASE);
  }
}

bool LockFreeMapInterface::FindForInsert(uint32_t bucket, int64_t key) {
  // An empty bucket takes the node at its head: the hint (most likely
  // removed by then) need not be read. The caller's compare-exchange of the
  // head checks that the bucket is still empty.
  uintptr_t* head = m_owner->Head(bucket);
  if (Load(head) == 0) {
    m_prev = head;
    m_cur = 0;
    return false;
  }
  // Only this thread writes its hints, and a hinted node is never freed.
  Node* hint = m_hints[bucket];
  if (hint != nullptr && !(Load(&hint->m_next) & kMark) && !m_owner->KeyAtLeast(LoadKey(hint), key)) {
    return FindFrom(bucket, key, hint);
  }
  return FindFrom(bucket, key, nullptr);
}

// Only the node a step moves to is announced with a full barrier (and then
// checked still to be linked): the successor needs no announcement because
// the search reads it afresh from the current node, and the predecessor
// entry takes over a node that this thread already guards (the current node,
// or its own hint), so a release store does. A scan reads the hints first,
// then each thread's entries in index order (successor, current,
// predecessor): whichever entry it reads second, it sees the node there once
// the first one has let it go.
bool LockFreeMapInterface::FindFrom(uint32_t bucket, int64_t key, Node* start) {
  m_prev = m_owner->Head(bucket);
  if (start != nullptr) {
    m_prev = &start->m_next;
    MoveGuard(m_hazardPrev, start);
  }
  for (;;) {
    m_cur = Unmark(Load(m_prev));
    // The end of the list (or a marked end behind a deleted predecessor):
    // nothing to guard; a caller's compare-exchange on m_prev checks it.
    if (m_cur == 0) return false;
    Publish(m_hazardCur, m_cur);
    if (Load(m_prev) != m_cur) {
      m_prev = m_owner->Head(bucket);
      continue;
    }
    Node* cur = ToNode(m_cur);
    m_next = Load(&cur->m_next);
    const int64_t curKey = LoadKey(cur);
    if (Load(m_prev) != m_cur) {
      m_prev = m_owner->Head(bucket);
      continue;
    }
    if (m_next & kMark) {
      // cur is deleted: unlink it here; whoever unlinks retires. m_prev
      // stays and its new successor is read afresh.
      if (!CompareExchange(m_prev, m_cur, Unmark(m_next))) {
        m_prev = m_owner->Head(bucket);
        continue;
      }
      Retire(cur);
      continue;
    }
    if (m_owner->KeyAtLeast(curKey, key)) return m_owner->KeysEqual(curKey, key);
    m_prev = &cur->m_next;
    MoveGuard(m_hazardPrev, cur);
  }
}

bool LockFreeMapInterface::FindValue(uint32_t bucket, const QXTask* value) {
restart:
  m_prev = m_owner->Head(bucket);
  m_cur = Unmark(Load(m_prev));
  Publish(m_hazardCur, m_cur);
  if (Load(m_prev) != m_cur) goto restart;
  for (;;) {
    Node* cur = ToNode(m_cur);
    if (cur == nullptr) return false;
    m_next = Load(&cur->m_next);
    Publish(m_hazardNext, m_next);
    if (Load(&cur->m_next) != m_next) goto restart;
    // The node holds its value's reference until it is freed, and the hazard
    // entry keeps it from being freed: the pointer compared is alive.
    const QXTask* curValue = LoadValue(cur);
    if (Load(m_prev) != m_cur) goto restart;
    if (m_next & kMark) {
      if (!CompareExchange(m_prev, m_cur, Unmark(m_next))) goto restart;
      Retire(cur);
    } else {
      if (curValue == value) return true;
      m_prev = &cur->m_next;
      Publish(m_hazardPrev, m_cur);
    }
    m_cur = Unmark(m_next);
    Publish(m_hazardCur, m_cur);
  }
}

LockFreeMapNode* LockFreeMapInterface::GetFirstNode(uint32_t bucket, int64_t& key) {
  uintptr_t* head = m_owner->Head(bucket);
  for (;;) {
    m_cur = Load(head);
    if (m_cur == 0) return nullptr;
    Publish(m_hazardCur, m_cur);
    if (Load(head) != m_cur) continue;
    Node* cur = ToNode(m_cur);
    const int64_t curKey = LoadKey(cur);
    if (Load(&cur->m_next) & kMark) {
      // Being removed: help unlink it rather than wait for its remover.
      Find(bucket, curKey);
      continue;
    }
    m_owner->StoreKey(curKey, key);
    PrefetchValueAfter(cur);
    return cur;
  }
}

bool LockFreeMapInterface::GetFirst(uint32_t bucket, int64_t& key, QXTaskPtr& value) {
  for (;;) {
    Node* cur = GetFirstNode(bucket, key);
    if (cur == nullptr) return false;
    value = LoadValue(cur);
    if (!(Load(&cur->m_next) & kMark)) return true;
    value = nullptr;
    Find(bucket, key);
  }
}

LockFreeMapNode* LockFreeMapInterface::FindNextNode(uint32_t bucket, int64_t& key) {
  for (;;) {
    const bool found = Find(bucket, key);
    // The candidate is m_cur (guarded by entry 3i + 1) or, when the key is
    // still there, its successor, guarded here by entry 3i while the key's
    // node still links to it.
    Node* candidate = ToNode(found ? m_next : m_cur);
    if (candidate == nullptr) return nullptr;
    if (found) {
      Publish(m_hazardNext, m_next);
      if (Load(&ToNode(m_cur)->m_next) != m_next) continue;
    }
    const int64_t candidateKey = LoadKey(candidate);
    if (Load(&candidate->m_next) & kMark) {
      Find(bucket, candidateKey);
      continue;
    }
    m_owner->StoreKey(candidateKey, key);
    PrefetchValueAfter(candidate);
    return candidate;
  }
}

bool LockFreeMapInterface::FindNext(uint32_t bucket, int64_t& key, QXTaskPtr& value) {
  for (;;) {
    int64_t candidateKey = key;
    Node* candidate = FindNextNode(bucket, candidateKey);
    if (candidate == nullptr) return false;
    QXTaskPtr copy(LoadValue(candidate));
    if (Load(&candidate->m_next) & kMark) {
      copy = nullptr;
      value = nullptr;
      Find(bucket, candidateKey);
      continue;
    }
    key = candidateKey;
    value = std::move(copy);
    return true;
  }
}

// The fetch entry comes after the entries a search guards with, in the order
// a scan reads them, so a release store hands the guard over (see FindFrom).
void LockFreeMapInterface::HoldFetched(Node* node) {
  m_fetched = node;
  MoveGuard(m_hazardFetched, node);
}

void LockFreeMapInterface::ReleaseFetched() {
  if (m_fetched == nullptr) return;
  m_fetched = nullptr;
  __atomic_store_n(m_hazardFetched, nullptr, __ATOMIC_RELEASE);
}

void LockFreeMapInterface::ClearSuccessor() {
  if (m_successor == nullptr) return;
  m_successor = nullptr;
  __atomic_store_n(m_hazardSuccessor, nullptr, __ATOMIC_RELEASE);
}

// The successor entry was set before the removal's marking compare-exchange,
// which orders it before any scan that could free the successor: that node
// can be unlinked only after the marked one. When the bucket head names it
// now, nothing was inserted before it or removed meanwhile, as a search
// from the head would have checked.
LockFreeMapNode* LockFreeMapInterface::TakeSuccessor(uint32_t bucket, int64_t& key) {
  Node* successor = m_successor;
  if (successor == nullptr) return nullptr;
  if (m_successorBucket == bucket && Load(m_owner->Head(bucket)) == ToLink(successor)) {
    const int64_t successorKey = LoadKey(successor);
    if (!(Load(&successor->m_next) & kMark) && !m_owner->KeyAtLeast(key, successorKey)) {
      m_owner->StoreKey(successorKey, key);
      PrefetchValueAfter(successor);
      // Its guard stays in the successor entry until HoldFetched has it.
      return successor;
    }
  }
  ClearSuccessor();
  return nullptr;
}

void LockFreeMapInterface::Retire(Node* node) {
  m_retired[m_retiredCount++] = node;
  if (m_retiredCount >= m_scanAt) Scan();
}

// The retired nodes are an array of pointers in the interface, so that a
// scan tests kept nodes (the inserting threads' hints guard some for long)
// without reading the nodes themselves, whose lines other threads write.
// At most every guard entry keeps one node, so after a scan at most the
// guard entry count stay, and the array holds that plus a threshold's worth.
void LockFreeMapInterface::Scan() {
  if (m_retiredCount == 0) return;
  MemoryContextTracker context(kCoreTaskContext, true, __FILE__, __LINE__);
  const uint32_t hazardCount = m_owner->GuardEntryCount();
  ScrapHeap* scrap = MemoryManager::GetSingleton().GetThreadScrapHeap();
  Node** copy = static_cast<Node**>(scrap->Allocate(sizeof(Node*) * hazardCount, 0));
  // Only the set entries count (most hint entries and the padding are null),
  // and only those of records that ever held an interface: a thread takes
  // its record before it publishes anything, so a record past the count
  // read here can only guard nodes found after they were unlinked, which
  // its validation rejects.
  const uint32_t usedThreads = m_owner->m_interfaces->GetInterfaceCount();
  const uint32_t hintCount = usedThreads * m_owner->HintStride();
  const uint32_t hazardEntries = usedThreads * LockFreeMap::kHazardStride;
  Node** const hints = &m_owner->m_hazards[LockFreeMap::kHazardStride * m_owner->m_maxThreads];
  // Without room for the copy, each node is looked up in the entries
  // themselves (slower, but the scan still frees what it may).
  auto isGuardedDirect = [&](const Node* node) {
    for (uint32_t i = 0; i < hintCount; ++i) {
      if (__atomic_load_n(&hints[i], __ATOMIC_SEQ_CST) == node) return true;
    }
    for (uint32_t i = 0; i < hazardEntries; ++i) {
      if (__atomic_load_n(&m_owner->m_hazards[i], __ATOMIC_SEQ_CST) == node) return true;
    }
    return false;
  };
  // Hints before hazard entries, and each thread's entries in index order:
  // the order in which a search hands a node from one entry to the next.
  uint32_t guards = 0;
  if (copy != nullptr) {
    const uint64_t hinting = __atomic_load_n(&m_owner->m_hintingRecords, __ATOMIC_SEQ_CST);
    const uint32_t hintStride = m_owner->HintStride();
    for (uint32_t record = 0; record < usedThreads; ++record) {
      if (record < 64 && (hinting & (uint64_t{1} << record)) == 0) continue;
      Node** const recordHints = &hints[record * hintStride];
      for (uint32_t i = 0; i < hintStride; ++i) {
        if (Node* hint = __atomic_load_n(&recordHints[i], __ATOMIC_SEQ_CST)) copy[guards++] = hint;
      }
    }
    for (uint32_t i = 0; i < hazardEntries; ++i) {
      if (Node* hazard = __atomic_load_n(&m_owner->m_hazards[i], __ATOMIC_SEQ_CST)) copy[guards++] = hazard;
    }
  }

  // Few guards (the usual case): a small open-addressing set on the stack, so
  // each retired node costs one or two probes. Many: sorted, and a binary
  // search per node.
  const bool sorted = guards > GuardSet::kMaxGuards;
  GuardSet set(sorted ? 0 : guards);
  if (sorted) {
    std::sort(copy, copy + guards);
  } else {
    for (uint32_t g = 0; g < guards; ++g) set.Add(copy[g]);
  }
  auto isGuarded = [&](const Node* node) {
    if (copy == nullptr) return isGuardedDirect(node);
    return sorted ? std::binary_search(copy, copy + guards, node) : set.Contains(node);
  };

  // Kept nodes move to the front of the array; freed ones are linked into a
  // list in the order they were retired (the order a walk met them).
  uint32_t keptCount = 0;
  Node* freeList = nullptr;
  Node** freeTail = &freeList;
  for (uint32_t i = 0; i < m_retiredCount; ++i) {
    Node* node = m_retired[i];
    if (isGuarded(node)) {
      m_retired[keptCount++] = node;
    } else {
      *freeTail = node;
      freeTail = &node->m_retiredLink;
    }
  }
  *freeTail = nullptr;
  if (copy != nullptr) scrap->Deallocate(copy);
  // The kept nodes stay before anything is freed: freeing releases tasks,
  // whose destructors may retire further nodes on this thread. The next scan
  // waits for a threshold's worth of new retirements: nodes kept now would
  // otherwise make every retirement scan again.
  m_retiredCount = keptCount;
  m_scanAt = m_retiredCount + m_owner->m_retireThreshold;
  m_owner->FreeNodes(freeList);
}

// ---- LockFreeMap ----

LockFreeMap::LockFreeMap(uint32_t maxThreads, uint32_t bucketCount, uint32_t retireThreshold)
    : m_maxThreads(maxThreads), m_bucketCount(bucketCount > 0 ? bucketCount : 1), m_retireThreshold(retireThreshold) {
  MemoryContextTracker context(kCoreTaskContext, true, __FILE__, __LINE__);
  MemoryManager& memory = MemoryManager::GetSingleton();
  const size_t hazardBytes = sizeof(Node*) * (maxThreads > 0 ? GuardEntryCount() : kHazardStride + HintStride());
  m_hazards = static_cast<Node**>(memory.Allocate(hazardBytes, 64, false));
  std::memset(m_hazards, 0, hazardBytes);
  const size_t headBytes = sizeof(uintptr_t) * kHeadStride * m_bucketCount;
  m_buckets = static_cast<uintptr_t*>(memory.Allocate(headBytes, 64, false));
  std::memset(m_buckets, 0, headBytes);
  m_interfaces = new ThreadSpecificInterfaceManager(maxThreads);
}

LockFreeMap::~LockFreeMap() {
  MemoryContextTracker context(kCoreTaskContext, true, __FILE__, __LINE__);
  MemoryManager& memory = MemoryManager::GetSingleton();
  const uint32_t interfaceCount = m_interfaces->GetInterfaceCount();
  for (uint32_t i = 0; i < interfaceCount; ++i) {
    LockFreeMapInterface* self = static_cast<LockFreeMapInterface*>(m_interfaces->GetInterfaceAt(i));
    if (self == nullptr) continue;
    self->ClearHazards();
    self->ReleaseFetched();
    self->ClearSuccessor();
    self->ClearHints();
  }
  for (uint32_t i = 0; i < interfaceCount; ++i) {
    LockFreeMapInterface* self = static_cast<LockFreeMapInterface*>(m_interfaces->GetInterfaceAt(i));
    if (self == nullptr) continue;
    // Nobody else runs now, so every retired node can go.
    while (self->GetRetiredCount() != 0) self->Scan();
    self->m_spare = nullptr;
    self->m_runs = nullptr;
    self->~LockFreeMapInterface();
    memory.Deallocate(self, false);
  }
  delete m_interfaces;
  m_interfaces = nullptr;
  __atomic_store_n(&m_count, 0, __ATOMIC_SEQ_CST);
  for (uint32_t bucket = 0; bucket < m_bucketCount; ++bucket) {
    uintptr_t chain = __atomic_exchange_n(Head(bucket), 0, __ATOMIC_SEQ_CST);
    while (Unmark(chain) != 0) {
      Node* node = ToNode(chain);
      chain = node->m_next;
      FreeNode(node);
    }
  }
  __atomic_store_n(&m_spareNodes, nullptr, __ATOMIC_SEQ_CST);
  FreeNodeBlocks();
  memory.Deallocate(m_buckets, false);
  memory.Deallocate(m_hazards, false);
}

void* LockFreeMap::CreateInterface(uint32_t threadIndex) {
  MemoryContextTracker context(kCoreTaskContext, true, __FILE__, __LINE__);
  // The interface, its per-bucket runs and its retired nodes in one block of
  // whole cache lines: each thread writes its own block all the time, and no
  // other thread's data may share a line with it.
  const uint32_t retiredCapacity = RetiredCapacity();
  const size_t bytes = sizeof(LockFreeMapInterface) + sizeof(Node*) * (m_bucketCount + retiredCapacity);
  void* block = MemoryManager::GetSingleton().Allocate((bytes + 63) / 64 * 64, 64, false);
  if (block == nullptr) return nullptr;
  auto* self = new (block) LockFreeMapInterface(this, &m_hazards[kHazardStride * threadIndex],
                                                &m_hazards[kHazardStride * m_maxThreads + HintStride() * threadIndex]);
  self->m_runs = reinterpret_cast<Node**>(static_cast<char*>(block) + sizeof(LockFreeMapInterface));
  for (uint32_t bucket = 0; bucket < m_bucketCount; ++bucket) self->m_runs[bucket] = nullptr;
  self->m_retired = self->m_runs + m_bucketCount;
  return self;
}

LockFreeMap::Node* LockFreeMap::TakeRun(LockFreeMapInterface* self) {
  if (self->m_spare == nullptr && __atomic_load_n(&m_spareNodes, __ATOMIC_RELAXED) != nullptr) {
    self->m_spare = __atomic_exchange_n(&m_spareNodes, nullptr, __ATOMIC_ACQUIRE);
  }
  if (self->m_spare == nullptr) self->m_spare = AllocateNodeBlock();
  Node* run = self->m_spare;
  if (run == nullptr) return nullptr;
  // Fresh blocks are in address order, and freed nodes come back in the
  // order a walk met them, so a run is mostly one stretch of memory.
  Node* last = RunEnd(run);
  self->m_spare = last->m_retiredLink;
  last->m_retiredLink = nullptr;
  if (self->m_spare != nullptr) __builtin_prefetch(self->m_spare, 1);
  return run;
}

LockFreeMap::Node* LockFreeMap::AllocateNode(LockFreeMapInterface* self, uint32_t bucket, int64_t key,
                                             QXTask* value) {
  Node*& run = self->m_runs[bucket];
  if (run == nullptr) run = TakeRun(self);
  Node* node = run;
  if (node == nullptr) return nullptr;
  run = node->m_retiredLink;
  // Spare nodes taken from the shared stack were last written by the thread
  // that freed them: fetch the next one now rather than wait for it then.
  if (run != nullptr) __builtin_prefetch(run, 1);
  // A reused node may still be read by an iteration's prefetch (it reads the
  // fields of nodes it no longer guards): the fields are written atomically.
  __atomic_store_n(&node->m_key, MakeKey(key), __ATOMIC_RELAXED);
  __atomic_store_n(&node->m_value, value, __ATOMIC_RELAXED);
  if (value != nullptr) value->IncRefCount();
  __atomic_store_n(&node->m_next, uintptr_t{0}, __ATOMIC_RELAXED);
  node->m_retiredLink = nullptr;
  return node;
}

void LockFreeMap::FreeNode(Node* node) {
  node->m_retiredLink = nullptr;
  FreeNodes(node);
}

bool LockFreeMap::Get(int64_t key, QXTaskPtr& value) {
  LockFreeMapInterface* self = GetThreadInterface();
  if (self == nullptr) return false;
  bool found = false;
  if (self->Find(GetBucket(key), key)) {
    Node* cur = ToNode(self->m_cur);
    value = LoadValue(cur);
    found = (Load(&cur->m_next) & kMark) == 0;
    if (!found) value = nullptr;
  }
  self->ClearHazards();
  return found;
}

bool LockFreeMap::RemoveCurrent(LockFreeMapInterface* self, uint32_t bucket, int64_t key) {
  Node* cur = ToNode(self->m_cur);
  const uintptr_t next = Unmark(self->m_next);
  if (!CompareExchange(&cur->m_next, next, next | kMark)) return false;
  if (CompareExchange(self->m_prev, self->m_cur, next)) {
    self->Retire(cur);
  } else {
    self->Find(bucket, key);
  }
  ChangeCount(self, -1);
  return true;
}

// Memory context 5 "Core Task" is opened where an insertion allocates: for a
// new block of nodes (most insertions reuse a node and allocate nothing).
bool LockFreeMap::InsertInBucket(uint32_t bucket, int64_t key, QXTask* value, bool replace) {
  LockFreeMapInterface* self = GetThreadInterface();
  if (self == nullptr || bucket >= m_bucketCount) return false;
  Node* node = nullptr;
  for (;;) {
    if (replace) {
      while (self->FindForInsert(bucket, key)) RemoveCurrent(self, bucket, key);
    } else if (self->FindForInsert(bucket, key)) {
      self->ClearHazards();
      if (node != nullptr) FreeNode(node);
      return false;
    }
    if (node == nullptr) node = AllocateNode(self, bucket, key, value);
    if (node == nullptr) {
      self->ClearHazards();
      return false;
    }
    __atomic_store_n(&node->m_next, self->m_cur, __ATOMIC_RELAXED);
    // The hint names the node before it is linked, so no scan can free it
    // while it is the hint.
    self->SetHint(bucket, node);
    if (CompareExchange(self->m_prev, self->m_cur, ToLink(node))) {
      IncrementCount();
      self->ClearHazards();
      return true;
    }
    self->SetHint(bucket, nullptr);
  }
}

bool LockFreeMap::Insert(int64_t key, QXTask* value, bool replace) {
  return InsertInBucket(GetBucket(key), key, value, replace);
}

bool LockFreeMap::RemoveInBucket(LockFreeMapInterface* self, uint32_t bucket, int64_t key) {
  // A worker removing the entry it fetched: the node is guarded already and
  // usually first in its bucket, so no search is needed to mark and unlink it.
  // Its successor is guarded before the marking, so that the iteration can
  // go on there without announcing it again (see TakeSuccessor).
  Node* fetched = self->m_fetched;
  if (fetched != nullptr && KeysEqual(LoadKey(fetched), key)) {
    const uintptr_t next = Load(&fetched->m_next);
    self->ClearSuccessor();
    if (!(next & kMark) && next != 0) {
      self->m_successor = ToNode(next);
      self->m_successorBucket = bucket;
      __atomic_store_n(self->m_hazardSuccessor, self->m_successor, __ATOMIC_RELEASE);
    }
    if (!(next & kMark) && CompareExchange(&fetched->m_next, next, next | kMark)) {
      if (CompareExchange(Head(bucket), ToLink(fetched), next)) {
        self->Retire(fetched);
      } else {
        self->Find(bucket, key);
      }
      ChangeCount(self, -1);
      self->ClearHazards();
      return true;
    }
    self->ClearSuccessor();
  }
  for (;;) {
    if (!self->Find(bucket, key)) {
      self->ClearHazards();
      return false;
    }
    if (RemoveCurrent(self, bucket, key)) {
      self->ClearHazards();
      return true;
    }
  }
}

bool LockFreeMap::Remove(int64_t key) {
  LockFreeMapInterface* self = GetThreadInterface();
  const uint32_t bucket = GetBucket(key);
  if (self == nullptr || bucket >= m_bucketCount) return false;
  return RemoveInBucket(self, bucket, key);
}

bool LockFreeMap::RemoveValueInBucket(uint32_t bucket, const QXTask* value) {
  LockFreeMapInterface* self = GetThreadInterface();
  if (self == nullptr || bucket >= m_bucketCount) return false;
  for (;;) {
    if (!self->FindValue(bucket, value)) {
      self->ClearHazards();
      return false;
    }
    const int64_t key = LoadKey(ToNode(self->m_cur));
    if (RemoveCurrent(self, bucket, key)) {
      self->ClearHazards();
      return true;
    }
  }
}

bool LockFreeMap::RemoveValue(const QXTask* value) {
  for (uint32_t bucket = 0; bucket < m_bucketCount; ++bucket) {
    if (RemoveValueInBucket(bucket, value)) return true;
  }
  return false;
}

uint32_t LockFreeMap::GetBucket(int64_t key) { return static_cast<uint32_t>(key) % m_bucketCount; }

void LockFreeMap::ReleaseKey(int64_t) {}

int64_t LockFreeMap::MakeKey(int64_t key) { return key; }

void LockFreeMap::StoreKey(int64_t key, int64_t& out) { out = key; }

bool LockFreeMap::KeyAtLeast(int64_t a, int64_t b) { return a >= b; }

bool LockFreeMap::KeysEqual(int64_t a, int64_t b) { return a == b; }

void LockFreeMap::IncrementCount() { ChangeCount(1); }

void LockFreeMap::DecrementCount() { ChangeCount(-1); }

// The sum may lag behind changes in progress on other threads, as a shared
// count's reads would; it is exact when the map is quiet.
int32_t LockFreeMap::GetCount() {
  int32_t total = __atomic_load_n(&m_count, __ATOMIC_SEQ_CST);
  const uint32_t interfaceCount = m_interfaces->GetInterfaceCount();
  for (uint32_t i = 0; i < interfaceCount; ++i) {
    const auto* self = static_cast<const LockFreeMapInterface*>(m_interfaces->GetInterfaceAt(i));
    if (self != nullptr) total += __atomic_load_n(&self->m_countChange, __ATOMIC_ACQUIRE);
  }
  return total;
}

void LockFreeMap::ChangeCount(int32_t delta) {
  LockFreeMapInterface* self = GetThreadInterface();
  if (self == nullptr) {
    __atomic_add_fetch(&m_count, delta, __ATOMIC_SEQ_CST);
    return;
  }
  ChangeCount(self, delta);
}

// Only this thread writes its share: no interlocked operation needed.
void LockFreeMap::ChangeCount(LockFreeMapInterface* self, int32_t delta) {
  __atomic_store_n(&self->m_countChange, __atomic_load_n(&self->m_countChange, __ATOMIC_RELAXED) + delta,
                   __ATOMIC_RELEASE);
}

namespace {

// One step of an iteration by the thread of self (not null);
// fetch(self, first, bucket, key) looks for the bucket's first entry (first)
// or the successor of key, and answers whether it found one.
template <class Fetch>
bool StepIteration(LockFreeMap& map, LockFreeMapInterface* self, LockFreeMap::Iterator& iterator, int64_t& key,
                   bool crossBuckets, Fetch fetch) {
  using Iterator = LockFreeMap::Iterator;
  if (iterator.IsExhausted()) return false;
  for (;;) {
    const bool first = (iterator.m_flags & Iterator::kInBucket) == 0;
    bool found = false;
    if (first && map.IsBucketEmpty(iterator.m_bucket)) {
      // An empty bucket answers nothing: pass over it with one read of its
      // head, as its search would, and go on as after a failed search.
      self->ClearSuccessor();
    } else {
      found = fetch(self, first, iterator.m_bucket, iterator.m_lastKey);
      self->ClearHazards();
    }
    iterator.m_flags |= Iterator::kInBucket;
    if (found) {
      key = iterator.m_lastKey;
      return true;
    }
    ++iterator.m_bucket;
    if (iterator.m_bucket >= map.GetBucketCount()) {
      iterator.m_flags |= Iterator::kExhausted;
      return false;
    }
    if (!crossBuckets) return false;
    iterator.m_flags &= static_cast<uint8_t>(~Iterator::kInBucket);
  }
}

}  // namespace

bool LockFreeMap::GetNext(Iterator& iterator, int64_t& key, QXTaskPtr& value, bool crossBuckets) {
  LockFreeMapInterface* threadInterface = GetThreadInterface();
  if (threadInterface == nullptr) return false;
  return StepIteration(*this, threadInterface, iterator, key, crossBuckets,
                       [&](LockFreeMapInterface* self, bool first, uint32_t bucket, int64_t& lastKey) {
                         return first ? self->GetFirst(bucket, lastKey, value) : self->FindNext(bucket, lastKey, value);
                       });
}

bool LockFreeMap::GetNextFetched(Iterator& iterator, int64_t& key, QXTask*& task, bool crossBuckets) {
  task = nullptr;
  LockFreeMapInterface* threadInterface = GetThreadInterface();
  if (threadInterface == nullptr) return false;
  // The entry fetched last is let go even when every bucket left is empty.
  threadInterface->ReleaseFetched();
  return StepIteration(*this, threadInterface, iterator, key, crossBuckets,
                       [&](LockFreeMapInterface* self, bool first, uint32_t bucket, int64_t& lastKey) {
                         self->ReleaseFetched();
                         // After removing the entry it ran, a worker goes on at its successor.
                         Node* node = first ? nullptr : self->TakeSuccessor(bucket, lastKey);
                         if (node == nullptr) {
                           self->ClearSuccessor();
                           node = first ? self->GetFirstNode(bucket, lastKey) : self->FindNextNode(bucket, lastKey);
                         }
                         if (node == nullptr) return false;
                         self->HoldFetched(node);
                         self->ClearSuccessor();
                         task = LoadValue(node);
                         return true;
                       });
}

void LockFreeMap::ReleaseFetched() {
  LockFreeMapInterface* self = GetThreadInterface();
  if (self != nullptr) self->ReleaseFetched();
}

// A block is its link to the previous block (a whole node's room, so the
// nodes stay aligned) followed by kNodesPerBlock nodes.
LockFreeMap::Node* LockFreeMap::AllocateNodeBlock() {
  MemoryContextTracker context(kCoreTaskContext, true, __FILE__, __LINE__);
  auto* block = static_cast<Node*>(
      MemoryManager::GetSingleton().Allocate(sizeof(Node) * (kNodesPerBlock + 1), 64, false));
  if (block == nullptr) return nullptr;
  Node* head = __atomic_load_n(&m_nodeBlocks, __ATOMIC_RELAXED);
  do {
    block->m_retiredLink = head;
  } while (!__atomic_compare_exchange_n(&m_nodeBlocks, &head, block, true, __ATOMIC_RELEASE, __ATOMIC_RELAXED));
  Node* nodes = block + 1;
  // Whole nodes from the start: an iteration's prefetch may follow links to
  // a node that has been freed and taken again, never to one never linked,
  // but cleared fields keep any such read harmless.
  for (uint32_t i = 0; i < kNodesPerBlock; ++i) nodes[i] = Node{0, nullptr, 0, nullptr};
  for (uint32_t i = 0; i + 1 < kNodesPerBlock; ++i) nodes[i].m_retiredLink = &nodes[i + 1];
  nodes[kNodesPerBlock - 1].m_retiredLink = nullptr;
  for (uint32_t first = 0; first < kNodesPerBlock; first += kRunLength) {
    SetRunEnd(&nodes[first], &nodes[std::min(first + kRunLength, kNodesPerBlock) - 1]);
  }
  return nodes;
}

void LockFreeMap::FreeNodeBlocks() {
  MemoryManager& memory = MemoryManager::GetSingleton();
  Node* block = __atomic_exchange_n(&m_nodeBlocks, nullptr, __ATOMIC_ACQUIRE);
  while (block != nullptr) {
    Node* previous = block->m_retiredLink;
    memory.Deallocate(block, false);
    block = previous;
  }
}

// The values are read before the nodes go onto the spare stack, where an
// inserting thread may take them at once; one push serves the whole list.
void LockFreeMap::FreeNodes(Node* list) {
  if (list == nullptr) return;
  constexpr uint32_t kBatch = 32;
  QXTask* values[kBatch];
  while (list != nullptr) {
    Node* first = list;
    Node* last = list;
    uint32_t count = 0;
    for (;;) {
      ReleaseKey(last->m_key);
      values[count++] = last->m_value;
      if (count == kBatch || last->m_retiredLink == nullptr) break;
      last = last->m_retiredLink;
    }
    list = last->m_retiredLink;
    SetRunEnd(first, last);
    Node* head = __atomic_load_n(&m_spareNodes, __ATOMIC_RELAXED);
    do {
      last->m_retiredLink = head;
    } while (!__atomic_compare_exchange_n(&m_spareNodes, &head, first, true, __ATOMIC_RELEASE, __ATOMIC_RELAXED));
    for (uint32_t i = 0; i < count; ++i) {
      if (values[i] != nullptr) values[i]->DecRefCount();
    }
  }
}
