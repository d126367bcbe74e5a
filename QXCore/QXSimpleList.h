#pragma once
// QXSimpleList: a singly linked list of items (pointers or 4-byte values; the
// zero item means "no item") whose first node is held inline in its owner,
// so a list of one item needs no allocation. Further nodes come from the
// memory manager, or from the caller's allocation callback; nodes made by a
// callback go back to the caller's dispose callback. The list is empty when
// the head holds the zero item and has no successor.
//
// No lock: a list belongs to its owner. Owners that use their own callbacks
// call RemoveAll with their dispose callback before the list is destroyed;
// the destructor frees remaining nodes to the memory manager.

#include <cstdint>

#include "QXCore/Memory/MemoryManager.h"

template <class T>
class QXSimpleList {
 public:
  struct Node {
    T m_item;
    Node* m_next;
  };
  // Makes a node for item (its fields are set by the list); null on failure.
  using AllocateCallback = Node* (*)(T item, void* userData);
  // Takes back a node the list no longer uses.
  using DisposeCallback = void (*)(Node* node, void* userData);

  class Iterator {
   public:
    explicit Iterator(const Node* node) : m_node(Skip(node)) {}
    T operator*() const { return m_node->m_item; }
    Iterator& operator++() {
      m_node = Skip(m_node->m_next);
      return *this;
    }
    bool operator!=(const Iterator& other) const { return m_node != other.m_node; }
    bool operator==(const Iterator& other) const { return m_node == other.m_node; }

   private:
    static const Node* Skip(const Node* node) {
      while (node != nullptr && node->m_item == T{}) node = node->m_next;
      return node;
    }
    const Node* m_node;
  };

  QXSimpleList() : m_head{T{}, nullptr} {}
  ~QXSimpleList() { RemoveAll(nullptr, nullptr); }
  QXSimpleList(const QXSimpleList&) = delete;
  QXSimpleList& operator=(const QXSimpleList&) = delete;

  // New first item; a zero item adds nothing. False when no node could be
  // made (the list is then unchanged).
  bool PushFront(T item, AllocateCallback allocate = nullptr, void* userData = nullptr) {
    if (item == T{}) return false;
    if (m_head.m_item == T{} && m_head.m_next == nullptr) {
      m_head.m_item = item;
      return true;
    }
    Node* node = MakeNode(m_head.m_item, allocate, userData);
    if (node == nullptr) return false;
    node->m_item = m_head.m_item;
    node->m_next = m_head.m_next;
    m_head.m_next = node;
    m_head.m_item = item;
    return true;
  }

  // New last item; a zero item adds nothing. False when no node could be made.
  bool PushBack(T item, AllocateCallback allocate = nullptr, void* userData = nullptr) {
    if (item == T{}) return false;
    Node* last = &m_head;
    while (last->m_next != nullptr) last = last->m_next;
    if (last->m_item == T{}) {
      last->m_item = item;
      return true;
    }
    Node* node = MakeNode(item, allocate, userData);
    if (node == nullptr) return false;
    node->m_item = item;
    node->m_next = nullptr;
    last->m_next = node;
    return true;
  }

  // Removes the first node holding item; false when none holds it.
  bool Remove(T item, DisposeCallback dispose = nullptr, void* userData = nullptr) {
    if (item == T{}) return false;
    Node* previous = nullptr;
    for (Node* node = &m_head; node != nullptr; previous = node, node = node->m_next) {
      if (node->m_item != item) continue;
      if (previous == nullptr) {
        RemoveHead(dispose, userData);
      } else {
        previous->m_next = node->m_next;
        DisposeNode(node, dispose, userData);
      }
      return true;
    }
    return false;
  }

  // Removes the first item (nothing on an empty list).
  void RemoveFirst(DisposeCallback dispose = nullptr, void* userData = nullptr) { RemoveHead(dispose, userData); }

  // Disposes every node after the head and clears the head.
  void RemoveAll(DisposeCallback dispose = nullptr, void* userData = nullptr) {
    Node* node = m_head.m_next;
    while (node != nullptr) {
      Node* next = node->m_next;
      DisposeNode(node, dispose, userData);
      node = next;
    }
    m_head.m_item = T{};
    m_head.m_next = nullptr;
  }

  bool Contains(T item) const {
    if (item == T{}) return false;
    for (const Node* node = &m_head; node != nullptr; node = node->m_next) {
      if (node->m_item == item) return true;
    }
    return false;
  }
  bool IsEmpty() const { return m_head.m_item == T{} && m_head.m_next == nullptr; }
  // Nodes that hold a nonzero item.
  uint32_t GetCount() const {
    uint32_t count = 0;
    for (const Node* node = &m_head; node != nullptr; node = node->m_next) count += node->m_item != T{};
    return count;
  }
  // The inline first node.
  const Node* GetHead() const { return &m_head; }
  // The same, for an owner that keeps track of the node holding each item:
  // PushFront moves the head's item into the new second node, removing the
  // first item moves the second node's item into the head, and an item
  // cleared in place (zero) is passed over by the iterators.
  Node* GetHeadNode() { return &m_head; }
  // Disposes the nodes after the head whose item is zero (no item moves).
  void RemoveZeroNodes(DisposeCallback dispose = nullptr, void* userData = nullptr) {
    for (Node* node = &m_head; node->m_next != nullptr;) {
      Node* next = node->m_next;
      if (next->m_item != T{}) {
        node = next;
        continue;
      }
      node->m_next = next->m_next;
      DisposeNode(next, dispose, userData);
    }
  }

  Iterator begin() const { return Iterator(&m_head); }
  Iterator end() const { return Iterator(nullptr); }

 private:
  static Node* MakeNode(T item, AllocateCallback allocate, void* userData) {
    if (allocate != nullptr) return allocate(item, userData);
    return static_cast<Node*>(MemoryManager::GetSingleton().Allocate(sizeof(Node), 0, false));
  }
  static void DisposeNode(Node* node, DisposeCallback dispose, void* userData) {
    if (dispose != nullptr) {
      dispose(node, userData);
    } else {
      MemoryManager::GetSingleton().Deallocate(node, false);
    }
  }
  // The successor's item and link move into the head; the successor goes.
  void RemoveHead(DisposeCallback dispose, void* userData) {
    Node* successor = m_head.m_next;
    if (successor == nullptr) {
      m_head.m_item = T{};
      return;
    }
    m_head.m_item = successor->m_item;
    m_head.m_next = successor->m_next;
    DisposeNode(successor, dispose, userData);
  }

  Node m_head;
};
