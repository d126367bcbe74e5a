/*
 * Builds events, semaphores, waits and critical sections from atomics, mutexes and condition
 * variables. The create calls make an object or find it by name and hand out a handle; later calls
 * turn that handle back into a shared reference. An event or semaphore keeps its state in one
 * atomic, so signalling is a store or compare-exchange followed by a wake. A wait first tries to
 * take lock-free objects directly, then registers itself under the shared wait lock and alternates
 * between testing and sleeping. Critical sections stand apart from all this and use no handles.
 */
#include "Platform/Win32/Win32Sync.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Object.h"

#include <atomic>
#include <chrono>
#include <new>
#include <string>
#include <unordered_map>

namespace Win32Internal {

namespace {

class EventObject final : public KernelObject {
 public:
  EventObject(bool manualReset, bool signaled) : m_manualReset(manualReset), m_signaled(signaled) {}
  bool IsWaitable() const override { return true; }
  bool IsLockFree() const override { return true; }
  bool IsSignaled() const override { return m_signaled.load(std::memory_order_seq_cst); }
  // Takes the signal without testing it, so the caller must already know that the event is set. A
  // manual-reset event stays set.
  void Acquire() override {
    if (!m_manualReset) m_signaled.store(false, std::memory_order_seq_cst);
  }
  // The plain load turns away an unset event without writing to it. When two threads both read
  // true on an auto-reset event, the exchange hands true to one and false to the other, so one
  // signal satisfies one wait.
  bool TryAcquire() override {
    if (!m_signaled.load(std::memory_order_seq_cst)) return false;
    return m_manualReset || m_signaled.exchange(false, std::memory_order_seq_cst);
  }
  // Puts back what TryAcquire took when a wait for all objects has to give up; a manual-reset
  // event lost nothing then.
  void Unacquire() override {
    if (!m_manualReset) m_signaled.store(true, std::memory_order_seq_cst);
  }

  const bool m_manualReset;
  std::atomic<bool> m_signaled;
};

class SemaphoreObject final : public KernelObject {
 public:
  SemaphoreObject(LONG count, LONG maximum) : m_count(count), m_maximum(maximum) {}
  bool IsWaitable() const override { return true; }
  bool IsLockFree() const override { return true; }
  bool IsSignaled() const override { return m_count.load(std::memory_order_seq_cst) > 0; }
  void Acquire() override { m_count.fetch_sub(1, std::memory_order_seq_cst); }
  // A failed exchange reloads count, so the loop retries with the fresh value and stops once it
  // reaches 0. The count is therefore never taken below zero, however many threads compete.
  bool TryAcquire() override {
    LONG count = m_count.load(std::memory_order_seq_cst);
    while (count > 0) {
      if (m_count.compare_exchange_weak(count, count - 1, std::memory_order_seq_cst)) return true;
    }
    return false;
  }
  void Unacquire() override { m_count.fetch_add(1, std::memory_order_seq_cst); }

  std::atomic<LONG> m_count;
  const LONG m_maximum;
};

// Named events and semaphores share one namespace, as on Windows.
struct NamedObjects {
  std::mutex lock;
  // Weak references: a name does not keep its object alive, and once the last reference is gone
  // the name creates a new object.
  std::unordered_map<std::string, std::weak_ptr<KernelObject>> objects;
};

NamedObjects& Names() {
  static NamedObjects* names = new NamedObjects;  // outlives static destructors
  return *names;
}

// Creates (through make) or opens the object called name, or the unnamed
// object when name is null, and returns a new handle to it.
template <class T, class Make>
HANDLE CreateNamed(LPCSTR name, Make make) {
  if (!name || !*name) {
    SetLastError(ERROR_SUCCESS);
    return RegisterObject(make());
  }
  NamedObjects& names = Names();
  std::lock_guard<std::mutex> guard(names.lock);
  // A new name gets an empty slot here, which locks to null just as an expired one does, so both
  // go on to creation. The guard is held to the end, so two threads using one new name cannot both
  // create it.
  std::weak_ptr<KernelObject>& slot = names.objects[name];
  if (std::shared_ptr<KernelObject> existing = slot.lock()) {
    if (!std::dynamic_pointer_cast<T>(existing)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    // Opening never calls make, so the caller's initial state or counts have no effect on the
    // existing object.
    HANDLE handle = RegisterObject(std::move(existing));
    SetLastError(ERROR_ALREADY_EXISTS);
    return handle;
  }
  std::shared_ptr<KernelObject> created = make();
  slot = created;
  SetLastError(ERROR_SUCCESS);
  return RegisterObject(std::move(created));
}

// The waitable object a handle names (the current-thread pseudo handle
// included), or null.
std::shared_ptr<KernelObject> ResolveWaitable(HANDLE handle) {
  // The returned reference keeps the object alive through a wait even if another thread closes the
  // handle meanwhile.
  std::shared_ptr<KernelObject> object =
      handle == GetCurrentThread() ? CurrentThreadObject() : LookupObject(handle);
  if (object && !object->IsWaitable()) object.reset();
  return object;
}

constexpr auto kPollInterval = std::chrono::milliseconds(5);

}  // namespace

}  // namespace Win32Internal

using Win32Internal::EventObject;
using Win32Internal::KernelObject;
using Win32Internal::SemaphoreObject;

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name) {
  return Win32Internal::CreateNamed<EventObject>(
      name, [&] { return std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE); });
}

