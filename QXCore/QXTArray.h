#pragma once
// QXTArray: the growable array of the engine, a template over the element type
// and an allocator policy. The growth and copy logic is shared code that works
// on element counts and an element size (QXTArrayBase); elements are relocated
// with plain memory moves and never through their copy constructors, so every
// element type must survive a byte copy (pointers, plain records, interned
// strings and counted pointers do).
//
// Allocators: QXTArrayHeapAllocator (the memory manager; first buffer of at
// least 4 elements, growth at least doubling), QXScrapArrayAllocator (the
// calling thread's scrap heap; exactly the count asked for at first, then
// powers of two of at least 4) and QXTSmallArrayHeapAllocator<N>
// (QXCore/QXTSmallArray.h; an inline buffer of N bytes first).
//
// An array has no lock: one thread at a time. Scrap arrays never leave the
// thread that created them. Consistency failures are reported through
// ReportAssertionFailure and the operation goes on.

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "QXCore/QXAssert.h"

class ScrapHeap;

#define QX_ARRAY_FILE "QXCore\\QXTArray"

// Swaps two equal-size blocks through a caller buffer of byteCount bytes.
void SwapMemory(void* a, void* b, void* temporary, uint32_t byteCount);

class QXTArrayBase {
 public:
  static constexpr uint32_t kInvalidIndex = 0xFFFFFFFFu;
  // Counts at or above this are rejected as sizes and reserves.
  static constexpr uint32_t kMaxCount = 0xFFFFFFFDu;

  // The interface through which the shared code grows a buffer.
  class IAllocatorFunctor {
   public:
    virtual bool Allocate(uint32_t count, uint32_t elementSize) = 0;
    // Copies old elements [0, frontCopy) to the same places and the next
    // backCopy elements to the positions from frontCopy + shift on.
    virtual bool Reallocate(uint32_t minimumCount, uint32_t frontCopy, uint32_t shift, uint32_t backCopy,
                            uint32_t elementSize) = 0;
    virtual void Free() = 0;
    virtual ~IAllocatorFunctor() = default;
  };

  uint32_t GetSize() const { return m_size; }
  bool IsEmpty() const { return m_size == 0; }

  // count 0: true and nothing allocated; else the functor's Allocate.
  bool AllocateInitial(IAllocatorFunctor& functor, uint32_t count, uint32_t elementSize);
  // Reserves one slot at the end and returns its index, or kInvalidIndex when
  // the buffer cannot grow (size unchanged).
  uint32_t AddUninitialized(IAllocatorFunctor& functor, uint32_t capacity, uint32_t elementSize);
  // Opens an unconstructed slot at index (0 to size).
  bool InsertUninitialized(IAllocatorFunctor& functor, void* buffer, uint32_t capacity, uint32_t index,
                           uint32_t elementSize);
  // Reserves (never shrinks) or, with 0, frees the buffer.
  bool SetAllocSize(IAllocatorFunctor& functor, uint32_t oldCapacity, uint32_t newCapacity, uint32_t elementSize);
  // Overlap-safe move of count elements inside buffer.
  void MoveItems(void* buffer, uint32_t destination, uint32_t source, uint32_t count, uint32_t elementSize);

 protected:
  uint32_t m_size = 0;
};

// Buffer from the memory manager: data, capacity (elements).
class QXTArrayHeapAllocator {
 public:
  QXTArrayHeapAllocator() = default;
  QXTArrayHeapAllocator(const QXTArrayHeapAllocator&) = delete;
  QXTArrayHeapAllocator& operator=(const QXTArrayHeapAllocator&) = delete;

  // max(count, 4) elements.
  bool Allocate(uint32_t count, uint32_t elementSize);
  // max(minimumCount, 2 * capacity) elements.
  bool Reallocate(uint32_t minimumCount, uint32_t frontCopy, uint32_t shift, uint32_t backCopy,
                  uint32_t elementSize);
  void Free();

  void* GetBuffer() const { return m_data; }
  uint32_t GetCapacity() const { return m_capacity; }

 private:
  void* m_data = nullptr;
  uint32_t m_capacity = 0;
};

// Buffer from the scrap heap of the thread that first allocated it.
class QXScrapArrayAllocator {
 public:
  QXScrapArrayAllocator() = default;
  QXScrapArrayAllocator(const QXScrapArrayAllocator&) = delete;
  QXScrapArrayAllocator& operator=(const QXScrapArrayAllocator&) = delete;

  // Exactly count elements.
  bool Allocate(uint32_t count, uint32_t elementSize);
  // The smallest power of two >= 4 and >= minimumCount.
  bool Reallocate(uint32_t minimumCount, uint32_t frontCopy, uint32_t shift, uint32_t backCopy,
                  uint32_t elementSize);
  void Free();

