#pragma once
// InterfacedClass: the abstract base of the lock-free containers that give
// each thread its own record (its "interface"), created on the thread's first
// use through ThreadSpecificInterfaceManager.

#include <cstdint>

class InterfacedClass {
 public:
  InterfacedClass() = default;
  virtual ~InterfacedClass() = default;
  InterfacedClass(const InterfacedClass&) = delete;
  InterfacedClass& operator=(const InterfacedClass&) = delete;

  // The new interface of the calling thread, which got record threadIndex
  // (0 .. max threads - 1). Owned by the container.
  virtual void* CreateInterface(uint32_t threadIndex) = 0;
};
