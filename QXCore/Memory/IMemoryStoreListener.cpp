/*
 * Keeps the current listener in one atomic pointer, with a static do-nothing listener as the
 * fallback. A null pointer sends readers to the slow path, which installs the default; setting
 * null goes through the reset. Once the default is destroyed, a flag stops both from installing it
 * again.
 */
#include "QXCore/Memory/IMemoryStoreListener.h"

#include <atomic>

namespace {

std::atomic<bool> g_defaultDestroyed{false};

}  // namespace

constinit std::atomic<IMemoryStoreListener*> g_currentMemoryStoreListener{nullptr};

// Registered by this static initialiser; destroyed at exit.
static DefaultMemoryStoreListener g_defaultMemoryStoreListener;

DefaultMemoryStoreListener::~DefaultMemoryStoreListener() {
  m_destroyed = true;
  g_defaultDestroyed.store(true, std::memory_order_release);
  // Cleared after the flag is set: a reader that gets this null also sees the flag and leaves the
  // dying default alone.
  g_currentMemoryStoreListener.store(nullptr, std::memory_order_release);
}

IMemoryStoreListener* GetCurrentMemoryStoreListenerSlow() {
  IMemoryStoreListener* listener = g_currentMemoryStoreListener.load(std::memory_order_acquire);
  if (!listener && !g_defaultDestroyed.load(std::memory_order_acquire)) {
    if (DefaultMemoryStoreListener* fallback = DefaultMemoryStoreListener::GetSingletonOrNull()) {
      IMemoryStoreListener* expected = nullptr;
      // Replaces only null, so a listener set meanwhile by another thread stays, and the reload
      // returns it.
      g_currentMemoryStoreListener.compare_exchange_strong(expected, fallback, std::memory_order_acq_rel);
      listener = g_currentMemoryStoreListener.load(std::memory_order_acquire);
    }
  }
  return listener;
}

void SetMemoryStoreListener(IMemoryStoreListener* listener) {
  if (listener) {
    g_currentMemoryStoreListener.store(listener, std::memory_order_release);
  } else {
    ResetMemoryStoreListener();
  }
}

void ResetMemoryStoreListener() {
  if (g_defaultDestroyed.load(std::memory_order_acquire)) return;
  g_currentMemoryStoreListener.store(DefaultMemoryStoreListener::GetSingletonOrNull(), std::memory_order_release);
}
