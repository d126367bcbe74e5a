#pragma once
// QXTSmallSharedArray: a short list that costs one word and a count while it
// holds at most one element: the count, then either the element itself
// (count 1) or a pointer to a counted buffer (count 2 and up). Copies share
// the buffer (its count interlocked); a change to a shared buffer first
// copies it, so a copy never sees another copy's changes. Elements must
// survive a byte copy (the engine's tables move values that way), which this
// array does too. No lock: owners that share one between threads guard it.

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "Platform/Win32/Win32.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/QXAssert.h"

template <class T>
class QXTSmallSharedArray {
 public:
  static constexpr uint32_t kInvalidIndex = 0xFFFFFFFFu;

  QXTSmallSharedArray() {}
  QXTSmallSharedArray(const QXTSmallSharedArray& other) { CopyFrom(other); }
  QXTSmallSharedArray& operator=(const QXTSmallSharedArray& other) {
    if (this != &other) {
      QXTSmallSharedArray copy(other);
      Clear();
      std::memcpy(static_cast<void*>(this), static_cast<const void*>(&copy), sizeof(*this));
      copy.m_count = 0;
    }
    return *this;
  }
  ~QXTSmallSharedArray() { Clear(); }

  uint32_t GetSize() const { return m_count; }
  bool IsEmpty() const { return m_count == 0; }
  // Whether the elements live in a buffer another copy holds too.
  bool IsShared() const { return m_count > 1 && LoadCount(m_buffer) > 1; }

  // The element at index; past the end reported ("Invalid index passed to operator[]") and the first given.
  const T& operator[](uint32_t index) const {
    QX_ASSERT_FILE("QXCore\\QXTSmallSharedArray", index < m_count, "Invalid index passed to operator[]");
    return Data()[index < m_count ? index : 0];
  }

  // Position of the first element the match accepts; kInvalidIndex when none.
  template <class Match>
  uint32_t FindIf(Match&& match) const {
    const T* data = Data();
    for (uint32_t i = 0; i < m_count; ++i) {
      if (match(data[i])) return i;
    }
    return kInvalidIndex;
  }

  void Add(const T& value) {
    T copy(value);  // value may be an element of this array
    if (m_count == 0) {
      new (&m_inline) T(std::move(copy));
      m_count = 1;
      return;
    }
    Buffer* buffer = m_count == 1 ? nullptr : m_buffer;
    if (m_count == 1 || LoadCount(buffer) > 1 || buffer->m_capacity == m_count) {
      Buffer* grown = NewBuffer(m_count < 4 ? 4 : m_count * 2);
      CopyElements(grown, Data(), m_count);
      ReleaseStorage();
      m_buffer = grown;
    }
    new (&m_buffer->Elements()[m_count]) T(std::move(copy));
    ++m_count;
  }

  // Removes the element at index; later ones move down one place.
  void RemoveAt(uint32_t index) {
    if (index >= m_count) {
      ReportAssertionFailure("QXCore\\QXTSmallSharedArray", __LINE__, "Invalid index passed to operator[]");
      return;
    }
    if (m_count == 1) {
      Clear();
      return;
    }
    if (m_count == 2) {
      // Back to the inline element.
      T kept(m_buffer->Elements()[1 - index]);
      ReleaseStorage();
      new (&m_inline) T(std::move(kept));
      m_count = 1;
      return;
    }
    MakeOwnBuffer();
    T* elements = m_buffer->Elements();
    elements[index].~T();
    std::memmove(static_cast<void*>(&elements[index]), static_cast<const void*>(&elements[index + 1]),
                 sizeof(T) * (m_count - index - 1));
    --m_count;
  }

  void Clear() {
    ReleaseStorage();
    m_count = 0;
  }

 private:
  struct Buffer {
    uint32_t m_refCount;
    uint32_t m_capacity;
    T* Elements() { return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(this) + ElementOffset()); }
  };
  static constexpr size_t ElementOffset() {
    return (sizeof(Buffer) + alignof(T) - 1) / alignof(T) * alignof(T);
  }

  // Copies on other threads may let go of a shared buffer at any time.
  static uint32_t LoadCount(const Buffer* buffer) { return __atomic_load_n(&buffer->m_refCount, __ATOMIC_SEQ_CST); }

  static Buffer* NewBuffer(uint32_t capacity) {
    void* block = MemoryManager::GetSingleton().Allocate(ElementOffset() + sizeof(T) * capacity, 0, false);
    Buffer* buffer = static_cast<Buffer*>(block);
    buffer->m_refCount = 1;
    buffer->m_capacity = capacity;
    return buffer;
  }
  static void CopyElements(Buffer* target, const T* source, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) new (&target->Elements()[i]) T(source[i]);
  }

  T* Data() const {
    if (m_count == 1) return const_cast<T*>(reinterpret_cast<const T*>(&m_inline));
    return m_count == 0 ? nullptr : m_buffer->Elements();
  }

  void CopyFrom(const QXTSmallSharedArray& other) {
    m_count = other.m_count;
    if (m_count == 1) {
      new (&m_inline) T(*reinterpret_cast<const T*>(&other.m_inline));
    } else if (m_count > 1) {
      m_buffer = other.m_buffer;
      InterlockedIncrement(reinterpret_cast<volatile LONG*>(&m_buffer->m_refCount));
    }
  }

  // A buffer of its own, copied when another array shares it.
  void MakeOwnBuffer() {
    if (LoadCount(m_buffer) <= 1) return;
    Buffer* own = NewBuffer(m_buffer->m_capacity);
    CopyElements(own, m_buffer->Elements(), m_count);
    ReleaseStorage();
    m_buffer = own;
  }

  // Destroys the inline element or lets go of the buffer (the last holder destroys its elements).
  void ReleaseStorage() {
    if (m_count == 1) {
      reinterpret_cast<T*>(&m_inline)->~T();
    } else if (m_count > 1) {
      Buffer* buffer = m_buffer;
      if (InterlockedDecrement(reinterpret_cast<volatile LONG*>(&buffer->m_refCount)) == 0) {
        // Nobody changes a shared buffer, so the last holder's count is the buffer's.
        T* elements = buffer->Elements();
        for (uint32_t i = 0; i < m_count; ++i) elements[i].~T();
        MemoryManager::GetSingleton().Deallocate(buffer, false);
      }
    }
  }

  uint32_t m_count = 0;
  union {
    Buffer* m_buffer;
    alignas(T) unsigned char m_inline[sizeof(T)];
  };
};
