#pragma once
// hkReferencedObject: the physics kit's reference-counted base. A new object
// holds one reference (its creator's); addReference and removeReference
// change the count with interlocked operations and the last removal deletes
// the object through its virtual destructor. Any thread.

#include <atomic>
#include <cstdint>

class hkReferencedObject {
 public:
  hkReferencedObject() = default;
  virtual ~hkReferencedObject() = default;
  hkReferencedObject(const hkReferencedObject&) = delete;
  hkReferencedObject& operator=(const hkReferencedObject&) = delete;

  void addReference() { m_referenceCount.fetch_add(1); }
  void removeReference() {
    if (m_referenceCount.fetch_sub(1) == 1) delete this;
  }
  int32_t getReferenceCount() const { return m_referenceCount.load(); }

 private:
  std::atomic<int32_t> m_referenceCount{1};
};

// Makes slot hold a counted reference to value (null clears), releasing the
// reference it held.
template <class T>
void hkAssignReference(T*& slot, T* value) {
  if (slot == value) return;
  if (value != nullptr) value->addReference();
  if (slot != nullptr) slot->removeReference();
  slot = value;
}
