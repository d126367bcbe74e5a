#pragma once
// QXTSentinelList: a circular doubly linked list through a sentinel node
// that is allocated on first use; nodes {next, previous, item} come from the
// memory manager. No lock: a list belongs to its owner.

#include <cstdint>
#include <new>

#include "QXCore/Memory/MemoryManager.h"

template <class T>
class QXTSentinelList {
 public:
  struct Node {
    Node* m_next;
    Node* m_previous;
    T m_item;
  };

  class Iterator {
   public:
    explicit Iterator(Node* node) : m_node(node) {}
    T& operator*() const { return m_node->m_item; }
    Iterator& operator++() {
      m_node = m_node->m_next;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return m_node != other.m_node; }
    bool operator==(const Iterator& other) const { return m_node == other.m_node; }

   private:
    Node* m_node;
  };

  QXTSentinelList() = default;
  ~QXTSentinelList() {
    RemoveAll();
    if (m_sentinel != nullptr) FreeBlock(m_sentinel);
  }
  QXTSentinelList(const QXTSentinelList&) = delete;
  QXTSentinelList& operator=(const QXTSentinelList&) = delete;

  // Adds a node holding item right after the sentinel (making the sentinel
  // on first use). False when a node could not be allocated.
  bool PushFront(const T& item) {
    if (m_sentinel == nullptr) {
      void* block = MemoryManager::GetSingleton().Allocate(sizeof(Node), 0, false);
      if (block == nullptr) return false;
      m_sentinel = static_cast<Node*>(block);
      m_sentinel->m_next = m_sentinel;
      m_sentinel->m_previous = m_sentinel;
    }
    void* block = MemoryManager::GetSingleton().Allocate(sizeof(Node), 0, false);
    if (block == nullptr) return false;
    Node* node = ::new (block) Node{m_sentinel->m_next, m_sentinel, item};
    m_sentinel->m_next->m_previous = node;
    m_sentinel->m_next = node;
    return true;
  }

  // Frees every node but the sentinel.
  void RemoveAll() {
    if (m_sentinel == nullptr) return;
    Node* node = m_sentinel->m_next;
    while (node != m_sentinel) {
      Node* next = node->m_next;
      node->~Node();
      FreeBlock(node);
      node = next;
    }
    m_sentinel->m_next = m_sentinel;
    m_sentinel->m_previous = m_sentinel;
  }

  bool IsEmpty() const { return m_sentinel == nullptr || m_sentinel->m_next == m_sentinel; }
  uint32_t GetCount() const {
    uint32_t count = 0;
    if (m_sentinel != nullptr) {
      for (const Node* node = m_sentinel->m_next; node != m_sentinel; node = node->m_next) ++count;
    }
    return count;
  }
  // Null until the first PushFront.
  const Node* GetSentinel() const { return m_sentinel; }

  Iterator begin() const { return Iterator(m_sentinel != nullptr ? m_sentinel->m_next : nullptr); }
  Iterator end() const { return Iterator(m_sentinel); }

 private:
  static void FreeBlock(Node* node) { MemoryManager::GetSingleton().Deallocate(node, false); }

  Node* m_sentinel = nullptr;
};
