#pragma once
// AStarSearch: the engine's A* over nodes the instance expands. The open
// queue has a range R and 20 buckets: bucket 19 takes f = g + h at or above
// R, buckets 0 to 18 split [0, R) evenly. A bucket pops by ascending f and,
// among equal f, the node queued last first; each bucket is a binary heap on
// that order. There is no closed list: a popped node is queued again only
// when an expansion lowers its cost. Nodes come from the search's own scrap
// heap and die with it. One search object serves one search on one thread;
// on a tasklet worker it sleeps 1 ms every 50 steps.
//
// Key: what the node map is keyed by (the node data by default); Hash: its
// scatter-table hash policy; Inline: the successor list's inline room. Each
// instance names the first commit of its scrap heap.

#include <cmath>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "Platform/Win32/Win32Thread.h"
#include "QXCore/Memory/ScrapHeap.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTScatterTable.h"
#include "QXCore/QXTSmallArray.h"
#include "QXCore/QXTaskletManager.h"
#include "QXMain/MessageHandler.h"

#define QX_ASTAR_FILE "QXPathfinding\\AStarSearch"

template <class NodeData, class Link, class Key = NodeData, class Hash = QXTScatterTableDefaultHashPolicy<Key>,
          uint32_t Inline = 22>
class AStarSearch {
 public:
  static constexpr uint32_t kBucketCount = 20;
  static constexpr uint32_t kScrapHeapSize = 0x4000;
  static constexpr uint32_t kInlineNeighbours = Inline;
  static constexpr uint32_t kStepsBetweenSleeps = 50;
  static constexpr uint32_t kInitialNodes = 256;
  // What GetOrCreateAStarNode found.
  static constexpr int kCreated = 0;
  static constexpr int kLowered = 1;
  static constexpr int kUnchanged = 2;

  // What every step reads comes first, so that it shares the node's first cache line.
  struct Node {
    float cost = -1.0f;
    float heuristic = -1.0f;
    Node* parent = nullptr;
    // Its place in its bucket's heap, -1 while not queued.
    int32_t queueIndex = -1;
    uint32_t bucket = 0;
    NodeData data{};
    Link link{};
    Key key{};
  };
  using NeighbourArray = QXTSmallArray<Node*, kInlineNeighbours * sizeof(Node*)>;
  using DataArray = QXTArray<NodeData>;
  using LinkArray = QXTArray<Link>;

  // range: R of the open queue; -1 puts every node into bucket 19.
  // initialNodes: the node map's first size; scrapReserve: the scrap heap's first commit.
  explicit AStarSearch(float range = -1.0f, uint32_t initialNodes = kInitialNodes,
                       uint32_t scrapReserve = kScrapHeapSize)
      : m_heap(scrapReserve), m_nodes(initialNodes), m_range(range) {}
  virtual ~AStarSearch() {
    if constexpr (!std::is_trivially_destructible_v<Node>) {
      for (uint32_t c = 0; c < m_chunks.GetSize(); ++c) {
        const uint32_t used = c + 1 < m_chunks.GetSize() ? kNodesPerChunk : kNodesPerChunk - m_chunkLeft;
        for (uint32_t i = 0; i < used; ++i) m_chunks.GetAt(c)[i].~Node();
      }
    }
  }
  AStarSearch(const AStarSearch&) = delete;
  AStarSearch& operator=(const AStarSearch&) = delete;

  // Runs until the goal is met (its node) or the queue runs dry (null).
  Node* Search();
  // 0 new (cost set, the rest zero), 1 its cost lowered (taken off the
  // queue), 2 a known node whose cost is not above cost (untouched), and
  // 2 with out null when the search's heap is full.
  int GetOrCreateAStarNode(const Key& key, float cost, Node*& out);
  // The same for a key already looked up with FindNode (found: its node or null).
  int GetOrCreateAStarNode(Node* found, const Key& key, float cost, Node*& out);
  // The same with the key's hash (HashKey) computed once by the caller.
  int GetOrCreateAStarNode(Node* found, const Key& key, uint32_t hash, float cost, Node*& out);
  // The key's node, null when the search has none.
  Node* FindNode(const Key& key) const { return FindNode(key, HashKey(key)); }
  Node* FindNode(const Key& key, uint32_t hash) const {
    Node* const* found = m_nodes.GetValuePointerHashed(hash, key);
    return found != nullptr ? *found : nullptr;
  }
  static uint32_t HashKey(const Key& key) { return Hash::Hash(key); }
  // The queued start node; the known node on 1, null on 2.
  Node* OpenStartNode(const NodeData& data, const Key& key, float cost, float heuristic);
  // Node data from the start to end; link i leads from node i to node i + 1.
  void GetPath(const Node* end, DataArray& nodes, LinkArray& links) const;

