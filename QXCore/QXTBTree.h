#pragma once
// QXTBTree: the engine's B-tree, an ordered set of keys built on the scrap
// heap of the thread that constructs it. Nodes hold 14 keys and 15 children,
// so trees stay shallow; a node is one fixed-size scrap-heap block and opening
// a gap in it is two block moves. Keys are ordered by Order::Value(key) (an
// unsigned number: for interned strings the interned pointer, so the order is
// by identity, not by text). Keys must survive a byte copy.
//
// A tree stays on the thread that built it. The destructor releases every
// key and node (ReleaseSubtree with the free flag, then the free-node list).

#include <cstdint>
#include <cstring>
#include <new>

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeap.h"

#define QX_BTREE_FILE "QXCore\\QXTBTree"

template <class Key, class Order>
class QXTBTree {
 public:
  static constexpr uint32_t kNodeKeys = 14;
  static constexpr uint32_t kNodeChildren = kNodeKeys + 1;

  struct Node {
    // Slots 0 to count - 1 hold keys in ascending order; the rest is raw
    // storage that holds no reference.
    alignas(Key) unsigned char m_keyStorage[kNodeKeys * sizeof(Key)];
    // Child i holds the keys between key i - 1 and key i; null in a leaf.
    // On the free-node list child 0 links to the next free node.
    Node* m_children[kNodeChildren];
    uint32_t m_count;

    Key* Keys() { return std::launder(reinterpret_cast<Key*>(m_keyStorage)); }
    const Key* Keys() const { return std::launder(reinterpret_cast<const Key*>(m_keyStorage)); }
    bool IsLeaf() const { return m_children[0] == nullptr; }
  };

  // The unit that moves a key between levels: the key and the child after it.
  struct Entry {
    Key m_key;
    Node* m_rightChild;
  };

  // An empty tree whose root is an empty leaf on the calling thread's scrap heap.
  QXTBTree() : m_heap(MemoryManager::GetSingleton().GetThreadScrapHeap()) {
    m_root = AllocateNode();
    if (m_root == nullptr) {
      ReportAssertionFailure(QX_BTREE_FILE, __LINE__, "Failed on node allocation");
      return;
    }
    m_root->m_count = 0;
    m_root->m_children[0] = nullptr;
  }
  ~QXTBTree() {
    ReleaseSubtree(m_root, true);
    while (m_freeNodes != nullptr) {
      Node* next = m_freeNodes->m_children[0];
      FreeNode(m_freeNodes);
      m_freeNodes = next;
    }
  }
  QXTBTree(const QXTBTree&) = delete;
  QXTBTree& operator=(const QXTBTree&) = delete;

  // Moves keys a to b - 1 and the children after them one slot right. The
  // vacated slots keep their old bits (SetEntry overwrites them without a
  // release). b below a, or b - a above 13, is reported and nothing moves.
  static void ShiftRight(Node* node, uint32_t a, uint32_t b) {
    if (b < a || b - a > kNodeKeys - 1 || b > kNodeKeys - 1) {
      ReportAssertionFailure(QX_BTREE_FILE, __LINE__, "Invalid shift right");
      return;
    }
    if (a == b) return;
    std::memmove(static_cast<void*>(node->Keys() + a + 1), static_cast<const void*>(node->Keys() + a),
                 (b - a) * sizeof(Key));
    std::memmove(&node->m_children[a + 2], &node->m_children[a + 1], (b - a) * sizeof(Node*));
  }

  // Key slot index gets a copy of the entry's key (one reference added, the
  // slot's old bits are not released), child slot index + 1 its right child.
  // The caller updates the count. An index above 13 is reported, nothing written.
  static void SetEntry(Node* node, uint32_t index, const Entry& entry) {
    if (index > kNodeKeys - 1) {
      ReportAssertionFailure(QX_BTREE_FILE, __LINE__, "Index out of renage");
      return;
    }
    ::new (static_cast<void*>(node->Keys() + index)) Key(entry.m_key);
    node->m_children[index + 1] = entry.m_rightChild;
  }

