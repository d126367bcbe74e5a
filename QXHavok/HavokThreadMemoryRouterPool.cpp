#include "QXHavok/HavokThreadMemoryRouterPool.h"

#include "QXCore/QXSpinLock.h"

HavokThreadMemoryRouterPool::HavokThreadMemoryRouterPool() {
  for (HavokThreadMemoryRouter*& holder : m_holders) {
    holder = new HavokThreadMemoryRouter("HavokWorkerThread", HavokThreadMemoryRouter::kDefaultStackSize, true, 1);
    holder->IncRefCount();
  }
}

HavokThreadMemoryRouterPool::~HavokThreadMemoryRouterPool() {
  // Routers still set up belong to threads that are gone; their shutdown reports the leak.
  for (HavokThreadMemoryRouter* holder : m_holders) {
    if (holder->IsInitialised()) holder->ShutDown();
    holder->DecRefCount();
  }
}

bool HavokThreadMemoryRouterPool::Register() {
  // A router waits for the kit's memory system; without it no thread is given one.
  if (!HavokThreadMemoryRouter::IsMemorySystemReady()) return false;
  std::lock_guard<std::mutex> guard(m_lock);
  const uint32_t thread = uint32_t(QXCurrentThreadId());
  HavokThreadMemoryRouter* free = nullptr;
  for (HavokThreadMemoryRouter* holder : m_holders) {
    if (holder->IsInitialised() && holder->GetOwnerThread() == thread) return false;
    if (free == nullptr && !holder->IsInitialised()) free = holder;
  }
  // A holder whose thread unregistered is free again, so pools made over and over do not run out.
  if (free == nullptr) return false;
  free->SetUp();
  return free->IsInitialised();  // false when the thread has a router of its own already
}

bool HavokThreadMemoryRouterPool::Unregister() {
  std::lock_guard<std::mutex> guard(m_lock);
  const uint32_t thread = uint32_t(QXCurrentThreadId());
  for (HavokThreadMemoryRouter* holder : m_holders) {
    if (!holder->IsInitialised() || holder->GetOwnerThread() != thread) continue;
    if (HavokThreadMemoryRouter::IsMemorySystemReady()) holder->ShutDown();
    return true;
  }
  return false;
}

uint32_t HavokThreadMemoryRouterPool::GetTakenCount() const {
  std::lock_guard<std::mutex> guard(m_lock);
  uint32_t taken = 0;
  for (const HavokThreadMemoryRouter* holder : m_holders) taken += holder->IsInitialised() ? 1 : 0;
  return taken;
}
