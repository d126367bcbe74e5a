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

using Node = LockFreeMapNode;

uintptr_t Load(const uintptr_t* word) { return __atomic_load_n(word, __ATOMIC_SEQ_CST); }

bool CompareExchange(uintptr_t* word, uintptr_t expected, uintptr_t desired) {
  return __atomic_compare_exchange_n(word, &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

uintptr_t Unmark(uintptr_t link) { return link & ~kMark; }
Node* ToNode(uintptr_t link) { return reinterpret_cast<Node*>(Unmark(link)); }
uintptr_t ToLink(const Node* node) { return reinterpret_cast<uintptr_t>(node); }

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
// half full, so probe runs stay short.
class GuardSet {
 public:
  static constexpr uint32_t kMaxGuards = 64;
  void Add(const Node* node) {
    uint32_t slot = SlotOf(node);
    while (m_slots[slot] != nullptr && m_slots[slot] != node) slot = (slot + 1) & kMask;
    m_slots[slot] = node;
  }
  bool Contains(const Node* node) const {
    for (uint32_t slot = SlotOf(node);; slot = (slot + 1) & kMask) {
      if (m_slots[slot] == node) return true;
      if (m_slots[slot] == nullptr) return false;
    }
  }

 private:
  static constexpr uint32_t kSlots = 2 * kMaxGuards;
  static constexpr uint32_t kMask = kSlots - 1;
  static uint32_t SlotOf(const Node* node) {
    // Nodes are 32 bytes apart: drop the low bits, then mix the rest.
    const uint64_t bits = reinterpret_cast<uintptr_t>(node) >> 5;
    return static_cast<uint32_t>((bits * 0x9E3779B97F4A7C15ull) >> 57) & kMask;
  }
  const Node* m_slots[kSlots] = {};
};

}  // namespace

// ---- LockFreeMapInterface ----

// An iteration meets the successor's task next: start loading it now. The
// successor may be removed meanwhile, but nodes stay in their blocks until
// the map goes, so reading its value word is safe, and a prefetch of a stale
// pointer does nothing.
// Two steps ahead: the task of the node after the successor and the node
// after that (prefetched one step earlier as a node), so that a step waits for
// neither a node nor its task even when each misses the caches and the TLB.
void LockFreeMapInterface::PrefetchValueAfter(const Node* node) {
  const Node* after = ToNode(Load(&node->m_next));
  if (after == nullptr) return;
  const Node* second = ToNode(Load(&after->m_next));
  if (second == nullptr) {
    __builtin_prefetch(LoadValue(after));
    return;
  }
  __builtin_prefetch(LoadValue(second));
  __builtin_prefetch(ToNode(Load(&second->m_next)));
}

LockFreeMapInterface::LockFreeMapInterface(LockFreeMap* owner, Node** hazards, Node** hints)
    : m_owner(owner), m_hazardNext(&hazards[0]), m_hazardCur(&hazards[1]), m_hazardPrev(&hazards[2]),
      m_hints(hints), m_scanAt(owner->m_retireThreshold) {}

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
void LockFreeMapInterface::SetHint(uint32_t bucket, Node* node) { __atomic_store_n(&m_hints[bucket], node, __ATOMIC_RELEASE); }

void LockFreeMapInterface::ClearHints() {
  for (uint32_t bucket = 0; bucket < m_owner->m_bucketCount; ++bucket) {
    __atomic_store_n(&m_hints[bucket], nullptr, __ATOMIC_RELEASE);
  }
}

bool LockFreeMapInterface::FindForInsert(uint32_t bucket, int64_t key) {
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
  m_prev = &m_owner->m_buckets[bucket];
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
      m_prev = &m_owner->m_buckets[bucket];
      continue;
    }
    Node* cur = ToNode(m_cur);
    m_next = Load(&cur->m_next);
    const int64_t curKey = LoadKey(cur);
    if (Load(m_prev) != m_cur) {
      m_prev = &m_owner->m_buckets[bucket];
      continue;
    }
    if (m_next & kMark) {
      // cur is deleted: unlink it here; whoever unlinks retires. m_prev
      // stays and its new successor is read afresh.
      if (!CompareExchange(m_prev, m_cur, Unmark(m_next))) {
        m_prev = &m_owner->m_buckets[bucket];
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
  m_prev = &m_owner->m_buckets[bucket];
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

bool LockFreeMapInterface::GetFirst(uint32_t bucket, int64_t& key, QXTaskPtr& value) {
  uintptr_t* head = &m_owner->m_buckets[bucket];
  for (;;) {
    m_cur = Load(head);
    if (m_cur == 0) return false;
    Publish(m_hazardCur, m_cur);
    if (Load(head) != m_cur) continue;
    Node* cur = ToNode(m_cur);
    if (cur == nullptr) return false;
    const int64_t curKey = LoadKey(cur);
    m_owner->StoreKey(curKey, key);
    value = LoadValue(cur);
    if (Load(&cur->m_next) & kMark) {
      // Being removed: help unlink it rather than wait for its remover.
      value = nullptr;
      Find(bucket, curKey);
      continue;
    }
    PrefetchValueAfter(cur);
    return true;
  }
}

bool LockFreeMapInterface::FindNext(uint32_t bucket, int64_t& key, QXTaskPtr& value) {
  for (;;) {
    const bool found = Find(bucket, key);
    // The candidate is m_cur (guarded by entry 3i + 1) or, when the key is
    // still there, its successor, guarded here by entry 3i while the key's
    // node still links to it.
    Node* candidate = ToNode(found ? m_next : m_cur);
    if (candidate == nullptr) return false;
    if (found) {
      Publish(m_hazardNext, m_next);
      if (Load(&ToNode(m_cur)->m_next) != m_next) continue;
    }
    const int64_t candidateKey = LoadKey(candidate);
    if (Load(&candidate->m_next) & kMark) {
      Find(bucket, candidateKey);
      continue;
    }
    QXTaskPtr copy(LoadValue(candidate));
    if (Load(&candidate->m_next) & kMark) {
      copy = nullptr;
      value = nullptr;
      Find(bucket, candidateKey);
      continue;
    }
    m_owner->StoreKey(candidateKey, key);
    value = std::move(copy);
    PrefetchValueAfter(candidate);
    return true;
  }
}

void LockFreeMapInterface::Retire(Node* node) {
  node->m_retiredLink = m_retired;
  m_retired = node;
  ++m_retiredCount;
  if (m_retiredCount >= m_scanAt) Scan();
}

void LockFreeMapInterface::Scan() {
  Node* list = m_retired;
  m_retired = nullptr;
  m_retiredCount = 0;
  if (list == nullptr) return;

  MemoryContextTracker context(kCoreTaskContext, true, __FILE__, __LINE__);
  const uint32_t hazardCount = m_owner->GuardEntryCount();
  ScrapHeap* scrap = MemoryManager::GetSingleton().GetThreadScrapHeap();
  Node** copy = static_cast<Node**>(scrap->Allocate(sizeof(Node*) * hazardCount, 0));
  if (copy == nullptr) {
    // No room for the copy: keep everything for a later scan.
    m_retired = list;
    for (Node* node = list; node != nullptr; node = node->m_retiredLink) ++m_retiredCount;
    m_scanAt = m_retiredCount + m_owner->m_retireThreshold;
    return;
  }
  // Only the set entries count (most hint entries and the padding are null),
  // and only those of records that ever held an interface: a thread takes
  // its record before it publishes anything, so a record past the count
  // read here can only guard nodes found after they were unlinked, which
  // its validation rejects.
  const uint32_t usedThreads = m_owner->m_interfaces->GetInterfaceCount();
  const uint32_t hintStride = m_owner->HintStride();
  Node** const hints = &m_owner->m_hazards[LockFreeMap::kHazardStride * m_owner->m_maxThreads];
  // Hints before hazard entries, and each thread's entries in index order:
  // the order in which a search hands a node from one entry to the next.
  uint32_t guards = 0;
  for (uint32_t i = 0; i < usedThreads * hintStride; ++i) {
    if (Node* hint = __atomic_load_n(&hints[i], __ATOMIC_SEQ_CST)) copy[guards++] = hint;
  }
  for (uint32_t i = 0; i < usedThreads * LockFreeMap::kHazardStride; ++i) {
    if (Node* hazard = __atomic_load_n(&m_owner->m_hazards[i], __ATOMIC_SEQ_CST)) copy[guards++] = hazard;
  }

  // Few guards (the usual case): a small open-addressing set on the stack, so
  // each retired node costs one or two probes. Many: sorted, and a binary
  // search per node.
  GuardSet set;
  const bool sorted = guards > GuardSet::kMaxGuards;
  if (sorted) {
    std::sort(copy, copy + guards);
  } else {
    for (uint32_t g = 0; g < guards; ++g) set.Add(copy[g]);
  }
  auto isGuarded = [&](const Node* node) {
    return sorted ? std::binary_search(copy, copy + guards, node) : set.Contains(node);
  };

  Node* kept = nullptr;
  uint32_t keptCount = 0;
  Node* freeList = nullptr;
  while (list != nullptr) {
    Node* node = list;
    list = node->m_retiredLink;
    const bool guarded = isGuarded(node);
    if (guarded) {
      node->m_retiredLink = kept;
      kept = node;
      ++keptCount;
    } else {
      node->m_retiredLink = freeList;
      freeList = node;
    }
  }
  scrap->Deallocate(copy);
  // Kept nodes go back before anything is freed: freeing releases tasks,
  // whose destructors may retire further nodes on this thread.
  if (kept != nullptr) {
    Node* last = kept;
    while (last->m_retiredLink != nullptr) last = last->m_retiredLink;
    last->m_retiredLink = m_retired;
    m_retired = kept;
    m_retiredCount += keptCount;
  }
  // The next scan waits for a threshold's worth of new retirements: nodes
  // kept now (the inserting threads' hints guard some for long) would
  // otherwise make every retirement scan again.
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
  m_buckets = static_cast<uintptr_t*>(memory.Allocate(sizeof(uintptr_t) * m_bucketCount, 0, false));
  std::memset(m_buckets, 0, sizeof(uintptr_t) * m_bucketCount);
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
    self->ClearHints();
  }
  for (uint32_t i = 0; i < interfaceCount; ++i) {
    LockFreeMapInterface* self = static_cast<LockFreeMapInterface*>(m_interfaces->GetInterfaceAt(i));
    if (self == nullptr) continue;
    // Nobody else runs now, so every retired node can go.
    while (self->GetRetiredCount() != 0) self->Scan();
    self->m_spare = nullptr;
    self->~LockFreeMapInterface();
    memory.Deallocate(self, false);
  }
  delete m_interfaces;
  m_interfaces = nullptr;
  __atomic_store_n(&m_count, 0, __ATOMIC_SEQ_CST);
  for (uint32_t bucket = 0; bucket < m_bucketCount; ++bucket) {
    uintptr_t chain = __atomic_exchange_n(&m_buckets[bucket], 0, __ATOMIC_SEQ_CST);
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
  void* block = MemoryManager::GetSingleton().Allocate(sizeof(LockFreeMapInterface), 0, false);
  return new (block) LockFreeMapInterface(this, &m_hazards[kHazardStride * threadIndex],
                                          &m_hazards[kHazardStride * m_maxThreads + HintStride() * threadIndex]);
}

LockFreeMap::Node* LockFreeMap::AllocateNode(LockFreeMapInterface* self, int64_t key, QXTask* value) {
  if (self->m_spare == nullptr && __atomic_load_n(&m_spareNodes, __ATOMIC_RELAXED) != nullptr) {
    self->m_spare = __atomic_exchange_n(&m_spareNodes, nullptr, __ATOMIC_ACQUIRE);
  }
  if (self->m_spare == nullptr) self->m_spare = AllocateNodeBlock();
  Node* node = self->m_spare;
  if (node == nullptr) return nullptr;
  self->m_spare = node->m_retiredLink;
  // Spare nodes taken from the shared stack were last written by the thread
  // that freed them: fetch the next one now rather than wait for it then.
  if (self->m_spare != nullptr) __builtin_prefetch(self->m_spare, 1);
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
  DecrementCount();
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
    if (node == nullptr) node = AllocateNode(self, key, value);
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
  // Only this thread writes its share: no interlocked operation needed.
  __atomic_store_n(&self->m_countChange, __atomic_load_n(&self->m_countChange, __ATOMIC_RELAXED) + delta,
                   __ATOMIC_RELEASE);
}

bool LockFreeMap::GetNext(Iterator& iterator, int64_t& key, QXTaskPtr& value, bool crossBuckets) {
  if (iterator.IsExhausted()) return false;
  LockFreeMapInterface* self = GetThreadInterface();
  if (self == nullptr) return false;
  for (;;) {
    bool found;
    if ((iterator.m_flags & Iterator::kInBucket) == 0) {
      found = self->GetFirst(iterator.m_bucket, iterator.m_lastKey, value);
      iterator.m_flags |= Iterator::kInBucket;
    } else {
      found = self->FindNext(iterator.m_bucket, iterator.m_lastKey, value);
    }
    self->ClearHazards();
    if (found) {
      key = iterator.m_lastKey;
      return true;
    }
    ++iterator.m_bucket;
    if (iterator.m_bucket >= m_bucketCount) {
      iterator.m_flags |= Iterator::kExhausted;
      return false;
    }
    if (!crossBuckets) return false;
    iterator.m_flags &= static_cast<uint8_t>(~Iterator::kInBucket);
  }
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
    Node* head = __atomic_load_n(&m_spareNodes, __ATOMIC_RELAXED);
    do {
      last->m_retiredLink = head;
    } while (!__atomic_compare_exchange_n(&m_spareNodes, &head, first, true, __ATOMIC_RELEASE, __ATOMIC_RELAXED));
    for (uint32_t i = 0; i < count; ++i) {
      if (values[i] != nullptr) values[i]->DecRefCount();
    }
  }
}
