/*
 * Lends records from a fixed array to threads, using atomic operations instead of a lock.
 * GetInterface tries the thread-local note, then the fiber-local slot, and only then AddInterface,
 * which claims a record through TryTake. When the thread ends, the slot's callback ReleaseRecord
 * frees the record but leaves its interface for the next holder.
 */
#include "QXMain/ThreadSpecificInterfaceManager.h"

#include "QXCore/Memory/MemoryManager.h"

#include <cstdio>
#include <cstring>

namespace {

// Serials start at 1, so the 0 in a cleared thread-local note matches no manager.
uint64_t g_lastSerial = 0;

}  // namespace

constinit thread_local ThreadSpecificInterfaceManager::LastUsed ThreadSpecificInterfaceManager::t_lastUsed{0, nullptr};

ThreadSpecificInterfaceManager::ThreadSpecificInterfaceManager(uint32_t maxThreads)
    : m_serial(__atomic_add_fetch(&g_lastSerial, 1, __ATOMIC_RELAXED)),
      m_maxThreads(maxThreads), m_slotIndex(FlsAlloc(&ThreadSpecificInterfaceManager::ReleaseRecord)) {
  // At least one record is allocated, even for a limit of 0. Zeroed bytes mean free, unreserved
  // and without an interface.
  const size_t bytes = sizeof(Record) * (maxThreads > 0 ? maxThreads : 1);
  m_entries = static_cast<Record*>(MemoryManager::GetSingleton().Allocate(bytes, 0, false));
  std::memset(m_entries, 0, bytes);
  // The slot callback receives just the record, so this link is how it reaches the manager's
  // serial.
  for (uint32_t i = 0; i < maxThreads; ++i) m_entries[i].m_owner = this;
}

ThreadSpecificInterfaceManager::~ThreadSpecificInterfaceManager() {
  // Freeing the slot first: threads that end from now on leave the records alone.
  FlsFree(m_slotIndex);
  // The array must outlast FlsFree, which can itself run ReleaseRecord for slots still set, and
  // that writes to the records.
  MemoryManager::GetSingleton().Deallocate(m_entries, false);
  m_entries = nullptr;
}

uint32_t ThreadSpecificInterfaceManager::GetInterfaceCount() const {
  // This is a high-water mark that does not fall when threads end; GetHeldCount gives the current
  // use.
  return static_cast<uint32_t>(__atomic_load_n(&m_everUsed, __ATOMIC_SEQ_CST));
}

uint32_t ThreadSpecificInterfaceManager::GetHeldCount() const {
  uint32_t held = 0;
  for (uint32_t i = 0; i < m_maxThreads; ++i) held += __atomic_load_n(&m_entries[i].m_inUse, __ATOMIC_SEQ_CST) != 0;
  return held;
}

