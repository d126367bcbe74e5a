#pragma once
// Kernel objects behind HANDLE values, shared by every part of our Win32 layer.
// Not part of the public interface: only Platform/Win32 includes this header.
//
// Every handle names one KernelObject in a process-wide table. Waitable
// objects (events, semaphores, threads, processes) keep their signalled state
// under one lock, WaitLock(); whoever changes a state calls NotifyWaiters()
// while holding it, and waits sleep on WaitCondition(). One lock for every
// object keeps WaitForMultipleObjects(all) simple and race-free; waits are rare
// enough in this program that contention does not matter.

#include "Platform/Win32/Win32Types.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace Win32Internal {

class KernelObject {
 public:
  KernelObject() = default;
  KernelObject(const KernelObject&) = delete;
  KernelObject& operator=(const KernelObject&) = delete;
  virtual ~KernelObject() = default;

  // True for objects a wait function accepts.
  virtual bool IsWaitable() const { return false; }
  // With WaitLock() held: can a wait be satisfied now?
  virtual bool IsSignaled() const { return false; }
  // With WaitLock() held, after a satisfied wait: take the signal
  // (reset an auto-reset event, decrement a semaphore).
  virtual void Acquire() {}
  // Objects whose state changes outside our code (child processes) are polled:
  // waits wake at least every few milliseconds and call Poll() with the lock held.
  virtual bool NeedsPolling() const { return false; }
  virtual void Poll() {}
};

// Adds an object to the handle table; returns its new handle (never null,
// never INVALID_HANDLE_VALUE).
HANDLE RegisterObject(std::shared_ptr<KernelObject> object);

// The object a handle names, or null for an unknown or closed handle.
// Pseudo handles (GetCurrentThread, GetCurrentProcess) are not in the table.
std::shared_ptr<KernelObject> LookupObject(HANDLE handle);

template <class T>
std::shared_ptr<T> LookupObjectAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(LookupObject(handle));
}

// Removes a handle from the table; the object lives on while others hold it.
// False for an unknown handle.
bool UnregisterObject(HANDLE handle);

std::mutex& WaitLock();
std::condition_variable& WaitCondition();
// Wakes every waiter to re-check its objects. Call with WaitLock() held.
void NotifyWaiters();

}  // namespace Win32Internal