  void* GetBuffer() const { return m_data; }
  uint32_t GetCapacity() const { return m_capacity; }
  ScrapHeap* GetHeap() const { return m_heap; }

 private:
  ScrapHeap* m_heap = nullptr;
  void* m_data = nullptr;
  uint32_t m_capacity = 0;
};

// Forwards the functor's slots to one allocator object.
template <class Allocator>
class QXTArrayAllocatorFunctor final : public QXTArrayBase::IAllocatorFunctor {
 public:
  explicit QXTArrayAllocatorFunctor(Allocator* allocator) : m_allocator(allocator) {}
  bool Allocate(uint32_t count, uint32_t elementSize) override { return m_allocator->Allocate(count, elementSize); }
  bool Reallocate(uint32_t minimumCount, uint32_t frontCopy, uint32_t shift, uint32_t backCopy,
                  uint32_t elementSize) override {
    return m_allocator->Reallocate(minimumCount, frontCopy, shift, backCopy, elementSize);
  }
  void Free() override { m_allocator->Free(); }

 private:
  Allocator* m_allocator;
};

template <class T, class Allocator = QXTArrayHeapAllocator>
class QXTArray : public Allocator, public QXTArrayBase {
 public:
  using Iterator = T*;
  using ConstIterator = const T*;
  // Result of a VisitAll visitor: 1 continues the walk.
  static constexpr uint32_t kVisitContinue = 1;

  QXTArray() = default;
  // Reserves count elements; a failure is a fatal "QXTArray - Out of Memory".
  explicit QXTArray(uint32_t count) {
    QXTArrayAllocatorFunctor<Allocator> functor(this);
    if (!AllocateInitial(functor, count, sizeof(T))) {
      GetAssertionHandler()->FatalError("QXTArray - Out of Memory");
    }
  }
  QXTArray(const QXTArray& other) { *this = other; }
  ~QXTArray() { Clear(true); }

  // Element by element: sized with SetSize, then each element assigned.
  QXTArray& operator=(const QXTArray& other) {
    if (this == &other) {
      return *this;
    }
    if (!SetSize(other.m_size)) {
      return *this;
    }
    T* data = GetData();
    const T* source = other.GetData();
    for (uint32_t i = 0; i < m_size; ++i) {
      data[i] = source[i];
    }
    return *this;
  }

  T* GetData() const { return static_cast<T*>(Allocator::GetBuffer()); }

  // Destroys all elements, size 0; frees the buffer when asked.
  void Clear(bool freeBuffer) {
    T* data = GetData();
    if (data == nullptr) {
      QX_ASSERT_FILE(QX_ARRAY_FILE, Allocator::GetCapacity() == 0 && m_size == 0, "Invalid array");
      m_size = 0;
      return;
    }
    DestroyRange(data, 0, m_size);
    m_size = 0;
    if (freeBuffer) {
      Allocator::Free();
    }
  }

  // Appends a copy of value; the index, or kInvalidIndex out of memory.
  uint32_t Add(const T& value) {
    QXTArrayAllocatorFunctor<Allocator> functor(this);
    const uint32_t index = AddUninitialized(functor, Allocator::GetCapacity(), sizeof(T));
    if (index != kInvalidIndex) {
      ::new (static_cast<void*>(GetData() + index)) T(value);
    }
    return index;
  }

  // The index of an equal element when present, else Add.
  uint32_t AddUnique(const T& value) {
    const uint32_t found = Find(value, 0);
    return found != kInvalidIndex ? found : Add(value);
  }

  bool InsertAt(uint32_t index, const T& value) {
    QXTArrayAllocatorFunctor<Allocator> functor(this);
    if (!InsertUninitialized(functor, GetData(), Allocator::GetCapacity(), index, sizeof(T))) {
      return false;
    }
    ::new (static_cast<void*>(GetData() + index)) T(value);
    return true;
  }

