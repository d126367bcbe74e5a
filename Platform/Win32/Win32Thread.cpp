#include "Platform/Win32/Win32Thread.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Object.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <new>
#include <unordered_map>
#include <vector>

namespace Win32Internal {

namespace {

struct QueuedApc {
  PAPCFUNC routine;
  ULONG_PTR parameter;
};

// The record behind every thread handle. Fields marked "wait lock" are read
// and written with WaitLock() held.
class ThreadObject final : public KernelObject {
 public:
  bool IsWaitable() const override { return true; }
  bool IsSignaled() const override { return m_ended; }

  // Set before any handle to the object is handed out, constant afterwards.
  DWORD m_threadId = 0;
  LPTHREAD_START_ROUTINE m_start = nullptr;
  LPVOID m_parameter = nullptr;

  // wait lock
  bool m_idKnown = false;  // the new thread has published m_threadId
  bool m_running = false;  // left the initial suspension (always true for threads we did not create)
  bool m_ended = false;
  DWORD m_suspendCount = 0;
  DWORD m_exitCode = STILL_ACTIVE;
  std::deque<QueuedApc> m_apcs;

  std::atomic<int> m_priority{THREAD_PRIORITY_NORMAL};
  DWORD m_pendingExitCode = 0;  // written by the thread itself before it ends
};

// Live threads by id, for OpenThread.
struct ThreadRegistry {
  std::mutex lock;
  std::unordered_map<DWORD, std::weak_ptr<ThreadObject>> threads;
};

ThreadRegistry& Registry() {
  static ThreadRegistry* registry = new ThreadRegistry;  // outlives static destructors
  return *registry;
}

// Owns the calling thread's record. Its destructor runs among the thread's
// thread_local destructors (last for threads made by CreateThread, which
// create it first) and signals the thread's handle.
struct CurrentThreadHolder {
  std::shared_ptr<ThreadObject> m_object;
  ~CurrentThreadHolder();
};

thread_local ThreadObject* t_current = nullptr;
thread_local std::shared_ptr<ThreadObject>* t_currentShared = nullptr;  // the reference that keeps t_current
thread_local bool t_currentTornDown = false;
thread_local CurrentThreadHolder t_holder;

// The main thread's record is never torn down: static destructors run on the
// main thread after its thread_local objects and may still wait alertably.
std::shared_ptr<ThreadObject>* g_mainThreadRecord = nullptr;

void EndThreadRecord(const std::shared_ptr<ThreadObject>& object) {
  {
    ThreadRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    auto found = registry.threads.find(object->m_threadId);
    if (found != registry.threads.end() && found->second.lock() == object) registry.threads.erase(found);
  }
  std::lock_guard<std::mutex> guard(WaitLock());
  object->m_ended = true;
  object->m_exitCode = object->m_pendingExitCode;
  object->m_apcs.clear();  // never delivered: the thread no longer waits
  NotifyWaiters();
}

CurrentThreadHolder::~CurrentThreadHolder() {
  t_current = nullptr;
  t_currentShared = nullptr;
  t_currentTornDown = true;
  if (m_object) EndThreadRecord(m_object);
}

void RegisterThread(const std::shared_ptr<ThreadObject>& object) {
  ThreadRegistry& registry = Registry();
  std::lock_guard<std::mutex> guard(registry.lock);
  registry.threads[object->m_threadId] = object;
}

// Makes object the calling thread's record, owned by the thread's holder
// or, for the main thread, by nobody (it lives until the process ends).
void AdoptCurrentThread(std::shared_ptr<ThreadObject> object, bool immortal) {
  t_current = object.get();
  if (immortal) {
    // Static storage, never destroyed: the record outlives static destructors.
    alignas(std::shared_ptr<ThreadObject>) static unsigned char storage[sizeof(std::shared_ptr<ThreadObject>)];
    g_mainThreadRecord = new (storage) std::shared_ptr<ThreadObject>(std::move(object));
    t_currentShared = g_mainThreadRecord;
  } else {
    t_holder.m_object = std::move(object);
    t_currentShared = &t_holder.m_object;
  }
  RegisterThread(*t_currentShared);
}

// A record for a thread we did not create (the main thread's is immortal).
ThreadObject* CreateCurrentRecord() {
  auto object = std::make_shared<ThreadObject>();
  object->m_threadId = GetCurrentThreadId();
  object->m_idKnown = true;
  object->m_running = true;
  const bool isMainThread = static_cast<pid_t>(object->m_threadId) == getpid();
  AdoptCurrentThread(std::move(object), isMainThread);
  return t_current;
}

// The calling thread's record, created on first use; null during teardown.
ThreadObject* CurrentRecord() {
  if (t_current) return t_current;
  if (t_currentTornDown) return nullptr;
  return CreateCurrentRecord();
}

// The thread a handle names (GetCurrentThread() included), or null with
// ERROR_INVALID_HANDLE.
std::shared_ptr<ThreadObject> ResolveThread(HANDLE thread) {
  std::shared_ptr<ThreadObject> object;
  if (thread == GetCurrentThread()) {
    if (CurrentRecord()) object = *t_currentShared;
  } else {
    object = LookupObjectAs<ThreadObject>(thread);
  }
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

// Process nice value when the layer loaded; thread priorities are offsets from it.
int g_baseNice = 0;

int NiceFor(int priority) {
  int offset = 0;
  if (priority == THREAD_PRIORITY_BELOW_NORMAL) offset = 5;
  if (priority == THREAD_PRIORITY_LOWEST) offset = 10;
  if (priority == THREAD_PRIORITY_IDLE) offset = 19;
  int nice = g_baseNice + offset;
  return nice > 19 ? 19 : nice;
}

// Applies the recorded priority to a thread that has not ended. Raising is
// refused to unprivileged processes; the priority stays recorded then.
void ApplyPriority(ThreadObject& object) {
  std::lock_guard<std::mutex> guard(WaitLock());  // the id cannot be reused before m_ended is set
  if (object.m_ended || !object.m_idKnown) return;
  setpriority(PRIO_PROCESS, static_cast<id_t>(object.m_threadId), NiceFor(object.m_priority.load()));
}

void* ThreadMain(void* raw) {
  auto* boxed = static_cast<std::shared_ptr<ThreadObject>*>(raw);
  std::shared_ptr<ThreadObject> object = std::move(*boxed);
  delete boxed;
  object->m_threadId = GetCurrentThreadId();
  AdoptCurrentThread(object, false);
  {
    std::unique_lock<std::mutex> lock(WaitLock());
    object->m_idKnown = true;
    NotifyWaiters();
    WaitCondition().wait(lock, [&] { return object->m_suspendCount == 0; });
    object->m_running = true;
  }
  if (object->m_priority.load() != THREAD_PRIORITY_NORMAL) ApplyPriority(*object);
  object->m_pendingExitCode = object->m_start(object->m_parameter);
  return nullptr;
}

size_t DefaultStackSize() {
  pthread_attr_t attributes;
  size_t size = 0;
  if (pthread_attr_init(&attributes) == 0) {
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
  }
  return size;
}

// Records the main thread, so that it can be opened by id and receive APCs
// from the start; and the nice value the priorities are relative to.
const bool g_mainThreadRecorded = [] {
  errno = 0;
  int nice = getpriority(PRIO_PROCESS, 0);
  if (errno == 0) g_baseNice = nice;
  CurrentRecord();
  return true;
}();

}  // namespace

std::shared_ptr<KernelObject> CurrentThreadObject() {
  if (!CurrentRecord()) return nullptr;
  return *t_currentShared;
}

bool CurrentThreadHasApcs() { return t_current && !t_current->m_apcs.empty(); }

bool RunCurrentThreadApcs() {
  ThreadObject* self = t_current;
  if (!self) return false;
  bool ran = false;
  for (;;) {
    QueuedApc apc;
    {
      std::lock_guard<std::mutex> guard(WaitLock());
      if (self->m_apcs.empty()) break;
      apc = self->m_apcs.front();
      self->m_apcs.pop_front();
    }
    apc.routine(apc.parameter);
    ran = true;
  }
  return ran;
}

}  // namespace Win32Internal

using Win32Internal::ThreadObject;

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD flags, LPDWORD threadId) {
  if (!start || (flags & ~(CREATE_SUSPENDED | STACK_SIZE_PARAM_IS_A_RESERVATION)) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto object = std::make_shared<ThreadObject>();
  object->m_start = start;
  object->m_parameter = parameter;
  object->m_suspendCount = (flags & CREATE_SUSPENDED) ? 1 : 0;

  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  static const size_t defaultStack = Win32Internal::DefaultStackSize();
  if (stackSize > defaultStack) pthread_attr_setstacksize(&attributes, (stackSize + 0xFFFF) & ~size_t{0xFFFF});

  auto* boxed = new std::shared_ptr<ThreadObject>(object);
  pthread_t thread;
  int result = pthread_create(&thread, &attributes, Win32Internal::ThreadMain, boxed);
  pthread_attr_destroy(&attributes);
  if (result != 0) {
    delete boxed;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  {
    std::unique_lock<std::mutex> lock(Win32Internal::WaitLock());
    Win32Internal::WaitCondition().wait(lock, [&] { return object->m_idKnown; });
  }
  if (threadId) *threadId = object->m_threadId;
  return Win32Internal::RegisterObject(object);
}

HANDLE GetCurrentThread() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2)); }