BOOL SetEvent(HANDLE event) {
  std::shared_ptr<EventObject> object = Win32Internal::LookupObjectAs<EventObject>(event);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Stored before the wake, so a woken waiter finds the signal. Signals do not add up: two calls
  // before any wait still satisfy only one wait on an auto-reset event.
  object->m_signaled.store(true, std::memory_order_seq_cst);
  Win32Internal::WakeSleepingWaiters(*object);
  return TRUE;
}

BOOL ResetEvent(HANDLE event) {
  std::shared_ptr<EventObject> object = Win32Internal::LookupObjectAs<EventObject>(event);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Nobody is woken, since clearing a signal cannot satisfy a wait.
  object->m_signaled.store(false, std::memory_order_seq_cst);
  return TRUE;
}

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCSTR name) {
  if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return Win32Internal::CreateNamed<SemaphoreObject>(
      name, [&] { return std::make_shared<SemaphoreObject>(initialCount, maximumCount); });
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount) {
  std::shared_ptr<SemaphoreObject> object = Win32Internal::LookupObjectAs<SemaphoreObject>(semaphore);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (releaseCount <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  LONG count = object->m_count.load(std::memory_order_seq_cst);
  do {
    // Compares with the room left because count + releaseCount could overflow. With maximum 5 and
    // count 4, releasing 2 fails as 2 > 1. A failed exchange reloads count and this test runs
    // again.
    if (releaseCount > object->m_maximum - count) {
      SetLastError(ERROR_TOO_MANY_POSTS);
      return FALSE;
    }
  } while (!object->m_count.compare_exchange_weak(count, count + releaseCount, std::memory_order_seq_cst));
  // A successful exchange leaves count at the value it replaced, which is the previous count.
  if (previousCount) *previousCount = count;
  Win32Internal::WakeSleepingWaiters(*object);
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  // One event or semaphore that is signalled, or a poll of one, is answered
  // here: no table of objects and no wait lock (the same answers as below).
  std::shared_ptr<KernelObject> object = Win32Internal::ResolveWaitable(handle);
  // An invalid handle also falls through, and the general wait below sets the error for it.
  if (object && object->IsLockFree() && !object->NeedsPolling()) {
    if (object->TryAcquire()) return WAIT_OBJECT_0;
    if (milliseconds == 0) return WAIT_TIMEOUT;
  }
  return WaitForMultipleObjectsEx(1, &handle, FALSE, milliseconds, FALSE);
}

DWORD WaitForSingleObjectEx(HANDLE handle, DWORD milliseconds, BOOL alertable) {
  return WaitForMultipleObjectsEx(1, &handle, FALSE, milliseconds, alertable);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  return WaitForMultipleObjectsEx(count, handles, waitAll, milliseconds, FALSE);
}

DWORD WaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                               BOOL alertable) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  std::shared_ptr<KernelObject> objects[MAXIMUM_WAIT_OBJECTS];
  bool polled = false;
  bool lockFree = true;
  for (DWORD i = 0; i < count; ++i) {
    objects[i] = Win32Internal::ResolveWaitable(handles[i]);
    if (!objects[i]) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    polled = polled || objects[i]->NeedsPolling();
    lockFree = lockFree && objects[i]->IsLockFree();
    if (waitAll) {
      // Compares objects rather than handles, so two different handles to one object are caught
      // too.
      for (DWORD j = 0; j < i; ++j) {
        if (objects[j] == objects[i]) {  // could never be taken twice at once
          SetLastError(ERROR_INVALID_PARAMETER);
          return WAIT_FAILED;
        }
      }
    }
  }

  // Events and semaphores that are signalled already are taken without the lock.
  if (lockFree && !waitAll && !alertable) {
    // Skipped for alertable waits, which must look at queued APCs before they take an object.
    for (DWORD i = 0; i < count; ++i) {
      if (objects[i]->TryAcquire()) return WAIT_OBJECT_0 + i;
    }
    if (milliseconds == 0) return WAIT_TIMEOUT;
  }

  const auto start = std::chrono::steady_clock::now();
  // For INFINITE the deadline is a mere placeholder; the loop never reads it in that case.
  const auto deadline = start + std::chrono::milliseconds(milliseconds == INFINITE ? 0 : milliseconds);
  std::unique_lock<std::mutex> lock(Win32Internal::WaitLock());
  // Signals of these objects (and every change under the lock) wake this wait alone.
  Win32Internal::SleepingWait sleeping(lock, objects, count);
  std::condition_variable& condition = sleeping.Condition();
  for (;;) {
    if (alertable && Win32Internal::CurrentThreadHasApcs()) {
      // RunCurrentThreadApcs takes the wait lock itself, and the mutex is not recursive, so it
      // must be released first. No object has been taken at this point.
      lock.unlock();
      Win32Internal::RunCurrentThreadApcs();
      return WAIT_IO_COMPLETION;
    }
    if (polled) {
      for (DWORD i = 0; i < count; ++i) {
        if (objects[i]->NeedsPolling()) objects[i]->Poll();
      }
    }
    if (waitAll) {
      bool all = true;
      // This pass only looks, so nothing is taken while some object is still unsignalled.
      for (DWORD i = 0; i < count && all; ++i) all = objects[i]->IsSignaled();
      if (all) {
        // A lock-free object may be taken by another thread meanwhile: then
        // what was taken goes back and the wait goes on.
        DWORD taken = 0;
        while (taken < count && objects[taken]->TryAcquire()) ++taken;
        if (taken == count) return WAIT_OBJECT_0;
        while (taken > 0) objects[--taken]->Unacquire();
        // Another waiter may have found an object taken during the brief hold and gone to sleep,
        // so it has to test again.
        Win32Internal::NotifyWaiters();
      }
    } else {
      for (DWORD i = 0; i < count; ++i) {
        if (objects[i]->TryAcquire()) return WAIT_OBJECT_0 + i;
      }
    }
    if (milliseconds == 0) return WAIT_TIMEOUT;
    if (milliseconds == INFINITE) {
      if (polled)
        condition.wait_for(lock, Win32Internal::kPollInterval);
      else
        condition.wait(lock);
      continue;
    }
    auto now = std::chrono::steady_clock::now();
    // Checked after the objects were tested, so a signal that arrives just before the deadline
    // still wins over the timeout.
    if (now >= deadline) return WAIT_TIMEOUT;
    auto until = deadline;
    // With a polled object and 12 ms left, the sleeps last at most 5, 5 and 2 ms.
    if (polled && now + Win32Internal::kPollInterval < until) until = now + Win32Internal::kPollInterval;
    condition.wait_until(lock, until);
  }
}

