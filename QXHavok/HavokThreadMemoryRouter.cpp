#include "QXHavok/HavokThreadMemoryRouter.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "Platform/Gamebryo/NiAssert.h"
#include "Platform/Win32/Win32Process.h"
#include "QXCore/QXSpinLock.h"

const char* const HavokThreadMemoryRouter::kLeakMessage =
    "Havok memory router for thread 0x%x - shutdown unsuccessful. Router instance leaked!\n";

namespace {
QXSpinLock g_routerLock;
std::atomic<bool> g_memorySystemReady{false};
// Set once a ready memory system has been taken down (the physics shutdown):
// a set-up waiting then would wait for ever.
std::atomic<bool> g_memorySystemGone{false};
}  // namespace

void HavokThreadMemoryRouter::SetMemorySystemReady(bool ready) {
  if (!ready && g_memorySystemReady.load()) g_memorySystemGone.store(true);
  if (ready) g_memorySystemGone.store(false);
  g_memorySystemReady.store(ready);
}
bool HavokThreadMemoryRouter::IsMemorySystemReady() { return g_memorySystemReady.load(); }

HavokThreadMemoryRouter::HavokThreadMemoryRouter(const char* name, int32_t stackSize, bool deferSetUp, uint32_t flags)
    : m_flags(flags), m_name(name != nullptr ? name : ""), m_stackSize(stackSize) {
  if (!deferSetUp) SetUp();
}

HavokThreadMemoryRouter::~HavokThreadMemoryRouter() {
  ShutDown();
  if (m_refCount.load() != 0) NiAssert::Report(__FILE__, __LINE__, "Bad refcount");
}

void HavokThreadMemoryRouter::SetUp() {
  // 1. The kit's memory system comes first; once it has been shut down no router is set up.
  while (!IsMemorySystemReady()) {
    if (g_memorySystemGone.load()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // 2. Once a router, once a thread.
  if (m_initialised.load() || hkMemoryRouter::getInstancePtr() != nullptr) return;
  // 3. Set up and installed under the lock of all routers.
  g_routerLock.Lock();
  hkMemorySystem::getInstance().threadInit(m_router, m_name.c_str(), m_flags);
  hkBaseSystem::initThread(&m_router);
  g_routerLock.Unlock();
  // 4. Temporary and solver memory come from the heap, so does the stack.
  m_router.setTemp(&m_router.heap());
  m_router.setSolver(&m_router.heap());
  if (m_stackSize != 0) m_router.initStack(&m_router.heap());
  // 5.
  m_owner.store(uint32_t(QXCurrentThreadId()));
  m_initialised.store(true);
}

void HavokThreadMemoryRouter::ShutDown() {
  if (!m_initialised.load()) return;
  g_routerLock.Lock();
  m_router.releaseStack();
  const uint32_t owner = m_owner.load();
  if (owner == uint32_t(QXCurrentThreadId())) {
    hkBaseSystem::quitThread();
  } else {
    char text[128];
    std::snprintf(text, sizeof text, kLeakMessage, owner);
    OutputDebugStringA(text);
  }
  hkMemorySystem::getInstance().threadQuit(m_router, m_flags);
  g_routerLock.Unlock();
  m_initialised.store(false);
}