DWORD GetCurrentThreadId() {
  static thread_local DWORD id = 0;
  if (id == 0) id = static_cast<DWORD>(gettid());
  return id;
}

DWORD GetThreadId(HANDLE thread) {
  std::shared_ptr<ThreadObject> object = Win32Internal::ResolveThread(thread);
  return object ? object->m_threadId : 0;
}

HANDLE OpenThread(DWORD, BOOL, DWORD threadId) {
  std::shared_ptr<ThreadObject> object;
  {
    Win32Internal::ThreadRegistry& registry = Win32Internal::Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    auto found = registry.threads.find(threadId);
    if (found != registry.threads.end()) object = found->second.lock();
  }
  if (!object) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return Win32Internal::RegisterObject(std::move(object));
}

BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, LPHANDLE target, DWORD, BOOL,
                     DWORD options) {
  const HANDLE currentProcess = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
  if (sourceProcess != currentProcess || targetProcess != currentProcess) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!target) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (source == currentProcess) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  std::shared_ptr<Win32Internal::KernelObject> object =
      source == GetCurrentThread() ? Win32Internal::CurrentThreadObject() : Win32Internal::LookupObject(source);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *target = Win32Internal::RegisterObject(std::move(object));
  if ((options & DUPLICATE_CLOSE_SOURCE) && source != GetCurrentThread()) CloseHandle(source);
  return TRUE;
}