// Critical sections: a plain mutex plus an owner word and a recursion count.
// Only the owner writes OwningThread to its own id and clears it before
// unlocking, so a thread that reads its own id there is the owner.
namespace {

static_assert(sizeof(std::mutex) <= sizeof(CRITICAL_SECTION::LockStorage), "CRITICAL_SECTION storage too small");
static_assert(alignof(std::mutex) <= 8, "CRITICAL_SECTION storage misaligned");

std::mutex& LockOf(LPCRITICAL_SECTION section) {
  // Valid only between initialization and deletion, while a mutex lives in the byte array; launder
  // is needed to reach an object placed there by placement new.
  return *std::launder(reinterpret_cast<std::mutex*>(section->LockStorage));
}

// Thread ids are nonzero, so a null word can stand for a free section.
HANDLE OwnerWord(DWORD threadId) { return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(threadId)); }

}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
  new (section->LockStorage) std::mutex;
  section->RecursionCount = 0;
  __atomic_store_n(&section->OwningThread, nullptr, __ATOMIC_RELAXED);
  section->SpinCount = 0;
}

// The spin count is only stored; entering does not read it.
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount) {
  InitializeCriticalSection(section);
  section->SpinCount = spinCount;
  return TRUE;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
  HANDLE self = OwnerWord(GetCurrentThreadId());
  // Relaxed order is enough: a thread finds its own id only if it wrote it itself, and any other
  // value, stale or not, leads to the mutex, which supplies the ordering.
  if (__atomic_load_n(&section->OwningThread, __ATOMIC_RELAXED) == self) {
    ++section->RecursionCount;
    return;
  }
  LockOf(section).lock();
  __atomic_store_n(&section->OwningThread, self, __ATOMIC_RELAXED);
  section->RecursionCount = 1;
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
  HANDLE self = OwnerWord(GetCurrentThreadId());
  if (__atomic_load_n(&section->OwningThread, __ATOMIC_RELAXED) == self) {
    ++section->RecursionCount;
    return TRUE;
  }
  if (!LockOf(section).try_lock()) return FALSE;
  __atomic_store_n(&section->OwningThread, self, __ATOMIC_RELAXED);
  section->RecursionCount = 1;
  return TRUE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
  // Leaving a section the caller does not own would break the owner's lock; ignore it.
  if (__atomic_load_n(&section->OwningThread, __ATOMIC_RELAXED) != OwnerWord(GetCurrentThreadId())) return;
  // Enter, Enter, Leave, Leave takes the count through 1, 2, 1, 0, and only the last step unlocks.
  if (--section->RecursionCount > 0) return;
  // Cleared after the unlock, this could erase the id of the next owner, who would then block on
  // its own mutex when re-entering.
  __atomic_store_n(&section->OwningThread, nullptr, __ATOMIC_RELAXED);
  LockOf(section).unlock();
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
  // The mutex came from placement new, so its destructor is called by hand; destroying it while
  // locked is undefined behaviour.
  LockOf(section).~mutex();
  section->RecursionCount = 0;
  __atomic_store_n(&section->OwningThread, nullptr, __ATOMIC_RELAXED);
}
