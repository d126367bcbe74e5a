#pragma once
// HavokThreadMemoryRouter: the memory router of one thread that calls into
// the physics kit. SetUp creates and installs the router on the calling
// thread (waiting until the kit's memory system is ready; nothing once the
// ready memory system has been shut down); ShutDown takes
// it down, and a thread that shuts down another thread's router is
// reported (the router is still shut down in the memory system). All set-ups
// and shutdowns of all threads are serialised by one lock. Intrusively
// counted: the count must be 0 when it is destroyed.

#include <atomic>
#include <cstdint>
#include <string>

#include "Platform/Havok/hkMemoryRouter.h"

class HavokThreadMemoryRouter {
 public:
  // The stack size every creator passes (bytes).
  static constexpr int32_t kDefaultStackSize = 0x5000;
  static const char* const kLeakMessage;

  // Unless setUp is deferred, SetUp runs at once.
  HavokThreadMemoryRouter(const char* name, int32_t stackSize, bool deferSetUp, uint32_t flags);
  ~HavokThreadMemoryRouter();
  HavokThreadMemoryRouter(const HavokThreadMemoryRouter&) = delete;
  HavokThreadMemoryRouter& operator=(const HavokThreadMemoryRouter&) = delete;

  void IncRefCount() { m_refCount.fetch_add(1); }
  void DecRefCount() {
    if (m_refCount.fetch_sub(1) == 1) delete this;
  }
  int32_t GetRefCount() const { return m_refCount.load(); }

  // Nothing when already set up or when the calling thread has a router.
  void SetUp();
  void ShutDown();
  bool IsInitialised() const { return m_initialised.load(); }
  uint32_t GetOwnerThread() const { return m_owner.load(); }
  hkMemoryRouter& GetRouter() { return m_router; }

  // The kit's memory system is ready (physics start-up sets it; SetUp waits for it).
  static void SetMemorySystemReady(bool ready);
  static bool IsMemorySystemReady();

 private:
  std::atomic<int32_t> m_refCount{0};
  hkMemoryRouter m_router;
  uint32_t m_flags;
  std::string m_name;
  int32_t m_stackSize;
  std::atomic<uint32_t> m_owner{0};
  std::atomic<bool> m_initialised{false};
};
