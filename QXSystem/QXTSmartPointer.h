#pragma once
// QXTSmartPointer: a counted pointer over objects with an intrusive count.
// Each copy holds one count; assignment takes the new count before it
// releases the old one, so assigning an object to a pointer that already
// holds it changes nothing. The policy says how counts are taken and what
// happens at zero:
// - QXTSmartPointerIntrusiveRefCount: QXIntrusiveRefCounted objects, deleted
//   through their virtual destructor;
// - QXTSmartPointerStructRefCount: counted records without a virtual table
//   (first field a u32 count), destroyed in place and freed to the memory
//   manager (QXTSmartPointer::ReleaseStruct);
// - QXTSmartPointerHandleRefCount: QXHandleRefObject objects.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/QXAssert.h"

#define QX_SMART_POINTER_FILE "QXSystem\\QXTSmartPointer"

namespace QXSmartPointerDetail {

inline uint32_t IncrementWord(uint32_t* word) {
  return static_cast<uint32_t>(InterlockedIncrement(reinterpret_cast<volatile LONG*>(word)));
}

inline uint32_t DecrementWord(uint32_t* word) {
  return static_cast<uint32_t>(InterlockedDecrement(reinterpret_cast<volatile LONG*>(word)));
}

inline uint32_t LoadWord(const uint32_t* word) { return __atomic_load_n(word, __ATOMIC_SEQ_CST); }

}  // namespace QXSmartPointerDetail

template <class T>
struct QXTSmartPointerIntrusiveRefCount {
  static void Acquire(T* object) { QXSmartPointerDetail::IncrementWord(object->GetRefCountWord()); }
  static void Release(T* object) {
    uint32_t* word = object->GetRefCountWord();
    if (QXSmartPointerDetail::LoadWord(word) == 0) {
      // Decrementing would wrap and keep a dead object "alive".
      ReportAssertionFailure(QX_SMART_POINTER_FILE, __LINE__, "Bad refcount");
      return;
    }
    if (QXSmartPointerDetail::DecrementWord(word) == 0) {
      delete object;
    }
  }
};

// Records whose first field is the u32 count (m_refCount).
template <class T>
struct QXTSmartPointerStructRefCount {
  static void Acquire(T* object) { QXSmartPointerDetail::IncrementWord(&object->m_refCount); }
  static void Release(T* object) {
    if (QXSmartPointerDetail::LoadWord(&object->m_refCount) == 0) {
      ReportAssertionFailure(QX_SMART_POINTER_FILE, __LINE__, "Bad refcount");
      return;
    }
    if (QXSmartPointerDetail::DecrementWord(&object->m_refCount) == 0) {
      object->~T();
      if (QXSmartPointerDetail::LoadWord(&object->m_refCount) != 0) {
        ReportAssertionFailure(QX_SMART_POINTER_FILE, __LINE__, "Bad refcount");
      }
      MemoryManager::GetSingleton().Deallocate(object, false);
    }
  }
};

template <class T>
struct QXTSmartPointerHandleRefCount {
  static void Acquire(T* object) { object->IncRefCount(); }
  static void Release(T* object) { object->DecRefCount(); }
};

template <class T, class Policy = QXTSmartPointerIntrusiveRefCount<T>>
class QXTSmartPointer {
 public:
  QXTSmartPointer() = default;
  QXTSmartPointer(T* object) : m_object(object) {  // NOLINT: takes a raw pointer like the engine's
    if (m_object != nullptr) {
      Policy::Acquire(m_object);
    }
  }
  QXTSmartPointer(const QXTSmartPointer& other) : QXTSmartPointer(other.m_object) {}
  ~QXTSmartPointer() { Release(); }

  QXTSmartPointer& operator=(const QXTSmartPointer& other) {
    Assign(other.m_object);
    return *this;
  }
  QXTSmartPointer& operator=(T* object) {
    Assign(object);
    return *this;
  }
  // Holds object: its count is taken first, then the old object released.
  void Assign(T* object) {
    if (object == m_object) {
      return;
    }
    if (object != nullptr) {
      Policy::Acquire(object);
    }
    T* old = m_object;
    m_object = object;
    if (old != nullptr) {
      Policy::Release(old);
    }
  }
  // Drops the held count (the object dies at zero); the pointer becomes null.
  void Release() {
    T* old = m_object;
    m_object = nullptr;
    if (old != nullptr) {
      Policy::Release(old);
    }
  }
  // Release for a counted record without a virtual table.
  void ReleaseStruct() {
    T* old = m_object;
    m_object = nullptr;
    if (old != nullptr) {
      QXTSmartPointerStructRefCount<T>::Release(old);
    }
  }

  // The held pointer; "Null pointer" is reported when empty.
  T* GetChecked() const {
    QX_ASSERT_FILE(QX_SMART_POINTER_FILE, m_object != nullptr, "Null pointer");
    return m_object;
  }
  T* operator->() const { return GetChecked(); }
  T& operator*() const { return *GetChecked(); }
  T* Get() const { return m_object; }
  explicit operator bool() const { return m_object != nullptr; }
  bool operator==(const QXTSmartPointer& other) const { return m_object == other.m_object; }
  bool operator==(const T* object) const { return m_object == object; }

 private:
  T* m_object = nullptr;
};
