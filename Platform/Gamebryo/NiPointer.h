#pragma once
// NiPointer: the scene-graph kit's counted pointer. Each non-null pointer
// holds one reference of its object; assignment takes the new reference
// before it drops the old one, so assigning the object a pointer already
// holds changes nothing. T provides IncRefCount and DecRefCount (NiRefObject
// or a class that hides them with checked versions).

#include <cstddef>

template <class T>
class NiPointer {
 public:
  NiPointer(T* object = nullptr) : m_pObject(object) {  // NOLINT: implicit like the kit's
    if (m_pObject) m_pObject->IncRefCount();
  }
  NiPointer(const NiPointer& other) : NiPointer(other.m_pObject) {}
  NiPointer(NiPointer&& other) noexcept : m_pObject(other.m_pObject) { other.m_pObject = nullptr; }
  ~NiPointer() {
    if (m_pObject) m_pObject->DecRefCount();
  }

  NiPointer& operator=(T* object) {
    if (m_pObject != object) {
      if (object) object->IncRefCount();
      T* old = m_pObject;
      m_pObject = object;
      if (old) old->DecRefCount();
    }
    return *this;
  }
  NiPointer& operator=(const NiPointer& other) { return *this = other.m_pObject; }
  NiPointer& operator=(NiPointer&& other) noexcept {
    if (this != &other) {
      T* old = m_pObject;
      m_pObject = other.m_pObject;
      other.m_pObject = nullptr;
      if (old) old->DecRefCount();
    }
    return *this;
  }

  operator T*() const { return m_pObject; }  // NOLINT: the kit's pointers convert implicitly
  T& operator*() const { return *m_pObject; }
  T* operator->() const { return m_pObject; }
  bool operator==(T* object) const { return m_pObject == object; }
  bool operator!=(T* object) const { return m_pObject != object; }
  bool operator==(const NiPointer& other) const { return m_pObject == other.m_pObject; }
  bool operator!=(const NiPointer& other) const { return m_pObject != other.m_pObject; }
  bool operator==(std::nullptr_t) const { return m_pObject == nullptr; }
  bool operator!=(std::nullptr_t) const { return m_pObject != nullptr; }

 private:
  T* m_pObject;
};