  // New elements are default-constructed (plain types stay uninitialised);
  // shrinking destroys the cut elements. The buffer never shrinks.
  bool SetSize(uint32_t count) {
    if (count >= kMaxCount) {
      ReportAssertionFailure(QX_ARRAY_FILE, __LINE__, "Invalid size passed in to SetSize()");
      return false;
    }
    if (count == 0) {
      if (GetData() != nullptr) {
        DestroyRange(GetData(), 0, m_size);
      }
      m_size = 0;
      return true;
    }
    if (count == m_size) {
      return true;
    }
    if (count > Allocator::GetCapacity()) {
      bool grown;
      if (GetData() != nullptr) {
        grown = Allocator::Reallocate(count, m_size, 0, 0, sizeof(T));
      } else {
        grown = Allocator::Allocate(count, sizeof(T));
      }
      if (!grown) {
        return false;
      }
    }
    T* data = GetData();
    if (count > m_size) {
      if constexpr (!std::is_trivially_default_constructible_v<T>) {
        for (uint32_t i = m_size; i < count; ++i) {
          ::new (static_cast<void*>(data + i)) T();
        }
      }
    } else {
      DestroyRange(data, count, m_size);
    }
    m_size = count;
    return true;
  }

  // Reserves capacity for count elements (see QXTArrayBase::SetAllocSize).
  bool SetAllocSize(uint32_t count) {
    QXTArrayAllocatorFunctor<Allocator> functor(this);
    return QXTArrayBase::SetAllocSize(functor, Allocator::GetCapacity(), count, sizeof(T));
  }

  // Validated access; a failed check is reported and the address still returned.
  T& operator[](uint32_t index) const {
    QX_ASSERT_FILE(QX_ARRAY_FILE, index < m_size, "Invalid index passed to operator[]");
    QX_ASSERT_FILE(QX_ARRAY_FILE, GetData() != nullptr, "Array doesn't have a buffer");
    return GetData()[index];
  }
  T& GetAt(uint32_t index) const {
    QX_ASSERT_FILE(QX_ARRAY_FILE, index < m_size, "Invalid index passed to GetAt()");
    QX_ASSERT_FILE(QX_ARRAY_FILE, GetData() != nullptr, "Array doesn't have a buffer");
    return GetData()[index];
  }

  // First index >= start whose element equals value, or kInvalidIndex.
  uint32_t Find(const T& value, uint32_t start) const {
    const T* data = GetData();
    for (uint32_t i = start; i < m_size; ++i) {
      if (data[i] == value) {
        return i;
      }
    }
    return kInvalidIndex;
  }
  uint32_t IndexOf(const T& value) const { return Find(value, 0); }
  bool Contains(const T& value) const { return Find(value, 0) != kInvalidIndex; }

  // Ordered removal of count elements from index.
  void RemoveRange(uint32_t index, uint32_t count) {
    if (!CheckRemoval(index, count)) {
      return;
    }
    T* data = GetData();
    DestroyRange(data, index, index + count);
    if (count == m_size) {
      m_size = 0;
      return;
    }
    const uint32_t tail = m_size - index - count;
    if (tail > 0) {
      MoveItems(data, index, index + count, tail, sizeof(T));
    }
    m_size -= count;
  }

  // Unordered removal: the last elements fill the hole.
  void RemoveFast(uint32_t index, uint32_t count) {
    if (!CheckRemoval(index, count)) {
      return;
    }
    T* data = GetData();
    DestroyRange(data, index, index + count);
    const uint32_t after = m_size - index - count;
    const uint32_t moved = count < after ? count : after;
    if (moved > 0) {
      MoveItems(data, index, m_size - moved, moved, sizeof(T));
    }
    m_size -= count;
  }

  // Removes the element under the iterator (unordered / ordered) and returns
  // an iterator at the same position, or null when the array became empty.
  Iterator Erase(Iterator it) { return EraseWith(it, false); }
  Iterator EraseInOrder(Iterator it) { return EraseWith(it, true); }

  bool IsEqual(const QXTArray& other) const {
    if (m_size != other.m_size) {
      return false;
    }
    for (uint32_t i = 0; i < m_size; ++i) {
      if (!(GetData()[i] == other.GetData()[i])) {
        return false;
      }
    }
    return true;
  }

  // Calls visitor(element) in order while it returns kVisitContinue; returns
  // the last result (kVisitContinue for an empty array).
  template <class Visitor>
  uint32_t VisitAll(Visitor&& visitor) const {
    uint32_t result = kVisitContinue;
    for (uint32_t i = 0; i < m_size && result == kVisitContinue; ++i) {
      result = visitor(GetData()[i]);
    }
    return result;
  }

  // Deletes every non-null pointer element; size and pointers stay.
  void DeleteAll() {
    static_assert(std::is_pointer_v<T>, "DeleteAll needs pointer elements");
    for (uint32_t i = 0; i < m_size; ++i) {
      if (GetData()[i] != nullptr) {
        delete GetData()[i];
      }
    }
  }

  void FillRange(uint32_t index, uint32_t count, const T& value) {
    if (index > m_size || count > m_size - index) {
      ReportAssertionFailure(QX_ARRAY_FILE, __LINE__, "Array overflow");
      return;
    }
    for (uint32_t i = 0; i < count; ++i) {
      GetData()[index + i] = value;
    }
  }

