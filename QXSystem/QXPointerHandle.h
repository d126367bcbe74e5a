#pragma once
// Weak references through 32-bit handles into the table of
// QXPointerHandleManager: 20 index bits, 6 age bits, 0 = null. A handle
// resolves to its object while the object's entry is alive and to null
// afterwards, so a holder never touches a dead object. A stale handle is not
// an error.

#include <cstdint>

#include "QXCore/QXAssert.h"
#include "QXSystem/QXHandleRefObject.h"
#include "QXSystem/QXPointerHandleManager.h"
#include "QXSystem/QXTSmartPointer.h"

// The counted pointer of handle-carrying objects.
template <class T>
using QXHandleRefPointer = QXTSmartPointer<T, QXTSmartPointerHandleRefCount<T>>;

class QXUntypedPointerHandle {
 public:
  QXUntypedPointerHandle() = default;
  explicit QXUntypedPointerHandle(uint32_t value) : m_value(value) {}

  // index (at most 0xFFFFF) and the age already in bits 20-25.
  void Set(uint32_t index, uint32_t ageBits) {
    if (index > QXPointerHandleManager::kIndexMask) {
      ReportAssertionFailure("QXMain\\QXPointerHandle", __LINE__,
                             "QXUntypedPointerHandle::Set - parameter aiIndex is too large");
    }
    m_value = (index & QXPointerHandleManager::kIndexMask) |
              (ageBits & (QXPointerHandleManager::kAgeMask << QXPointerHandleManager::kAgeShift));
  }
  uint32_t GetIndex() const { return m_value & QXPointerHandleManager::kIndexMask; }
  uint32_t GetAge() const { return (m_value >> QXPointerHandleManager::kAgeShift) & QXPointerHandleManager::kAgeMask; }
  uint32_t GetValue() const { return m_value; }
  void SetValue(uint32_t value) { m_value = value; }
  bool IsNull() const { return m_value == 0; }
  bool operator==(const QXUntypedPointerHandle& other) const { return m_value == other.m_value; }

 protected:
  uint32_t m_value = 0;
};

// A handle to objects of type T (derived from QXHandleRefObject).
template <class T>
class QXPointerHandle : public QXUntypedPointerHandle {
 public:
  QXPointerHandle() = default;
  explicit QXPointerHandle(uint32_t value) : QXUntypedPointerHandle(value) {}
};

// The handle operations over objects of type T.
template <class T>
class QXPointerHandleManagerInterface {
 public:
  // out = the object's handle, made on first request (0 for null or when the
  // table is full).
  static void CreateHandle(QXPointerHandle<T>& out, T* object) {
    out.SetValue(QXPointerHandleManager::CreateHandle(object));
  }
  static void DestroyHandle(const QXPointerHandle<T>& handle) { QXPointerHandleManager::DestroyHandle(handle.GetValue()); }
  // As DestroyHandle, then the caller's handle is 0 whether or not it was current.
  static void DestroyHandleAndClear(QXPointerHandle<T>& handle) {
    QXPointerHandleManager::DestroyHandle(handle.GetValue());
    handle.SetValue(0);
  }
  // Resolves a handle into out; a stale handle is cleared, out becomes null
  // and the result is false.
  static bool GetSmartPointer(QXPointerHandle<T>& handle, QXHandleRefPointer<T>& out) {
    if (!Resolve(handle, out)) {
      if (!handle.IsNull()) {
        handle.SetValue(0);
      }
      return false;
    }
    return true;
  }
  // As GetSmartPointer, leaving the handle as it is.
  static bool LookupSmartPointer(const QXPointerHandle<T>& handle, QXHandleRefPointer<T>& out) {
    return Resolve(handle, out);
  }

 private:
  static bool Resolve(const QXPointerHandle<T>& handle, QXHandleRefPointer<T>& out) {
    QXHandleRefObject* object = QXPointerHandleManager::AcquireObject(handle.GetValue());
    // AcquireObject took a count for us: hand it over to out.
    out = static_cast<T*>(object);
    if (object != nullptr) {
      object->DecRefCount();
      return true;
    }
    return false;
  }
};

// A counted pointer resolved from a handle (stale handles are cleared).
template <class T>
QXHandleRefPointer<T> MakeReferencePointerFromHandle(QXPointerHandle<T>& handle) {
  QXHandleRefPointer<T> pointer;
  QXPointerHandleManagerInterface<T>::GetSmartPointer(handle, pointer);
  return pointer;
}

// The same without changing the handle.
template <class T>
QXHandleRefPointer<T> MakeReferencePointerFromConstHandle(const QXPointerHandle<T>& handle) {
  QXHandleRefPointer<T> pointer;
  QXPointerHandleManagerInterface<T>::LookupSmartPointer(handle, pointer);
  return pointer;
}
