#include "QXCore/Memory/IMemoryStoreListener.h"

#include <atomic>

namespace {

std::atomic<IMemoryStoreListener*> g_currentListener{nullptr};
std::atomic<bool> g_defaultDestroyed{false};

}  // namespace

// Registered by this static initialiser; destroyed at exit.
static DefaultMemoryStoreListener g_defaultMemoryStoreListener;

DefaultMemoryStoreListener::~DefaultMemoryStoreListener() {
  m_destroyed = true;
  g_defaultDestroyed.store(true, std::memory_order_release);
  g_currentListener.store(nullptr, std::memory_order_release);
}

IMemoryStoreListener* GetCurrentMemoryStoreListener() {
  IMemoryStoreListener* listener = g_currentListener.load(std::memory_order_acquire);
  if (!listener && !g_defaultDestroyed.load(std::memory_order_acquire)) {
    if (DefaultMemoryStoreListener* fallback = DefaultMemoryStoreListener::GetSingletonOrNull()) {
      IMemoryStoreListener* expected = nullptr;
      g_currentListener.compare_exchange_strong(expected, fallback, std::memory_order_acq_rel);
      listener = g_currentListener.load(std::memory_order_acquire);
    }
  }
  return listener;
}

void SetMemoryStoreListener(IMemoryStoreListener* listener) {
  if (listener) {
    g_currentListener.store(listener, std::memory_order_release);
  } else {
    ResetMemoryStoreListener();
  }
}

void ResetMemoryStoreListener() {
  if (g_defaultDestroyed.load(std::memory_order_acquire)) return;
  g_currentListener.store(DefaultMemoryStoreListener::GetSingletonOrNull(), std::memory_order_release);
}
