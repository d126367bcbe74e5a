/*
 * Counts live blocks and live routers with atomics, while the current router is a plain per-thread
 * pointer. threadInit and threadQuit change a router's allocators and the router count but leave
 * that pointer alone; initThread and quitThread change only the pointer.
 */
#include "Platform/Havok/hkMemoryRouter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local hkMemoryRouter* t_hkRouter = nullptr;
}  // namespace

void* hkMemoryAllocator::blockAlloc(size_t size) {
  if (size == 0) return nullptr;
  void* block = ::operator new(size, std::align_val_t(16));
  // Counted after the allocation, so an operator new that throws leaves the count unchanged.
  m_live.fetch_add(1);
  return block;
}

void hkMemoryAllocator::blockFree(void* block, size_t) {
  // A null block was never counted (blockAlloc(0) returns one), so it must not lower the count.
  if (block == nullptr) return;
  ::operator delete(block, std::align_val_t(16));
  m_live.fetch_sub(1);
}

hkMemoryRouter* hkMemoryRouter::getInstancePtr() { return t_hkRouter; }

void hkMemoryRouter::replaceInstance(hkMemoryRouter* router) { t_hkRouter = router; }

hkMemorySystem& hkMemorySystem::getInstance() {
  static hkMemorySystem system;
  return system;
}

void hkMemorySystem::threadInit(hkMemoryRouter& router, const char*, uint32_t) {
  router.setTemp(&router.heap());
  m_liveRouters.fetch_add(1);
}

void hkMemorySystem::threadQuit(hkMemoryRouter& router, uint32_t) {
  router.setTemp(nullptr);
  router.setSolver(nullptr);
  router.releaseStack();
  m_liveRouters.fetch_sub(1);
}

size_t hkMemorySystem::garbageCollect() { return 0; }

void hkBaseSystem::initThread(hkMemoryRouter* router) { hkMemoryRouter::replaceInstance(router); }

void hkBaseSystem::quitThread() { hkMemoryRouter::replaceInstance(nullptr); }