  // Adds key unless an equal key is present. True when added; for a present
  // key the result is !mustBeNew (with mustBeNew set this is reported). False
  // also when a node could not be allocated (the tree is then unchanged).
  bool Insert(const Key& key, bool mustBeNew) {
    if (m_root == nullptr) return false;
    const uintptr_t value = Order::Value(key);
    Node* path[kMaxDepth];
    uint32_t positions[kMaxDepth];
    uint32_t depth = 0;
    for (Node* node = m_root;;) {
      if (depth == kMaxDepth) {
        ReportAssertionFailure(QX_BTREE_FILE, __LINE__, "QXTBTree is corrupt");
        return false;
      }
      uint32_t position = LowerBound(node, value);
      if (position < node->m_count && Order::Value(node->Keys()[position]) == value) {
        if (mustBeNew) ReportAssertionFailure(QX_BTREE_FILE, __LINE__, "QXTBTree invalid insertion failure");
        return !mustBeNew;
      }
      path[depth] = node;
      positions[depth] = position;
      ++depth;
      if (node->IsLeaf()) break;
      node = node->m_children[position];
    }

    // Every full node from the leaf up splits; a full root needs a new root
    // as well. Those nodes are taken first so that a failure changes nothing.
    uint32_t needed = 0;
    while (needed < depth && path[depth - 1 - needed]->m_count == kNodeKeys) ++needed;
    if (needed == depth) ++needed;
    if (!ReserveNodes(needed)) {
      ReportAssertionFailure(QX_BTREE_FILE, __LINE__, "Failed on node allocation");
      return false;
    }

    Entry entry{key, nullptr};
    bool placed = false;
    for (uint32_t level = depth; level-- > 0 && !placed;) {
      Node* node = path[level];
      if (node->m_count < kNodeKeys) {
        ShiftRight(node, positions[level], node->m_count);
        SetEntry(node, positions[level], entry);
        ++node->m_count;
        placed = true;
      } else {
        Split(node, positions[level], entry);
      }
    }
    if (!placed) {
      Node* root = NewNode();
      root->m_children[0] = m_root;
      SetEntry(root, 0, entry);
      root->m_count = 1;
      m_root = root;
    }
    ++m_count;
    if (m_count > m_capacity) ReportAssertionFailure(QX_BTREE_FILE, __LINE__, "QXTBTree is corrupt");
    return true;
  }

  // Takes the head of the free-node list or allocates a node (capacity + 14);
  // child 0 null, count 0. Null when the scrap heap has no room (reported).
  Node* NewNode() {
    Node* node = m_freeNodes;
    if (node != nullptr) {
      m_freeNodes = node->m_children[0];
    } else {
      node = AllocateNode();
      if (node == nullptr) {
        ReportAssertionFailure(QX_BTREE_FILE, __LINE__, "Failed on node allocation");
        return nullptr;
      }
    }
    node->m_children[0] = nullptr;
    node->m_count = 0;
    return node;
  }

  // Releases node's keys and subtrees, then frees node to the scrap heap
  // (free set) or keeps it on the free-node list; node becomes null.
  void ReleaseSubtree(Node*& node, bool free) {
    if (node == nullptr) return;
    if (node->m_count > 0) {
      for (uint32_t i = 0; i < node->m_count && i < kNodeKeys; ++i) {
        ReleaseSubtree(node->m_children[i], free);
        node->Keys()[i].~Key();
      }
      ReleaseSubtree(node->m_children[node->m_count < kNodeKeys ? node->m_count : kNodeKeys], free);
    }
    if (free) {
      FreeNode(node);
    } else {
      node->m_children[0] = m_freeNodes;
      node->m_count = 0;
      m_freeNodes = node;
    }
    node = nullptr;
  }

  bool Contains(const Key& key) const {
    const uintptr_t value = Order::Value(key);
    for (const Node* node = m_root; node != nullptr;) {
      uint32_t position = LowerBound(node, value);
      if (position < node->m_count && Order::Value(node->Keys()[position]) == value) return true;
      if (node->IsLeaf()) return false;
      node = node->m_children[position];
    }
    return false;
  }

