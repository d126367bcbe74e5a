#pragma once
// QXTDoubleList: a doubly linked list of items {head, tail, count}; nodes
// {next, previous, item} come from the memory manager. An iterator is a node
// pointer (GetHead, then node->m_next). No lock: a list belongs to its owner.

#include <cstdint>

#include "QXCore/Memory/MemoryManager.h"

template <class T>
class QXTDoubleList {
 public:
  struct Node {
    Node* m_next;
    Node* m_previous;
    T m_item;
  };

  QXTDoubleList() = default;
  ~QXTDoubleList() { RemoveAll(); }
  QXTDoubleList(const QXTDoubleList&) = delete;
  QXTDoubleList& operator=(const QXTDoubleList&) = delete;

  // Appends at the tail; false when no node could be allocated.
  bool PushBack(const T& item) {
    Node* node = NewNode(item);
    if (node == nullptr) return false;
    node->m_previous = m_tail;
    if (m_tail != nullptr) {
      m_tail->m_next = node;
    } else {
      m_head = node;
    }
    m_tail = node;
    ++m_count;
    return true;
  }
  // Inserts at the head; false when no node could be allocated.
  bool PushFront(const T& item) {
    Node* node = NewNode(item);
    if (node == nullptr) return false;
    node->m_next = m_head;
    if (m_head != nullptr) {
      m_head->m_previous = node;
    } else {
      m_tail = node;
    }
    m_head = node;
    ++m_count;
    return true;
  }

  // Takes the first item (T{} on an empty list).
  T RemoveFirst() {
    Node* iterator = m_head;
    return iterator != nullptr ? RemoveAt(iterator) : T{};
  }
  // Takes the last item (T{} on an empty list).
  T RemoveLast() {
    Node* node = m_tail;
    if (node == nullptr) return T{};
    m_tail = node->m_previous;
    if (m_tail != nullptr) {
      m_tail->m_next = nullptr;
    } else {
      m_head = nullptr;
    }
    return FreeNode(node);
  }

  // Removes the node under iterator and advances iterator to the next node
  // (null after the tail). Returns the removed item.
  T RemoveAt(Node*& iterator) {
    Node* node = iterator;
    if (node == nullptr) return T{};
    if (node == m_head) {
      iterator = node->m_next;
      m_head = iterator;
      if (m_head != nullptr) {
        m_head->m_previous = nullptr;
      } else {
        m_tail = nullptr;
      }
      return FreeNode(node);
    }
    if (node == m_tail) {
      iterator = nullptr;
      return RemoveLast();
    }
    iterator = node->m_next;
    node->m_previous->m_next = node->m_next;
    node->m_next->m_previous = node->m_previous;
    return FreeNode(node);
  }

  // Frees every node; head, tail and count become 0.
  void RemoveAll() {
    Node* node = m_head;
    while (node != nullptr) {
      Node* next = node->m_next;
      node->~Node();
      MemoryManager::GetSingleton().Deallocate(node, false);
      node = next;
    }
    m_head = nullptr;
    m_tail = nullptr;
    m_count = 0;
  }

  bool Contains(const T& item) const {
    for (const Node* node = m_head; node != nullptr; node = node->m_next) {
      if (node->m_item == item) return true;
    }
    return false;
  }
  uint32_t GetCount() const { return m_count; }
  bool IsEmpty() const { return m_head == nullptr; }
  Node* GetHead() const { return m_head; }
  Node* GetTail() const { return m_tail; }

 private:
  static Node* NewNode(const T& item) {
    void* block = MemoryManager::GetSingleton().Allocate(sizeof(Node), 0, false);
    if (block == nullptr) return nullptr;
    return ::new (block) Node{nullptr, nullptr, item};
  }
  T FreeNode(Node* node) {
    T item = node->m_item;
    node->~Node();
    MemoryManager::GetSingleton().Deallocate(node, false);
    --m_count;
    return item;
  }

  Node* m_head = nullptr;
  Node* m_tail = nullptr;
  uint32_t m_count = 0;
};
