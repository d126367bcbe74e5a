#pragma once
// HavokThreadMemoryRouterPool: the physics system's 16 router holders for
// the kit's worker threads. A thread that registers takes the next free
// holder (while fewer than 16 are taken) and sets its router up; one that
// unregisters shuts down the router it set up, while the kit's memory
// system exists, and its holder is free again. Any thread; the holders are
// guarded by one lock.

#include <array>
#include <cstdint>
#include <mutex>

#include "QXHavok/HavokThreadMemoryRouter.h"

class HavokThreadMemoryRouterPool {
 public:
  static constexpr uint32_t kHolderCount = 16;

  HavokThreadMemoryRouterPool();
  ~HavokThreadMemoryRouterPool();
  HavokThreadMemoryRouterPool(const HavokThreadMemoryRouterPool&) = delete;
  HavokThreadMemoryRouterPool& operator=(const HavokThreadMemoryRouterPool&) = delete;

  // Gives the calling thread a router of its own from a free holder; false
  // when all 16 are taken, the thread has a router already or the kit's
  // memory system is not ready.
  bool Register();
  // Shuts down the router the calling thread took; false when it took none.
  bool Unregister();
  // The holders whose router is set up.
  uint32_t GetTakenCount() const;

 private:
  mutable std::mutex m_lock;
  std::array<HavokThreadMemoryRouter*, kHolderCount> m_holders{};
};