  // In-place sort of the inclusive range [first, last] of 4-byte values (or
  // 8-byte pointers) compared as unsigned integers.
  void QuickSort(uint32_t first, uint32_t last) {
    static_assert(sizeof(T) == 4 || sizeof(T) == 8, "QuickSort compares 4- or 8-byte values");
    using Word = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    QuickSortWith(first, last, [](const T& a, const T& b) {
      Word left;
      Word right;
      std::memcpy(&left, static_cast<const void*>(&a), sizeof(Word));
      std::memcpy(&right, static_cast<const void*>(&b), sizeof(Word));
      return left < right ? -1 : (left > right ? 1 : 0);
    });
  }
  // The same scheme with compare(a, b) < 0, 0, > 0.
  template <class Compare>
  void QuickSortWith(uint32_t first, uint32_t last, Compare compare) {
    uint32_t lo = first;
    while (lo < last && lo < m_size && last < m_size) {
      const uint32_t pivot = Partition(lo, last, compare);
      if (pivot > lo) {
        QuickSortWith(lo, pivot - 1, compare);
      }
      lo = pivot + 1;
      if (pivot >= m_size - 1) {
        break;
      }
    }
  }

  Iterator Begin() const { return m_size > 0 ? GetData() : nullptr; }
  Iterator End() const { return m_size > 0 ? GetData() + m_size : nullptr; }
  // Range-for support.
  Iterator begin() const { return Begin(); }
  Iterator end() const { return End(); }

  // True when it points at a live element; a bad iterator is reported.
  bool CheckIterator(ConstIterator it) const {
    const T* data = GetData();
    if (data == nullptr) {
      ReportAssertionFailure(QX_ARRAY_FILE, __LINE__, "Array doesn't have a buffer");
      return false;
    }
    if (m_size == 0) {
      ReportAssertionFailure(QX_ARRAY_FILE, __LINE__, "Array is empty");
      return false;
    }
    if (it == nullptr || it < data) {
      ReportAssertionFailure(QX_ARRAY_FILE, __LINE__, "Invalid iterator");
      return false;
    }
    if (it >= data + m_size) {
      ReportAssertionFailure(QX_ARRAY_FILE, __LINE__, "Invalid Iterator");
      return false;
    }
    return true;
  }

 private:
  static void DestroyRange(T* data, uint32_t from, uint32_t to) {
    if constexpr (!std::is_trivially_destructible_v<T>) {
      for (uint32_t i = from; i < to; ++i) {
        data[i].~T();
      }
    }
  }

  bool CheckRemoval(uint32_t index, uint32_t count) const {
    if (index >= m_size) {
      ReportAssertionFailure(QX_ARRAY_FILE, __LINE__, "Invalid index");
      return false;
    }
    if (count >= kMaxCount) {
      ReportAssertionFailure(QX_ARRAY_FILE, __LINE__, "Invalid remove count");
      return false;
    }
    if (count > m_size - index) {
      ReportAssertionFailure(QX_ARRAY_FILE, __LINE__, "Too many items to remove");
      return false;
    }
    return GetData() != nullptr;
  }

  Iterator EraseWith(Iterator it, bool keepOrder) {
    if (!CheckIterator(it)) {
      return it;
    }
    const uint32_t index = static_cast<uint32_t>(it - GetData());
    if (keepOrder) {
      RemoveRange(index, 1);
    } else {
      RemoveFast(index, 1);
    }
    if (m_size == 0) {
      return nullptr;
    }
    return GetData() + index;
  }

  void SwapElements(uint32_t a, uint32_t b) {
    alignas(T) unsigned char temporary[sizeof(T)];
    SwapMemory(GetData() + a, GetData() + b, temporary, sizeof(T));
  }

  template <class Compare>
  uint32_t Partition(uint32_t lo, uint32_t hi, Compare& compare) {
    T* data = GetData();
    alignas(T) unsigned char pivotBytes[sizeof(T)];
    std::memcpy(pivotBytes, static_cast<const void*>(data + lo), sizeof(T));
    const T& pivot = *reinterpret_cast<const T*>(pivotBytes);
    uint32_t i = lo;
    uint32_t j = hi;
    for (;;) {
      while (compare(data[j], pivot) > 0) {
        --j;
      }
      if (i >= j) {
        break;
      }
      while (i < j && compare(data[i], pivot) <= 0) {
        ++i;
      }
      if (i >= j) {
        break;
      }
      SwapElements(i, j);
    }
    SwapElements(lo, j);
    return j;
  }
};
