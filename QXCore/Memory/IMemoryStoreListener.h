#pragma once
// The allocation listener: one observer that the memory manager tells about
// every heap block it hands out or takes back (the memory trace, when it
// exists). The default listener does nothing.

#include "QXCore/QXTSingleton.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class IMemoryStoreBase;

class IMemoryStoreListener {
 public:
  virtual ~IMemoryStoreListener() = default;
  // A store has handed out block (size: the store's size of it; kind 0).
  virtual void OnAllocate(IMemoryStoreBase* store, void* block, size_t size, uint32_t kind) = 0;
  // A store is about to take block back.
  virtual void OnFree(IMemoryStoreBase* store, void* block, size_t size, uint32_t kind) = 0;
};

// The static listener that does nothing; registered as an explicit singleton
// by a static initialiser.
class DefaultMemoryStoreListener : public IMemoryStoreListener,
                                   public QXTSingletonExplicit<DefaultMemoryStoreListener> {
 public:
  DefaultMemoryStoreListener() = default;
  // Sets the destroyed flag and clears the current listener.
  ~DefaultMemoryStoreListener() override;
  void OnAllocate(IMemoryStoreBase*, void*, size_t, uint32_t) override {}
  void OnFree(IMemoryStoreBase*, void*, size_t, uint32_t) override {}
  bool IsDestroyed() const { return m_destroyed; }

 private:
  bool m_destroyed = false;
};

// The current listener; when none is set and the default listener exists, the
// default listener becomes current first. Null only outside its life.
IMemoryStoreListener* GetCurrentMemoryStoreListenerSlow();
extern std::atomic<IMemoryStoreListener*> g_currentMemoryStoreListener;
inline IMemoryStoreListener* GetCurrentMemoryStoreListener() {
  IMemoryStoreListener* listener = g_currentMemoryStoreListener.load(std::memory_order_acquire);
  return listener ? listener : GetCurrentMemoryStoreListenerSlow();
}
// A non-null listener becomes current; null sets the default listener (or
// nothing once it has been destroyed).
void SetMemoryStoreListener(IMemoryStoreListener* listener);
// Sets the default listener (or nothing once it has been destroyed).
void ResetMemoryStoreListener();
