#pragma once
// Base of engine objects with an intrusive reference count, held through
// QXTSmartPointer. The count changes only through interlocked operations, so
// objects may be shared and released on any thread; the last release deletes
// the object through its virtual destructor.

#include <cstdint>

class QXIntrusiveRefCounted {
 public:
  QXIntrusiveRefCounted() = default;
  QXIntrusiveRefCounted(const QXIntrusiveRefCounted&) = delete;
  QXIntrusiveRefCounted& operator=(const QXIntrusiveRefCounted&) = delete;
  virtual ~QXIntrusiveRefCounted() = default;

  uint32_t GetRefCount() const { return __atomic_load_n(&m_refCount, __ATOMIC_SEQ_CST); }
  // The count word, for the smart pointer's interlocked operations.
  uint32_t* GetRefCountWord() { return &m_refCount; }

 private:
  uint32_t m_refCount = 0;
};