DWORD ResumeThread(HANDLE thread) {
  std::shared_ptr<ThreadObject> object = Win32Internal::ResolveThread(thread);
  if (!object) return static_cast<DWORD>(-1);
  std::lock_guard<std::mutex> guard(Win32Internal::WaitLock());
  DWORD previous = object->m_suspendCount;
  if (previous > 0 && --object->m_suspendCount == 0) Win32Internal::NotifyWaiters();
  return previous;
}

DWORD SuspendThread(HANDLE thread) {
  std::shared_ptr<ThreadObject> object = Win32Internal::ResolveThread(thread);
  if (!object) return static_cast<DWORD>(-1);
  std::unique_lock<std::mutex> lock(Win32Internal::WaitLock());
  if (object.get() == Win32Internal::t_current) {
    DWORD previous = object->m_suspendCount++;
    Win32Internal::WaitCondition().wait(lock, [&] { return object->m_suspendCount == 0; });
    return previous;
  }
  if (object->m_running || object->m_ended) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return static_cast<DWORD>(-1);
  }
  return object->m_suspendCount++;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
  std::shared_ptr<ThreadObject> object = Win32Internal::ResolveThread(thread);
  if (!object) return FALSE;
  if (!exitCode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(Win32Internal::WaitLock());
  *exitCode = object->m_exitCode;
  return TRUE;
}