  // Keys stored.
  uint32_t GetCount() const { return m_count; }
  // 14 per node allocated so far.
  uint32_t GetCapacity() const { return m_capacity; }
  Node* GetRoot() const { return m_root; }
  Node* GetFreeNodes() const { return m_freeNodes; }
  ScrapHeap* GetHeap() const { return m_heap; }

 private:
  // Far beyond any tree a 32-bit count can fill (non-root nodes hold 7 or more keys).
  static constexpr uint32_t kMaxDepth = 32;

  // First position whose key is not below value (binary search).
  static uint32_t LowerBound(const Node* node, uintptr_t value) {
    uint32_t low = 0;
    uint32_t high = node->m_count < kNodeKeys ? node->m_count : kNodeKeys;
    while (low < high) {
      uint32_t middle = (low + high) / 2;
      if (Order::Value(node->Keys()[middle]) < value) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    return low;
  }

  // Splits a full node around the entry that belongs at position: the lower
  // 7 keys stay, the upper 7 go to a new node, and entry becomes the middle
  // key with the new node as its right child (for the caller's parent).
  void Split(Node* node, uint32_t position, Entry& entry) {
    alignas(Key) unsigned char keyStorage[(kNodeKeys + 1) * sizeof(Key)];
    Key* keys = std::launder(reinterpret_cast<Key*>(keyStorage));
    Node* children[kNodeChildren + 1];
    // The 15 keys and 16 children in order, the entry at position.
    std::memcpy(static_cast<void*>(keys), static_cast<const void*>(node->Keys()), position * sizeof(Key));
    ::new (static_cast<void*>(keys + position)) Key(entry.m_key);
    std::memcpy(static_cast<void*>(keys + position + 1), static_cast<const void*>(node->Keys() + position),
                (kNodeKeys - position) * sizeof(Key));
    std::memcpy(children, node->m_children, (position + 1) * sizeof(Node*));
    children[position + 1] = entry.m_rightChild;
    std::memcpy(children + position + 2, node->m_children + position + 1, (kNodeKeys - position) * sizeof(Node*));

    constexpr uint32_t kHalf = kNodeKeys / 2;
    Node* right = NewNode();
    if (right == nullptr) __builtin_unreachable();  // Insert reserved the nodes a split takes
    std::memcpy(static_cast<void*>(node->Keys()), static_cast<const void*>(keys), kHalf * sizeof(Key));
    std::memcpy(node->m_children, children, (kHalf + 1) * sizeof(Node*));
    node->m_count = kHalf;
    std::memcpy(static_cast<void*>(right->Keys()), static_cast<const void*>(keys + kHalf + 1), kHalf * sizeof(Key));
    std::memcpy(right->m_children, children + kHalf + 1, (kHalf + 1) * sizeof(Node*));
    right->m_count = kHalf;

    entry.m_key = keys[kHalf];
    keys[kHalf].~Key();
    entry.m_rightChild = right;
  }

  // Puts nodes on the free-node list until it holds count of them.
  bool ReserveNodes(uint32_t count) {
    uint32_t available = 0;
    for (Node* node = m_freeNodes; node != nullptr && available < count; node = node->m_children[0]) ++available;
    for (; available < count; ++available) {
      Node* node = AllocateNode();
      if (node == nullptr) return false;
      node->m_children[0] = m_freeNodes;
      node->m_count = 0;
      m_freeNodes = node;
    }
    return true;
  }

  Node* AllocateNode() {
    if (m_heap == nullptr) return nullptr;
    void* block = m_heap->Allocate(sizeof(Node), alignof(Node));
    if (block == nullptr) return nullptr;
    m_capacity += kNodeKeys;
    return static_cast<Node*>(block);
  }
  void FreeNode(Node* node) {
    if (m_heap != nullptr) m_heap->Deallocate(node);
  }

  ScrapHeap* m_heap;
  uint32_t m_count = 0;
  // The constructor's root node adds the first 14.
  uint32_t m_capacity = 0;
  Node* m_root = nullptr;
  Node* m_freeNodes = nullptr;
};
