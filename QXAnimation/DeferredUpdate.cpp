/*
 * Implements a fixed ring of graph managers in which the public calls take the lock word, run
 * RawPush or RawPop, and unlock. The raw calls change the ring, its indices and its count
 * together, so they must run only with the lock held.
 */
#include "QXAnimation/DeferredUpdate.h"

#include "Platform/Win32/Win32Sync.h"
#include "Platform/Win32/Win32Thread.h"
#include "QXCore/IAssertionHandler.h"

DeferredUpdate::DeferredUpdate() {
  m_semaphore = CreateSemaphoreA(nullptr, 0, LONG(kCapacity), nullptr);
  // The queue still works without its semaphore.
  if (m_semaphore == nullptr) ReportAssertionFailure(__FILE__, __LINE__, "Could not create the deferred update semaphore.");
}

DeferredUpdate::~DeferredUpdate() {
  for (QXAnimationGraphManagerPtr& slot : m_ring) slot.Release();
  if (m_semaphore != nullptr) CloseHandle(m_semaphore);
  m_semaphore = nullptr;
}

// A full barrier on success, so the holder sees what the previous holder wrote.
bool DeferredUpdate::TryLock() { return __sync_bool_compare_and_swap(&m_lock, 0, 1); }

// The release store publishes the ring changes before the lock reads as free.
void DeferredUpdate::Unlock() { __atomic_store_n(&m_lock, 0, __ATOMIC_RELEASE); }

bool DeferredUpdate::Push(const QXAnimationGraphManagerPtr& manager) {
  while (!TryLock()) Sleep(0);
  const bool pushed = RawPush(manager);
  Unlock();
  return pushed;
}

bool DeferredUpdate::TryPush(const QXAnimationGraphManagerPtr& manager) {
  // False here means the lock was busy, which callers cannot tell from a full ring.
  if (!TryLock()) return false;
  const bool pushed = RawPush(manager);
  Unlock();
  return pushed;
}

bool DeferredUpdate::Pop(QXAnimationGraphManagerPtr& out) {
  while (!TryLock()) Sleep(0);
  const bool popped = RawPop(out);
  Unlock();
  return popped;
}

bool DeferredUpdate::TryPop(QXAnimationGraphManagerPtr& out) {
  if (!TryLock()) return false;
  const bool popped = RawPop(out);
  Unlock();
  return popped;
}

bool DeferredUpdate::RawPush(const QXAnimationGraphManagerPtr& manager) {
  // The count tells full from empty; the two indices are equal in both cases.
  if (m_count >= kCapacity) return false;
  m_ring[m_pushIndex] = manager;
  // Wraps 127 to 0; the mask works only while kCapacity is 128.
  m_pushIndex = (m_pushIndex + 1) & 0x7F;
  ++m_count;
  return true;
}

bool DeferredUpdate::RawPop(QXAnimationGraphManagerPtr& out) {
  if (m_count == 0) return false;
  out = m_ring[m_popIndex];
  // Drops the ring's own reference, leaving the caller's.
  m_ring[m_popIndex].Release();
  m_popIndex = (m_popIndex + 1) & 0x7F;
  --m_count;
  return true;
}
