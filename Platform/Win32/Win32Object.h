#pragma once
// Kernel objects behind HANDLE values, shared by every part of our Win32 layer.
// Not part of the public interface: only Platform/Win32 includes this header.
//
// Every handle names one KernelObject in a process-wide table. Threads and
// processes keep their signalled state under one lock, WaitLock(); whoever
// changes such a state calls NotifyWaiters() while holding it, and waits
// sleep on WaitCondition(). Events and semaphores keep theirs in atomics
// (IsLockFree): a wait that can be satisfied at once, a signal and a release
// take no lock; a signal takes the lock to wake sleepers only while a wait
// sleeps (WakeSleepingWaiters). A wait for all of several objects takes each
// with TryAcquire and gives back what it took when one fails.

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
  // Takes the signal when there is one (with WaitLock() held, or without it
  // for lock-free objects); false when the object is not signalled.
  virtual bool TryAcquire() {
    if (!IsSignaled()) return false;
    Acquire();
    return true;
  }
  // Gives back a signal taken by TryAcquire (with WaitLock() held).
  virtual void Unacquire() {}
  // True when IsSignaled, TryAcquire and Unacquire work without WaitLock().
  virtual bool IsLockFree() const { return false; }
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
// Waits that sleep register themselves (with WaitLock() held) for as long as
// they may sleep on WaitCondition().
void BeginSleepingWait();
void EndSleepingWait();
// After a lock-free object became signalled (without WaitLock()): wakes the
// sleeping waits, when there are any, to re-check their objects.
void WakeSleepingWaiters();

}  // namespace Win32Internal