  // Forgets the last search: the node map and queue are emptied and the best,
  // current and start nodes dropped. The range stays, and the nodes' memory
  // stays taken until the search object goes.
  void Reset() {
    m_nodes.Clear();
    for (Bucket& bucket : m_buckets) bucket.Clear(false);
    m_best = m_current = m_start = nullptr;
  }
  // Calls visit(node) for each node of the node map, in map order.
  template <class Visit>
  void ForEachNode(Visit&& visit) const {
    for (auto it = m_nodes.Begin(); !it.IsEnd(); it.Next()) visit(**it.GetValue());
  }

  Node* GetBestNode() const { return m_best; }
  Node* GetStartNode() const { return m_start; }
  void SetStartNode(Node* node) { m_start = node; }
  void SetYield(bool yield) { m_yield = yield; }
  void SetRange(float range) { m_range = range; }
  // Whether the calling thread is one of the tasklet manager's workers.
  static bool IsOnTaskletWorker() {
    return QXTaskletManager::HasAnyManagerStarted() &&
           QXTaskletManager::GetSingleton()->IsWorkerThread(GetCurrentThreadId());
  }

 protected:
  // Fills out with node's neighbours, each with a cost and a heuristic.
  virtual void Expand(Node& node, NeighbourArray& out) = 0;
  virtual bool IsGoal(const Node& node) const = 0;

  void Queue(Node& node);
  void Unlink(Node& node);
  Node* Pop();

 private:
  // A heap slot keeps the order's keys beside the node, so that sifting
  // reads no node.
  struct Slot {
    float f;
    uint32_t sequence;
    Node* node;
  };
  using Bucket = QXTArray<Slot>;
  static bool Before(const Slot& a, const Slot& b) {
    return a.f < b.f || (a.f == b.f && a.sequence > b.sequence);
  }
  uint32_t BucketOf(float f) const {
    if (m_range <= f) return kBucketCount - 1;
    const float slot = 19.0f * f / m_range;
    // A bad f (reported by the step) goes first rather than out of range.
    return slot > 0.0f ? uint32_t(slot) : 0u;
  }
  void Place(Bucket& bucket, const Slot& slot, uint32_t index) {
    bucket.GetData()[index] = slot;
    slot.node->queueIndex = int32_t(index);
  }
  void SiftUp(Bucket& bucket, uint32_t index);
  void SiftDown(Bucket& bucket, uint32_t index);
  // One expansion; false when the search ends.
  bool Step();

  static constexpr uint32_t kNodesPerChunk = 128;
  ScrapHeap m_heap;
  Node* m_chunk = nullptr;
  uint32_t m_chunkLeft = 0;
  QXTArray<Node*> m_chunks;
  QXTScatterTable<Key, Node*, Hash> m_nodes;
  float m_range;
  Bucket m_buckets[kBucketCount];
  uint32_t m_sequence = 0;
  Node* m_best = nullptr;
  Node* m_current = nullptr;
  Node* m_start = nullptr;
  NeighbourArray m_neighbours;
  bool m_yield = false;
};

template <class D, class L, class K, class H, uint32_t N>
int AStarSearch<D, L, K, H, N>::GetOrCreateAStarNode(const K& key, float cost, Node*& out) {
  return GetOrCreateAStarNode(FindNode(key), key, cost, out);
}

template <class D, class L, class K, class H, uint32_t N>
int AStarSearch<D, L, K, H, N>::GetOrCreateAStarNode(Node* found, const K& key, float cost, Node*& out) {
  return found != nullptr ? GetOrCreateAStarNode(found, key, 0u, cost, out)
                          : GetOrCreateAStarNode(found, key, HashKey(key), cost, out);
}

