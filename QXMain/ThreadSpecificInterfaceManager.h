#pragma once
// ThreadSpecificInterfaceManager: hands each thread its own interface of one
// container, found through a Win32 thread-local slot. Records are handed out
// with an interlocked counter and never given back, not even when their
// thread ends, so a container serves at most max-threads distinct threads.
// The container frees the interfaces (it knows their type) before it
// destroys the manager.

#include "QXMain/InterfacedClass.h"

#include "Platform/Win32/Win32.h"

#include <cstdint>

class ThreadSpecificInterfaceManager {
 public:
  struct Record {
    uint32_t m_threadId;
    void* m_interface;
  };

  explicit ThreadSpecificInterfaceManager(uint32_t maxThreads);
  // Frees the records and the thread-local slot (not the interfaces).
  ~ThreadSpecificInterfaceManager();
  ThreadSpecificInterfaceManager(const ThreadSpecificInterfaceManager&) = delete;
  ThreadSpecificInterfaceManager& operator=(const ThreadSpecificInterfaceManager&) = delete;

  // The calling thread's interface, created on first use; null past the limit.
  void* GetInterface(InterfacedClass* container) {
    void* existing = TlsGetValue(m_tlsIndex);
    return existing != nullptr ? existing : AddInterface(container);
  }
  // Takes the next record and creates the calling thread's interface in it.
  // Past the limit: the debugger message "Could not add new interface for
  // thread %08X in ThreadSpecificInterfaceManager::AddInterface.  Max threads
  // is: %i\n" and null.
  void* AddInterface(InterfacedClass* container);

  uint32_t GetMaxThreads() const { return m_maxThreads; }
  // Records handed out (at most max threads), for the container's teardown.
  uint32_t GetInterfaceCount() const;
  void* GetInterfaceAt(uint32_t index) const { return m_entries[index].m_interface; }
  uint32_t GetThreadIdAt(uint32_t index) const { return m_entries[index].m_threadId; }

 private:
  uint32_t m_maxThreads;
  DWORD m_tlsIndex;
  Record* m_entries;
  int32_t m_used = 0;
};
