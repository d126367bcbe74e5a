#pragma once
// ThreadSpecificInterfaceManager: hands each thread its own interface of one
// container, found through a Win32 fiber-local slot. A thread takes a free
// record on its first use and gives it back when it ends; the record keeps
// its interface, which the next thread to take the record goes on using. So
// a container serves at most max-threads threads at one time, any number over
// its life. A record can be kept for one thread (a container's own worker),
// so that other threads never take it. The container frees the interfaces
// (it knows their type) before it destroys the manager.

#include "QXMain/InterfacedClass.h"

#include "Platform/Win32/Win32.h"

#include <cstdint>

class ThreadSpecificInterfaceManager {
 public:
  struct Record {
    uint32_t m_threadId;      // the thread holding the record, 0 while free
    uint32_t m_reservedFor;   // a thread ID only that thread may take it for, or 0
    int32_t m_inUse;          // 1 while a thread holds it (compare-exchanged)
    void* m_interface;        // created by the first thread that took the record
    ThreadSpecificInterfaceManager* m_owner;
  };

  explicit ThreadSpecificInterfaceManager(uint32_t maxThreads);
  // Frees the records and the slot (not the interfaces). No thread may use the
  // container any more.
  ~ThreadSpecificInterfaceManager();
  ThreadSpecificInterfaceManager(const ThreadSpecificInterfaceManager&) = delete;
  ThreadSpecificInterfaceManager& operator=(const ThreadSpecificInterfaceManager&) = delete;

  // The calling thread's interface, created on first use; null past the limit.
  // The manager the thread used last answers from a thread-local note,
  // without the slot lookup.
  void* GetInterface(InterfacedClass* container) {
    if (t_lastUsed.m_serial == m_serial) return t_lastUsed.m_interface;
    return LookUpInterface(container);
  }
  // Takes a free record (the one kept for the calling thread first) and gives
  // the calling thread its interface, creating it in a record never used
  // before. With every record held by a live thread: the debugger message
  // "Could not add new interface for thread %08X in
  // ThreadSpecificInterfaceManager::AddInterface.  Max threads is: %i\n" and
  // null; the next call tries again.
  void* AddInterface(InterfacedClass* container);
  // Keeps a free record for thread threadId (false when none is free or the
  // thread holds one already). The reservation ends when that thread ends.
  bool ReserveFor(uint32_t threadId);
  // Whether the calling thread holds a record.
  bool HasInterface() const { return FlsGetValue(m_slotIndex) != nullptr; }

  uint32_t GetMaxThreads() const { return m_maxThreads; }
  // Records that ever held an interface (at most max threads), for the container's teardown.
  uint32_t GetInterfaceCount() const;
  void* GetInterfaceAt(uint32_t index) const { return __atomic_load_n(&m_entries[index].m_interface, __ATOMIC_ACQUIRE); }
  // The thread holding record index, 0 while it is free.
  uint32_t GetThreadIdAt(uint32_t index) const { return __atomic_load_n(&m_entries[index].m_threadId, __ATOMIC_SEQ_CST); }
  // Records held by live threads now.
  uint32_t GetHeldCount() const;

 private:
  // The slot's thread-end callback: gives the thread's record back.
  static void WINAPI ReleaseRecord(void* record);
  bool TryTake(uint32_t index, uint32_t threadId, bool reserved);

  // The slot lookup behind GetInterface; notes the answer for the thread.
  void* LookUpInterface(InterfacedClass* container);

  // The manager a thread used last, by serial number (never reused, unlike an
  // address), and its interface there; cleared when the thread gives its
  // record back.
  struct LastUsed {
    uint64_t m_serial;
    void* m_interface;
  };
  // Constant-initialised, so that a read needs no call to a thread-local wrapper.
  static constinit thread_local LastUsed t_lastUsed;

  uint64_t m_serial;
  uint32_t m_maxThreads;
  DWORD m_slotIndex;
  Record* m_entries;
  int32_t m_everUsed = 0;  // records 0 .. m_everUsed - 1 may hold interfaces
};