template <class D, class L, class K, class H, uint32_t N>
int AStarSearch<D, L, K, H, N>::GetOrCreateAStarNode(Node* found, const K& key, uint32_t hash, float cost,
                                                     Node*& out) {
  if (found != nullptr) {
    out = found;
    if (found->cost <= cost) return kUnchanged;
    if (found->queueIndex >= 0) Unlink(*found);
    found->cost = cost;
    return kLowered;
  }
  if (m_chunkLeft == 0) {
    // Nodes come from the heap a chunk at a time, close together in memory.
    m_chunk = static_cast<Node*>(m_heap.Allocate(sizeof(Node) * kNodesPerChunk, alignof(Node)));
    if (m_chunk == nullptr) {
      // The heap is full: the search goes on without this node.
      out = nullptr;
      return kUnchanged;
    }
    m_chunkLeft = kNodesPerChunk;
    m_chunks.Add(m_chunk);
  }
  --m_chunkLeft;
  Node* node = ::new (static_cast<void*>(m_chunk++)) Node();
  node->cost = cost;
  node->heuristic = 0.0f;
  node->key = key;
  K copy = key;
  m_nodes.InsertHashed(hash, std::move(copy), node);
  out = node;
  return kCreated;
}

template <class D, class L, class K, class H, uint32_t N>
typename AStarSearch<D, L, K, H, N>::Node* AStarSearch<D, L, K, H, N>::OpenStartNode(const D& data, const K& key, float cost,
                                                                             float heuristic) {
  Node* node = nullptr;
  switch (GetOrCreateAStarNode(key, cost, node)) {
    case kCreated:
      node->data = data;
      node->heuristic = heuristic;
      Queue(*node);
      return node;
    case kLowered:
      return node;
    case kUnchanged:
      return nullptr;
    default:
      ReportAssertionFailure(QX_ASTAR_FILE, __LINE__, "AstarSearch - Unknown return value from GetOrCreateAStarNode");
      return nullptr;
  }
}

template <class D, class L, class K, class H, uint32_t N>
void AStarSearch<D, L, K, H, N>::Queue(Node& node) {
  // The sequence number tells when it was queued: the newest wins among equal f.
  const Slot slot{node.cost + node.heuristic, ++m_sequence, &node};
  node.bucket = BucketOf(slot.f);
  Bucket& bucket = m_buckets[node.bucket];
  const uint32_t index = bucket.Add(slot);
  node.queueIndex = int32_t(index);
  SiftUp(bucket, index);
}

template <class D, class L, class K, class H, uint32_t N>
void AStarSearch<D, L, K, H, N>::Unlink(Node& node) {
  if (node.queueIndex < 0) return;
  Bucket& bucket = m_buckets[node.bucket];
  const uint32_t index = uint32_t(node.queueIndex);
  const uint32_t last = bucket.GetSize() - 1;
  node.queueIndex = -1;
  if (index != last) {
    const Slot moved = bucket.GetData()[last];
    bucket.RemoveRange(last, 1);
    Place(bucket, moved, index);
    SiftUp(bucket, index);
    SiftDown(bucket, uint32_t(moved.node->queueIndex));
  } else {
    bucket.RemoveRange(last, 1);
  }
}

template <class D, class L, class K, class H, uint32_t N>
typename AStarSearch<D, L, K, H, N>::Node* AStarSearch<D, L, K, H, N>::Pop() {
  for (Bucket& bucket : m_buckets) {
    if (bucket.IsEmpty()) continue;
    Node* first = bucket.GetData()[0].node;
    Unlink(*first);
    return first;
  }
  return nullptr;
}

template <class D, class L, class K, class H, uint32_t N>
void AStarSearch<D, L, K, H, N>::SiftUp(Bucket& bucket, uint32_t index) {
  const Slot slot = bucket.GetData()[index];
  while (index > 0) {
    const uint32_t parent = (index - 1) / 2;
    const Slot& above = bucket.GetData()[parent];
    if (!Before(slot, above)) break;
    Place(bucket, above, index);
    index = parent;
  }
  Place(bucket, slot, index);
}

template <class D, class L, class K, class H, uint32_t N>
void AStarSearch<D, L, K, H, N>::SiftDown(Bucket& bucket, uint32_t index) {
  const uint32_t size = bucket.GetSize();
  const Slot slot = bucket.GetData()[index];
  for (;;) {
    uint32_t child = 2 * index + 1;
    if (child >= size) break;
    if (child + 1 < size && Before(bucket.GetData()[child + 1], bucket.GetData()[child])) ++child;
    const Slot& below = bucket.GetData()[child];
    if (!Before(below, slot)) break;
    Place(bucket, below, index);
    index = child;
  }
  Place(bucket, slot, index);
}

