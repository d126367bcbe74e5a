#pragma once
// DeferredUpdate: a process-wide ring of up to 128 graph managers waiting for
// a deferred update, guarded by one lock word (0 free, 1 held). Pushing takes
// a reference, popping hands it to the caller. A counting semaphore (at most
// 128) goes with it for waiters. Created when the animation system starts and
// destroyed when it stops; nothing in the editor queues updates yet.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "QXAnimation/QXAnimationGraphManager.h"
#include "QXCore/QXTSingleton.h"

class DeferredUpdate : public QXTSingletonSDM<DeferredUpdate> {
 public:
  static constexpr uint32_t kCapacity = 128;

  // Spins until the lock is held; false when the ring is full.
  bool Push(const QXAnimationGraphManagerPtr& manager);
  // One attempt at the lock; false when it is held or the ring is full.
  bool TryPush(const QXAnimationGraphManagerPtr& manager);
  // Spins until the lock is held; false when the ring is empty.
  bool Pop(QXAnimationGraphManagerPtr& out);
  bool TryPop(QXAnimationGraphManagerPtr& out);
  uint32_t GetCount() const { return m_count; }
  uint32_t GetPushIndex() const { return m_pushIndex; }
  uint32_t GetPopIndex() const { return m_popIndex; }

 private:
  friend struct QXTSingletonSDMOpStaticBuffer<DeferredUpdate>;
  DeferredUpdate();
  ~DeferredUpdate();
  bool RawPush(const QXAnimationGraphManagerPtr& manager);
  bool RawPop(QXAnimationGraphManagerPtr& out);
  bool TryLock();
  void Unlock();

  int32_t m_lock = 0;
  QXAnimationGraphManagerPtr m_ring[kCapacity];
  uint32_t m_count = 0;
  uint32_t m_pushIndex = 0;
  uint32_t m_popIndex = 0;
  HANDLE m_semaphore = nullptr;
  bool m_flag = false;
};
