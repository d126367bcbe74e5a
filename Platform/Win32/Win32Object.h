#pragma once
// Kernel objects behind HANDLE values, shared by every part of our Win32 layer.
// Not part of the public interface: only Platform/Win32 includes this header.
//
// Every handle names one KernelObject in a process-wide table. Threads and
// processes keep their signalled state under one lock, WaitLock(); whoever
// changes such a state calls NotifyWaiters() while holding it, which wakes
// every sleeping wait. Events and semaphores keep theirs in atomics
// (IsLockFree): a wait that can be satisfied at once, a signal and a release
// take no lock; a signal takes the lock only while a wait sleeps on that very
// object, and wakes only the waits on it (WakeSleepingWaiters): each sleeping
// wait has a condition of its own and is linked into the list of every object
// it waits for. A wait for all of several objects takes each with TryAcquire
// and gives back what it took when one fails.

#include "Platform/Win32/Win32Types.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace Win32Internal {

class SleepingWait;

// One object's entry in a sleeping wait: links the wait into the object's
// list. Changed only with WaitLock() held.
struct WaitLink {
  SleepingWait* m_wait = nullptr;
  WaitLink* m_previous = nullptr;
  WaitLink* m_next = nullptr;
};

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

  // The sleeping waits on this object (WaitLock() held) and their number,
  // which signallers read without the lock.
  WaitLink* m_sleepers = nullptr;
  std::atomic<int> m_sleeperCount{0};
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
// Wakes every waiter (WaitCondition() and every sleeping wait) to re-check
// its objects. Call with WaitLock() held.
void NotifyWaiters();

// A wait function's registration while it may sleep: made with WaitLock()
// held (through lock), it links itself into every object's list and the list
// of all sleeping waits, and unlinks itself on destruction, taking the lock
// again when the wait gave it up. The wait sleeps on its own condition.
class SleepingWait {
 public:
  SleepingWait(std::unique_lock<std::mutex>& lock, const std::shared_ptr<KernelObject>* objects, DWORD count);
  ~SleepingWait();
  SleepingWait(const SleepingWait&) = delete;
  SleepingWait& operator=(const SleepingWait&) = delete;

  std::condition_variable& Condition() { return m_condition; }

 private:
  friend void NotifyWaiters();
  friend void WakeSleepingWaiters(KernelObject& object);

  std::unique_lock<std::mutex>& m_lock;
  const std::shared_ptr<KernelObject>* m_objects;
  DWORD m_count;
  std::condition_variable m_condition;
  WaitLink m_links[MAXIMUM_WAIT_OBJECTS];
  SleepingWait* m_previousWait = nullptr;  // the list of all sleeping waits
  SleepingWait* m_nextWait = nullptr;
};

// After a lock-free object became signalled (without WaitLock()): wakes the
// waits sleeping on that object, when there are any, to re-check their objects.
void WakeSleepingWaiters(KernelObject& object);

}  // namespace Win32Internal
