/*
 * Keeps a fixed table of reserved address ranges in static storage, so that logging a range
 * allocates no memory itself. Used entries fill the table from index 0 without gaps, and each
 * function works under the one lock.
 */
#include "QXCore/Memory/MemoryReservationLog.h"

#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXSpinLock.h"

#include <cstring>

namespace {

constexpr int kCapacity = 512;

struct ReservationLog {
  QXSpinLock m_lock;
  int m_count = 0;
  MemoryReservationEntry m_entries[kCapacity] = {};
};

// Constant-initialised: usable by the memory manager before any constructor runs.
constinit ReservationLog g_log;

}  // namespace

void LogMemoryReservation(const char* name, const void* address, size_t size) {
  QXSpinLockGuard guard(&g_log.m_lock);
  if (g_log.m_count >= kCapacity) {
    // Releases the lock first, so that the report runs without it.
    guard.Release();
    ReportAssertionFailure("QXCore\\Memory\\MemoryReservationLog", __LINE__,
                           "Exceeded logging limitation for platform reserve allocations.");
    return;
  }
  MemoryReservationEntry& entry = g_log.m_entries[g_log.m_count++];
  // The name is copied, so the caller's string need not outlive the call. strncpy adds no
  // terminator to a name that fills the space, hence the next line.
  std::strncpy(entry.m_name, name ? name : "Unknown", sizeof(entry.m_name) - 1);
  entry.m_name[sizeof(entry.m_name) - 1] = '\0';
  entry.m_address = address;
  entry.m_size = size;
}

void ForgetMemoryReservation(const void* address) {
  QXSpinLockGuard guard(&g_log.m_lock);
  for (int i = 0; i < g_log.m_count; ++i) {
    if (g_log.m_entries[i].m_address != address) continue;
    // Closes the gap and keeps the order: removing index 1 of 5 moves 3 entries down.
    std::memmove(&g_log.m_entries[i], &g_log.m_entries[i + 1],
                 sizeof(MemoryReservationEntry) * static_cast<size_t>(g_log.m_count - i - 1));
    --g_log.m_count;
    return;
  }
}

int GetMemoryReservationCount() {
  QXSpinLockGuard guard(&g_log.m_lock);
  return g_log.m_count;
}

bool GetMemoryReservation(int index, MemoryReservationEntry* entry) {
  QXSpinLockGuard guard(&g_log.m_lock);
  // The count may have changed since the caller read it, so a loop must heed false, which leaves
  // the output untouched.
  if (index < 0 || index >= g_log.m_count) return false;
  *entry = g_log.m_entries[index];
  return true;
}
