#pragma once
// NiRefObject: the scene-graph kit's base of reference-counted objects. The
// count changes only through interlocked operations, so an object may be
// shared and released on any thread; the release that brings the count to 0
// destroys the object through DeleteThis (by default its virtual destructor).
// The kit also keeps a process-wide count of live objects.

#include <cstdint>

class NiRefObject {
 public:
  NiRefObject();
  virtual ~NiRefObject();
  NiRefObject(const NiRefObject&) = delete;
  NiRefObject& operator=(const NiRefObject&) = delete;

  // Destroys the object when the last reference goes; subclasses that are not
  // allocated with new override it.
  virtual void DeleteThis();

  // Interlocked increment of the count.
  void IncRefCount();
  // Interlocked decrement; at 0 the object is destroyed (DeleteThis).
  void DecRefCount();
  uint32_t GetRefCount() const { return __atomic_load_n(&m_uiRefCount, __ATOMIC_SEQ_CST); }

  // Number of NiRefObjects alive in the process.
  static uint32_t GetTotalObjectCount();

 protected:
  // For subclasses that check the count around their own increments.
  uint32_t* GetRefCountWord() { return &m_uiRefCount; }

 private:
  uint32_t m_uiRefCount = 0;
  static uint32_t ms_uiObjects;
};