void ExitThread(DWORD exitCode) {
  if (ThreadObject* self = Win32Internal::CurrentRecord()) self->m_pendingExitCode = exitCode;
  pthread_exit(nullptr);
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
  bool valid = priority == THREAD_PRIORITY_IDLE || priority == THREAD_PRIORITY_TIME_CRITICAL ||
               (priority >= THREAD_PRIORITY_LOWEST && priority <= THREAD_PRIORITY_HIGHEST);
  if (!valid) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::shared_ptr<ThreadObject> object = Win32Internal::ResolveThread(thread);
  if (!object) return FALSE;
  object->m_priority.store(priority);
  Win32Internal::ApplyPriority(*object);
  return TRUE;
}

int GetThreadPriority(HANDLE thread) {
  std::shared_ptr<ThreadObject> object = Win32Internal::ResolveThread(thread);
  return object ? object->m_priority.load() : THREAD_PRIORITY_ERROR_RETURN;
}

void Win32SetThreadName(DWORD threadId, const char* name) {
  if (!name) return;
  char shortName[16];
  std::snprintf(shortName, sizeof shortName, "%s", name);
  if (threadId == static_cast<DWORD>(-1) || threadId == GetCurrentThreadId()) {
    pthread_setname_np(pthread_self(), shortName);
    return;
  }
  // Another thread of this process: its comm file (a thread that has ended has none).
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/task/%u/comm", threadId);
  int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return;
  ssize_t written = write(fd, shortName, std::strlen(shortName));
  (void)written;
  close(fd);
}

