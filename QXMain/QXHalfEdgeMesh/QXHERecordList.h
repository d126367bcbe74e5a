#pragma once
// QXHERecordList: the half-edge mesh's lists of records, on the mesh heap.

#include "QXMain/QXHalfEdgeMesh/QXHEMeshScrapAllocator.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The place of a record that is in no list.
constexpr uint32_t kQXHENotListed = 0xFFFFFFFFu;

// A list in creation order whose removals leave holes, filled in by a
// compaction only when the whole list is asked for, so that removing is
// constant time. Records carry their place in listIndex.
template <class T>
class QXHERecordList {
 public:
  using Vector = std::vector<T*, QXHEMeshScrapAllocator<T*>>;
  explicit QXHERecordList(ZeroOverheadHeap* heap) : m_items(QXHEMeshScrapAllocator<T*>(heap)) {}

  void Append(T* item) {
    item->listIndex = static_cast<uint32_t>(m_items.size());
    m_items.push_back(item);
  }
  // False when item is not in the list.
  bool Remove(T* item) {
    const uint32_t at = item->listIndex;
    if (at >= m_items.size() || m_items[at] != item) return false;
    m_items[at] = nullptr;
    item->listIndex = kQXHENotListed;
    ++m_holes;
    return true;
  }
  bool Contains(const T* item) const {
    return item->listIndex < m_items.size() && m_items[item->listIndex] == item;
  }
  uint32_t Count() const { return static_cast<uint32_t>(m_items.size()) - m_holes; }
  // The first record, or null.
  T* Front() {
    while (m_head < m_items.size() && m_items[m_head] == nullptr) ++m_head;
    return m_head < m_items.size() ? m_items[m_head] : nullptr;
  }
  // Every record in order, without holes.
  const Vector& Items() {
    if (m_holes != 0) {
      size_t to = 0;
      for (T* item : m_items) {
        if (item == nullptr) continue;
        item->listIndex = static_cast<uint32_t>(to);
        m_items[to++] = item;
      }
      m_items.resize(to);
      m_holes = 0;
      m_head = 0;
    }
    return m_items;
  }
  void Release() {
    Vector empty{m_items.get_allocator()};
    m_items.swap(empty);
    m_holes = 0;
    m_head = 0;
  }

 private:
  Vector m_items;
  uint32_t m_holes = 0;
  size_t m_head = 0;
};
