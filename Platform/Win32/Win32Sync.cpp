#include "Platform/Win32/Win32Sync.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Object.h"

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
  bool IsSignaled() const override { return m_signaled; }
  void Acquire() override {
    if (!m_manualReset) m_signaled = false;
  }

  const bool m_manualReset;
  bool m_signaled;  // wait lock
};

class SemaphoreObject final : public KernelObject {
 public:
  SemaphoreObject(LONG count, LONG maximum) : m_count(count), m_maximum(maximum) {}
  bool IsWaitable() const override { return true; }
  bool IsSignaled() const override { return m_count > 0; }
  void Acquire() override { --m_count; }

  LONG m_count;  // wait lock
  const LONG m_maximum;
};

// Named events and semaphores share one namespace, as on Windows.
struct NamedObjects {
  std::mutex lock;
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
  std::weak_ptr<KernelObject>& slot = names.objects[name];
  if (std::shared_ptr<KernelObject> existing = slot.lock()) {
    if (!std::dynamic_pointer_cast<T>(existing)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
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
  std::lock_guard<std::mutex> guard(Win32Internal::WaitLock());
  object->m_signaled = true;
  Win32Internal::NotifyWaiters();
  return TRUE;
}

BOOL ResetEvent(HANDLE event) {
  std::shared_ptr<EventObject> object = Win32Internal::LookupObjectAs<EventObject>(event);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(Win32Internal::WaitLock());
  object->m_signaled = false;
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
  std::lock_guard<std::mutex> guard(Win32Internal::WaitLock());
  if (releaseCount > object->m_maximum - object->m_count) {
    SetLastError(ERROR_TOO_MANY_POSTS);
    return FALSE;
  }
  if (previousCount) *previousCount = object->m_count;
  object->m_count += releaseCount;
  Win32Internal::NotifyWaiters();
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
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
  for (DWORD i = 0; i < count; ++i) {
    objects[i] = Win32Internal::ResolveWaitable(handles[i]);
    if (!objects[i]) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    polled = polled || objects[i]->NeedsPolling();
    if (waitAll) {
      for (DWORD j = 0; j < i; ++j) {
        if (objects[j] == objects[i]) {  // could never be taken twice at once
          SetLastError(ERROR_INVALID_PARAMETER);
          return WAIT_FAILED;
        }
      }
    }
  }

  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::milliseconds(milliseconds == INFINITE ? 0 : milliseconds);
  std::unique_lock<std::mutex> lock(Win32Internal::WaitLock());
  std::condition_variable& condition = Win32Internal::WaitCondition();
  for (;;) {
    if (alertable && Win32Internal::CurrentThreadHasApcs()) {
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
      for (DWORD i = 0; i < count && all; ++i) all = objects[i]->IsSignaled();
      if (all) {
        for (DWORD i = 0; i < count; ++i) objects[i]->Acquire();
        return WAIT_OBJECT_0;
      }
    } else {
      for (DWORD i = 0; i < count; ++i) {
        if (objects[i]->IsSignaled()) {
          objects[i]->Acquire();
          return WAIT_OBJECT_0 + i;
        }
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
    if (now >= deadline) return WAIT_TIMEOUT;
    auto until = deadline;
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
  return *std::launder(reinterpret_cast<std::mutex*>(section->LockStorage));
}

HANDLE OwnerWord(DWORD threadId) { return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(threadId)); }

}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
  new (section->LockStorage) std::mutex;
  section->RecursionCount = 0;
  __atomic_store_n(&section->OwningThread, nullptr, __ATOMIC_RELAXED);
  section->SpinCount = 0;
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount) {
  InitializeCriticalSection(section);
  section->SpinCount = spinCount;
  return TRUE;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
  HANDLE self = OwnerWord(GetCurrentThreadId());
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
  if (--section->RecursionCount > 0) return;
  __atomic_store_n(&section->OwningThread, nullptr, __ATOMIC_RELAXED);
  LockOf(section).unlock();
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
  LockOf(section).~mutex();
  section->RecursionCount = 0;
  __atomic_store_n(&section->OwningThread, nullptr, __ATOMIC_RELAXED);
}
