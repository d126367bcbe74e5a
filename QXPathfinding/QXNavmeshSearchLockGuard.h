#pragma once
// The navmesh search lock: one process-wide read-write lock that every
// detailed search holds for reading while it reads navmeshes on a worker
// thread. QXNavmeshSearchLockGuard takes it for reading for its lifetime.

#include "QXCore/QXReadWriteLock.h"

QXReadWriteLock& GetNavmeshSearchLock();

class QXNavmeshSearchLockGuard {
 public:
  QXNavmeshSearchLockGuard() { GetNavmeshSearchLock().LockForRead(); }
  ~QXNavmeshSearchLockGuard() { GetNavmeshSearchLock().UnlockRead(); }
  QXNavmeshSearchLockGuard(const QXNavmeshSearchLockGuard&) = delete;
  QXNavmeshSearchLockGuard& operator=(const QXNavmeshSearchLockGuard&) = delete;
};
