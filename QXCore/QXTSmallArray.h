#pragma once
// The small-array allocator of QXTArray: an inline buffer of N bytes first,
// the memory manager's heap once the elements no longer fit. Capacity word:
// low 31 bits the capacity in elements, bit 31 set while the inline buffer is
// in use; the empty state is 0x80000000 (inline, capacity 0). The buffer
// address is derived from that bit, so the array survives a byte copy.

#include <cstdint>

#include "QXCore/QXTArray.h"

// Shared code of every inline size; N reaches it as an argument.
class QXTSmallArrayHeapAllocatorBase {
 public:
  static constexpr uint32_t kInlineBit = 0x80000000u;
  static constexpr uint32_t kCapacityMask = 0x7FFFFFFFu;

 protected:
  // count * elementSize <= N: the inline buffer (capacity N / elementSize);
  // else a heap block of max(count, ceil(16 / elementSize)) elements.
  static bool Allocate(uint32_t& capacityWord, void*& heapData, uint32_t count, uint32_t elementSize,
                       uint32_t inlineSize);
  // As Allocate, with at least twice the current capacity for a heap block.
  static bool Reallocate(uint32_t& capacityWord, void*& heapData, void* inlineBuffer, uint32_t minimumCount,
                         uint32_t frontCopy, uint32_t shift, uint32_t backCopy, uint32_t elementSize,
                         uint32_t inlineSize);
  static void Free(uint32_t& capacityWord, void*& heapData);
};

template <uint32_t N>
class QXTSmallArrayHeapAllocator : public QXTSmallArrayHeapAllocatorBase {
 public:
  QXTSmallArrayHeapAllocator() : m_heapData(nullptr) {}
  QXTSmallArrayHeapAllocator(const QXTSmallArrayHeapAllocator&) = delete;
  QXTSmallArrayHeapAllocator& operator=(const QXTSmallArrayHeapAllocator&) = delete;

  bool Allocate(uint32_t count, uint32_t elementSize) {
    const bool done = QXTSmallArrayHeapAllocatorBase::Allocate(m_capacityWord, m_heapData, count, elementSize, N);
    return done;
  }
  bool Reallocate(uint32_t minimumCount, uint32_t frontCopy, uint32_t shift, uint32_t backCopy,
                  uint32_t elementSize) {
    return QXTSmallArrayHeapAllocatorBase::Reallocate(m_capacityWord, m_heapData, m_inline, minimumCount,
                                                      frontCopy, shift, backCopy, elementSize, N);
  }
  void Free() { QXTSmallArrayHeapAllocatorBase::Free(m_capacityWord, m_heapData); }

  // The inline buffer while bit 31 is set, else the heap block.
  void* GetBuffer() const {
    if (m_capacityWord & kInlineBit) {
      return const_cast<unsigned char*>(m_inline);
    }
    return m_heapData;
  }
  uint32_t GetCapacity() const { return m_capacityWord & kCapacityMask; }
  bool IsInline() const { return (m_capacityWord & kInlineBit) != 0; }

 private:
  uint32_t m_capacityWord = kInlineBit;
  union {
    void* m_heapData;
    alignas(alignof(void*)) unsigned char m_inline[N];
  };
};

// An array whose first elements live inside the object.
template <class T, uint32_t N>
using QXTSmallArray = QXTArray<T, QXTSmallArrayHeapAllocator<N>>;
