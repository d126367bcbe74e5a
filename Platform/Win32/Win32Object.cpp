#include "Platform/Win32/Win32Object.h"

#include "Platform/Win32/Win32.h"

#include <atomic>
#include <unordered_map>

namespace Win32Internal {

namespace {

// The table is split into shards by handle value, each with its own lock, so
// that threads working with different handles (a worker's semaphore, the
// event another thread sets) do not wait for each other.
constexpr uintptr_t kShardCount = 64;

struct alignas(64) HandleShard {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
};

struct HandleTable {
  std::atomic<uintptr_t> next{4};
  HandleShard shards[kShardCount];
  HandleShard& ShardOf(uintptr_t value) { return shards[(value >> 2) % kShardCount]; }
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable;  // outlives static destructors
  return *table;
}

}  // namespace

HANDLE RegisterObject(std::shared_ptr<KernelObject> object) {
  HandleTable& table = Table();
  // Handle values are multiples of four, as on Windows, and never reused.
  const uintptr_t value = table.next.fetch_add(4, std::memory_order_relaxed);
  HandleShard& shard = table.ShardOf(value);
  std::lock_guard<std::mutex> guard(shard.lock);
  shard.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupObject(HANDLE handle) {
  const uintptr_t value = reinterpret_cast<uintptr_t>(handle);
  HandleShard& shard = Table().ShardOf(value);
  std::lock_guard<std::mutex> guard(shard.lock);
  auto found = shard.objects.find(value);
  return found == shard.objects.end() ? nullptr : found->second;
}

bool UnregisterObject(HANDLE handle) {
  std::shared_ptr<KernelObject> object;  // destroyed after the shard lock is released
  const uintptr_t value = reinterpret_cast<uintptr_t>(handle);
  HandleShard& shard = Table().ShardOf(value);
  std::lock_guard<std::mutex> guard(shard.lock);
  auto found = shard.objects.find(value);
  if (found == shard.objects.end()) return false;
  object = std::move(found->second);
  shard.objects.erase(found);
  return true;
}

std::mutex& WaitLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

std::condition_variable& WaitCondition() {
  static std::condition_variable* condition = new std::condition_variable;
  return *condition;
}

namespace {
// Every sleeping wait, guarded by WaitLock().
SleepingWait* g_sleepingWaits = nullptr;
}  // namespace

void NotifyWaiters() {
  WaitCondition().notify_all();
  for (SleepingWait* wait = g_sleepingWaits; wait; wait = wait->m_nextWait) wait->m_condition.notify_one();
}

// A wait links itself into an object's list before it checks the object and
// a signaller reads the object's count after it changed the object (both
// sequentially consistent), so one of them always sees the other.
SleepingWait::SleepingWait(std::unique_lock<std::mutex>& lock, const std::shared_ptr<KernelObject>* objects,
                           DWORD count)
    : m_lock(lock), m_objects(objects), m_count(count) {
  for (DWORD i = 0; i < count; ++i) {
    KernelObject& object = *objects[i];
    WaitLink& link = m_links[i];
    link.m_wait = this;
    link.m_next = object.m_sleepers;
    if (link.m_next) link.m_next->m_previous = &link;
    object.m_sleepers = &link;
    object.m_sleeperCount.fetch_add(1, std::memory_order_seq_cst);
  }
  m_nextWait = g_sleepingWaits;
  if (m_nextWait) m_nextWait->m_previousWait = this;
  g_sleepingWaits = this;
}

SleepingWait::~SleepingWait() {
  if (!m_lock.owns_lock()) m_lock.lock();
  for (DWORD i = 0; i < m_count; ++i) {
    KernelObject& object = *m_objects[i];
    WaitLink& link = m_links[i];
    if (link.m_previous) {
      link.m_previous->m_next = link.m_next;
    } else {
      object.m_sleepers = link.m_next;
    }
    if (link.m_next) link.m_next->m_previous = link.m_previous;
    object.m_sleeperCount.fetch_sub(1, std::memory_order_seq_cst);
  }
  if (m_previousWait) {
    m_previousWait->m_nextWait = m_nextWait;
  } else {
    g_sleepingWaits = m_nextWait;
  }
  if (m_nextWait) m_nextWait->m_previousWait = m_previousWait;
}

void WakeSleepingWaiters(KernelObject& object) {
  if (object.m_sleeperCount.load(std::memory_order_seq_cst) == 0) return;
  std::lock_guard<std::mutex> guard(WaitLock());
  for (WaitLink* link = object.m_sleepers; link; link = link->m_next) link->m_wait->m_condition.notify_one();
}

}  // namespace Win32Internal

namespace {
thread_local DWORD t_lastError = 0;
}

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD error) { t_lastError = error; }

BOOL CloseHandle(HANDLE handle) {
  // The pseudo handles of the current process and thread need no closing.
  if (handle == (HANDLE)(LONG_PTR)-1 || handle == (HANDLE)(LONG_PTR)-2) return TRUE;
  if (!Win32Internal::UnregisterObject(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