void Sleep(DWORD milliseconds) {
  if (milliseconds == 0) {
    sched_yield();
    return;
  }
  if (milliseconds == INFINITE) {
    for (;;) pause();
  }
  timespec remaining{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

DWORD SleepEx(DWORD milliseconds, BOOL alertable) {
  if (!alertable) {
    Sleep(milliseconds);
    return 0;
  }
  if (Win32Internal::RunCurrentThreadApcs()) return WAIT_IO_COMPLETION;
  if (milliseconds == 0) {
    sched_yield();
    return 0;
  }
  if (!Win32Internal::CurrentRecord()) {  // being torn down: no APCs can arrive
    Sleep(milliseconds);
    return 0;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  {
    std::unique_lock<std::mutex> lock(Win32Internal::WaitLock());
    std::condition_variable& condition = Win32Internal::WaitCondition();
    while (!Win32Internal::CurrentThreadHasApcs()) {
      if (milliseconds == INFINITE) {
        condition.wait(lock);
      } else if (condition.wait_until(lock, deadline) == std::cv_status::timeout &&
                 !Win32Internal::CurrentThreadHasApcs()) {
        return 0;
      }
    }
  }
  Win32Internal::RunCurrentThreadApcs();
  return WAIT_IO_COMPLETION;
}

BOOL SwitchToThread() {
  sched_yield();
  return TRUE;
}

DWORD QueueUserAPC(PAPCFUNC routine, HANDLE thread, ULONG_PTR parameter) {
  if (!routine) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::shared_ptr<ThreadObject> object = Win32Internal::ResolveThread(thread);
  if (!object) return 0;
  std::lock_guard<std::mutex> guard(Win32Internal::WaitLock());
  if (object->m_ended) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  object->m_apcs.push_back({routine, parameter});
  Win32Internal::NotifyWaiters();
  return 1;
}

// Thread-local slots. A slot's generation is odd while it is allocated and
// changes on every TlsAlloc and TlsFree; a thread's value counts only when it
// was stored under the slot's current generation, so new slots read null on
// every thread without visiting them.
namespace {

constexpr DWORD kTlsSlots = 1088;

struct TlsSlotTable {
  std::mutex lock;  // serialises TlsAlloc/TlsFree and the thread-end callbacks
  std::atomic<uint32_t> generation[kTlsSlots];
  PFLS_CALLBACK_FUNCTION callback[kTlsSlots];  // fiber-local slots; null for the others
};

TlsSlotTable& TlsSlots() {
  static TlsSlotTable* table = new TlsSlotTable{};  // outlives static destructors
  return *table;
}

struct TlsEntry {
  LPVOID value;
  uint32_t generation;
};

struct TlsValues {
  std::vector<TlsEntry> m_entries;
  ~TlsValues();
};

thread_local bool t_tlsTornDown = false;
thread_local TlsValues t_tlsValues;

TlsValues::~TlsValues() {
  t_tlsTornDown = true;
  TlsSlotTable& slots = TlsSlots();
  std::lock_guard<std::mutex> guard(slots.lock);
  for (size_t index = 0; index < m_entries.size(); ++index) {
    const TlsEntry& entry = m_entries[index];
    if (entry.value == nullptr || slots.callback[index] == nullptr) continue;
    if (slots.generation[index].load(std::memory_order_relaxed) != entry.generation) continue;
    slots.callback[index](entry.value);
  }
}

DWORD AllocateSlot(PFLS_CALLBACK_FUNCTION callback) {
  TlsSlotTable& slots = TlsSlots();
  std::lock_guard<std::mutex> guard(slots.lock);
  for (DWORD index = 0; index < kTlsSlots; ++index) {
    uint32_t generation = slots.generation[index].load(std::memory_order_relaxed);
    if ((generation & 1) == 0) {
      slots.callback[index] = callback;
      slots.generation[index].store(generation + 1, std::memory_order_release);
      return index;
    }
  }
  SetLastError(ERROR_NO_MORE_ITEMS);
  return TLS_OUT_OF_INDEXES;
}

}  // namespace

DWORD TlsAlloc() { return AllocateSlot(nullptr); }

BOOL TlsFree(DWORD index) {
  TlsSlotTable& slots = TlsSlots();
  std::lock_guard<std::mutex> guard(slots.lock);
  if (index >= kTlsSlots || (slots.generation[index].load(std::memory_order_relaxed) & 1) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  slots.generation[index].fetch_add(1, std::memory_order_release);
  slots.callback[index] = nullptr;
  return TRUE;
}

LPVOID TlsGetValue(DWORD index) {
  uint32_t generation = index < kTlsSlots ? TlsSlots().generation[index].load(std::memory_order_acquire) : 0;
  if ((generation & 1) == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  if (t_tlsTornDown) return nullptr;
  const std::vector<TlsEntry>& entries = t_tlsValues.m_entries;
  if (index >= entries.size() || entries[index].generation != generation) return nullptr;
  return entries[index].value;
}

BOOL TlsSetValue(DWORD index, LPVOID value) {
  uint32_t generation = index < kTlsSlots ? TlsSlots().generation[index].load(std::memory_order_acquire) : 0;
  if ((generation & 1) == 0 || t_tlsTornDown) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<TlsEntry>& entries = t_tlsValues.m_entries;
  if (index >= entries.size()) entries.resize(index + 1, TlsEntry{nullptr, 0});
  entries[index] = {value, generation};
  return TRUE;
}

DWORD FlsAlloc(PFLS_CALLBACK_FUNCTION callback) { return AllocateSlot(callback); }

BOOL FlsFree(DWORD index) { return TlsFree(index); }

PVOID FlsGetValue(DWORD index) { return TlsGetValue(index); }

BOOL FlsSetValue(DWORD index, PVOID value) { return TlsSetValue(index, value); }