template <class D, class L, class K, class H, uint32_t N>
typename AStarSearch<D, L, K, H, N>::Node* AStarSearch<D, L, K, H, N>::Search() {
  m_current = Pop();
  if (m_current == nullptr) {
    ReportAssertionFailure(QX_ASTAR_FILE, __LINE__,
                           "AstarSearch - We should have at least one node in the queue to begin searching (a start "
                           "node)");
    return nullptr;
  }
  m_best = m_current;
  uint32_t steps = 0;
  while (Step()) {
    if (m_yield && ++steps == kStepsBetweenSleeps) {
      steps = 0;
      Sleep(1);
    }
  }
  return m_current;
}

template <class D, class L, class K, class H, uint32_t N>
bool AStarSearch<D, L, K, H, N>::Step() {
  Node& current = *m_current;
  if (IsGoal(current)) {
    m_best = m_current;
    return false;
  }
  m_neighbours.Clear(false);
  Expand(current, m_neighbours);
  for (uint32_t i = 0; i < m_neighbours.GetSize(); ++i) {
    Node& next = *m_neighbours.GetData()[i];
    if (next.cost == -1.0f) ReportAssertionFailure(QX_ASTAR_FILE, __LINE__, "AstarSearch - Node cost was never set");
    if (!std::isfinite(next.cost)) ReportAssertionFailure(QX_ASTAR_FILE, __LINE__, "AstarSearch - Bad node cost");
    if (next.heuristic == -1.0f) {
      ReportAssertionFailure(QX_ASTAR_FILE, __LINE__, "AstarSearch - Node heuristic was never set");
    }
    if (!std::isfinite(next.heuristic)) {
      ReportAssertionFailure(QX_ASTAR_FILE, __LINE__, "AstarSearch - Bad node heuristic");
    }
    Unlink(next);
    if (next.cost < current.cost) {
      ReportAssertionFailure(QX_ASTAR_FILE, __LINE__,
                             "AstarSearch - New cost for node is less than previous cost. This means the heuristic is "
                             "not admissible, Check Warnings file");
      ReportWarning(WarningCategory::Pathfinding,
                    "AstarSearch - New cost (%f) for node is less than previous cost (%f). This means the heuristic "
                    "is not admissible",
                    double(next.cost), double(current.cost));
      next.cost = current.cost;
    }
    if (&next == current.parent) {
      ReportAssertionFailure(QX_ASTAR_FILE, __LINE__, "AstarSearch - Infinite loop detected. Was the heuristic not admissible?");
      break;
    }
    next.parent = &current;
    Queue(next);
    if (next.heuristic < m_best->heuristic) m_best = &next;
  }
  m_current = Pop();
  return m_current != nullptr;
}

template <class D, class L, class K, class H, uint32_t N>
void AStarSearch<D, L, K, H, N>::GetPath(const Node* end, DataArray& nodes, LinkArray& links) const {
  if (end == nullptr) {
    ReportWarning(WarningCategory::Pathfinding,
                  "AstarSearch - Attempting to get path to goal when we don't have a goal node yet");
    return;
  }
  nodes.Clear(false);
  links.Clear(false);
  const Node* node = end;
  for (; node->parent != nullptr; node = node->parent) {
    nodes.Add(node->data);
    links.Add(node->link);
  }
  nodes.Add(node->data);
  if (nodes.GetSize() != links.GetSize() + 1) {
    ReportAssertionFailure(QX_ASTAR_FILE, __LINE__, "node/link array size mismatch");
  }
  for (uint32_t i = 0, j = nodes.GetSize() - 1; i < j; ++i, --j) {
    const D swapped = nodes.GetData()[i];
    nodes.GetData()[i] = nodes.GetData()[j];
    nodes.GetData()[j] = swapped;
  }
  for (uint32_t i = 0, j = links.GetSize(); i + 1 < j; ++i, --j) {
    const L swapped = links.GetData()[i];
    links.GetData()[i] = links.GetData()[j - 1];
    links.GetData()[j - 1] = swapped;
  }
}
