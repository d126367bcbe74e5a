#include "QXMain/ThreadSpecificInterfaceManager.h"

#include "QXCore/Memory/MemoryManager.h"

#include <cstdio>
#include <cstring>

ThreadSpecificInterfaceManager::ThreadSpecificInterfaceManager(uint32_t maxThreads)
    : m_maxThreads(maxThreads), m_tlsIndex(TlsAlloc()) {
  const size_t bytes = sizeof(Record) * (maxThreads > 0 ? maxThreads : 1);
  m_entries = static_cast<Record*>(MemoryManager::GetSingleton().Allocate(bytes, 0, false));
  std::memset(m_entries, 0, bytes);
}

ThreadSpecificInterfaceManager::~ThreadSpecificInterfaceManager() {
  MemoryManager::GetSingleton().Deallocate(m_entries, false);
  m_entries = nullptr;
  TlsFree(m_tlsIndex);
}

uint32_t ThreadSpecificInterfaceManager::GetInterfaceCount() const {
  const int32_t used = __atomic_load_n(&m_used, __ATOMIC_SEQ_CST);
  return used < static_cast<int32_t>(m_maxThreads) ? static_cast<uint32_t>(used) : m_maxThreads;
}

void* ThreadSpecificInterfaceManager::AddInterface(InterfacedClass* container) {
  const int32_t index = __atomic_add_fetch(&m_used, 1, __ATOMIC_SEQ_CST) - 1;
  if (index >= static_cast<int32_t>(m_maxThreads)) {
    char text[260];
    std::snprintf(text, sizeof(text),
                  "Could not add new interface for thread %08X in ThreadSpecificInterfaceManager::AddInterface.  "
                  "Max threads is: %i\n",
                  static_cast<unsigned>(GetCurrentThreadId()), static_cast<int>(m_maxThreads));
    OutputDebugStringA(text);
    return nullptr;
  }
  void* created = container->CreateInterface(static_cast<uint32_t>(index));
  m_entries[index].m_threadId = GetCurrentThreadId();
  m_entries[index].m_interface = created;
  TlsSetValue(m_tlsIndex, created);
  return created;
}