bool ThreadSpecificInterfaceManager::TryTake(uint32_t index, uint32_t threadId, bool reserved) {
  Record& record = m_entries[index];
  const uint32_t keptFor = __atomic_load_n(&record.m_reservedFor, __ATOMIC_SEQ_CST);
  // A record kept for thread 40 refuses thread 7 in both passes, while thread 40 gets it in the
  // reserved pass.
  if (reserved ? keptFor != threadId : keptFor != 0) return false;
  int32_t free = 0;
  // Only one of several competing threads can change 0 to 1; the others move on to the next
  // record.
  if (!__atomic_compare_exchange_n(&record.m_inUse, &free, 1, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
    return false;
  }
  // A reservation made between the check and the take belongs to another thread.
  if (!reserved && __atomic_load_n(&record.m_reservedFor, __ATOMIC_SEQ_CST) != 0) {
    // This side sets m_inUse and then reads m_reservedFor, while ReserveFor writes and reads them
    // the other way round. With sequentially consistent order at least one side sees the other, so
    // a record is not both taken and reserved for someone else. Both may back off.
    __atomic_store_n(&record.m_inUse, 0, __ATOMIC_SEQ_CST);
    return false;
  }
  return true;
}

void* ThreadSpecificInterfaceManager::AddInterface(InterfacedClass* container) {
  const uint32_t threadId = GetCurrentThreadId();
  // An index equal to m_maxThreads means nothing found yet, and it is also what keeps both loops
  // going.
  uint32_t index = m_maxThreads;
  for (uint32_t i = 0; i < m_maxThreads && index == m_maxThreads; ++i) {
    if (TryTake(i, threadId, true)) index = i;
  }
  for (uint32_t i = 0; i < m_maxThreads && index == m_maxThreads; ++i) {
    if (TryTake(i, threadId, false)) index = i;
  }
  if (index == m_maxThreads) {
    char text[260];
    std::snprintf(text, sizeof(text),
                  "Could not add new interface for thread %08X in ThreadSpecificInterfaceManager::AddInterface.  "
                  "Max threads is: %i\n",
                  static_cast<unsigned>(threadId), static_cast<int>(m_maxThreads));
    OutputDebugStringA(text);
    return nullptr;
  }
  Record& record = m_entries[index];
  if (record.m_interface == nullptr) {
    // The release store pairs with the acquire load in GetInterfaceAt, so a thread that sees the
    // pointer also sees the finished interface.
    __atomic_store_n(&record.m_interface, container->CreateInterface(index), __ATOMIC_RELEASE);
  }
  __atomic_store_n(&record.m_threadId, threadId, __ATOMIC_SEQ_CST);
  int32_t used = __atomic_load_n(&m_everUsed, __ATOMIC_SEQ_CST);
  // Raises the mark to index + 1 but never lowers it: with used 1 and index 3 it becomes 4, and a
  // later index 0 changes nothing. A failed exchange reloads used, and the test runs again.
  while (used < static_cast<int32_t>(index) + 1 &&
         !__atomic_compare_exchange_n(&m_everUsed, &used, static_cast<int32_t>(index) + 1, false, __ATOMIC_SEQ_CST,
                                      __ATOMIC_SEQ_CST)) {
  }
  // From here the slot answers this thread's lookups, and a non-null value makes the callback run
  // when the thread ends.
  FlsSetValue(m_slotIndex, &record);
  return record.m_interface;
}

bool ThreadSpecificInterfaceManager::ReserveFor(uint32_t threadId) {
  // 0 marks an unreserved record, so it cannot serve as a thread ID.
  if (threadId == 0) return false;
  for (uint32_t i = 0; i < m_maxThreads; ++i) {
    Record& record = m_entries[i];
    if (__atomic_load_n(&record.m_inUse, __ATOMIC_SEQ_CST) != 0 &&
        __atomic_load_n(&record.m_threadId, __ATOMIC_SEQ_CST) == threadId) {
      return false;
    }
  }
  for (uint32_t i = 0; i < m_maxThreads; ++i) {
    Record& record = m_entries[i];
    uint32_t none = 0;
    if (__atomic_load_n(&record.m_inUse, __ATOMIC_SEQ_CST) != 0) continue;
    if (!__atomic_compare_exchange_n(&record.m_reservedFor, &none, threadId, false, __ATOMIC_SEQ_CST,
                                     __ATOMIC_SEQ_CST)) {
      continue;
    }
    // Taken by another thread meanwhile: give the reservation up and look on.
    if (__atomic_load_n(&record.m_inUse, __ATOMIC_SEQ_CST) != 0 &&
        __atomic_load_n(&record.m_threadId, __ATOMIC_SEQ_CST) != threadId) {
      // Without this reset the record would stay closed to other threads after its present
      // holder's takeover was noticed.
      __atomic_store_n(&record.m_reservedFor, 0u, __ATOMIC_SEQ_CST);
      continue;
    }
    return true;
  }
  return false;
}

void WINAPI ThreadSpecificInterfaceManager::ReleaseRecord(void* data) {
  auto* record = static_cast<Record*>(data);
  // The ending thread's note must not outlive its record.
  if (t_lastUsed.m_serial == record->m_owner->m_serial) t_lastUsed = LastUsed{0, nullptr};
  __atomic_store_n(&record->m_threadId, 0u, __ATOMIC_SEQ_CST);
  __atomic_store_n(&record->m_reservedFor, 0u, __ATOMIC_SEQ_CST);
  // Cleared last, because the record can be taken from this moment; a later write to m_threadId
  // could erase the new holder's ID.
  __atomic_store_n(&record->m_inUse, 0, __ATOMIC_SEQ_CST);
}

void* ThreadSpecificInterfaceManager::LookUpInterface(InterfacedClass* container) {
  auto* record = static_cast<Record*>(FlsGetValue(m_slotIndex));
  void* found = record != nullptr ? record->m_interface : AddInterface(container);
  // Null is not noted, so a thread refused for want of a record searches again on its next call.
  // The note holds one manager, so a thread alternating between two comes through here each time.
  if (found != nullptr) t_lastUsed = LastUsed{m_serial, found};
  return found;
}
