#pragma once
// QXHEMeshScrapAllocator: a standard-container allocator over a
// ZeroOverheadHeap. Blocks are never reused; freeing does nothing. Every
// request is padded so that blocks stay 8-byte aligned, and an exhausted
// heap throws InvalidTopologyException instead of handing out null.

#include "QXCore/Memory/ZeroOverheadHeap.h"

#include <cstddef>
#include <new>

class QXHEMeshScrapAllocatorBase {
 public:
  // size bytes from heap, 8-byte aligned. A null heap is reported; a null
  // heap or an exhausted one throws.
  static void* Allocate(ZeroOverheadHeap* heap, size_t size);
  // The same for one object of type T, built with args.
  template <class T, class... Args>
  static T* New(ZeroOverheadHeap* heap, Args&&... args) {
    return new (Allocate(heap, sizeof(T))) T(static_cast<Args&&>(args)...);
  }
};

template <class T>
class QXHEMeshScrapAllocator {
 public:
  using value_type = T;

  explicit QXHEMeshScrapAllocator(ZeroOverheadHeap* heap) : m_heap(heap) {}
  template <class U>
  QXHEMeshScrapAllocator(const QXHEMeshScrapAllocator<U>& other) : m_heap(other.GetHeap()) {}

  T* allocate(size_t count) {
    return static_cast<T*>(QXHEMeshScrapAllocatorBase::Allocate(m_heap, count * sizeof(T)));
  }
  void deallocate(T* block, size_t) {
    if (m_heap != nullptr) m_heap->HeapFree(block);
  }
  ZeroOverheadHeap* GetHeap() const { return m_heap; }

  template <class U>
  bool operator==(const QXHEMeshScrapAllocator<U>& other) const { return m_heap == other.GetHeap(); }
  template <class U>
  bool operator!=(const QXHEMeshScrapAllocator<U>& other) const { return m_heap != other.GetHeap(); }

 private:
  ZeroOverheadHeap* m_heap;
};
