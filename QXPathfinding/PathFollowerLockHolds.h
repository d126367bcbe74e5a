#pragma once
// Scoped read and write holds of a QXReadWriteLock, as the path follower takes them.

#include "QXCore/QXReadWriteLock.h"

namespace PathFollowerLockHolds {

class WriteHold {
 public:
  explicit WriteHold(QXReadWriteLock& lock) : m_lock(lock) { m_lock.LockForWrite(); }
  ~WriteHold() { m_lock.UnlockWrite(); }
  WriteHold(const WriteHold&) = delete;
  WriteHold& operator=(const WriteHold&) = delete;

 private:
  QXReadWriteLock& m_lock;
};

class ReadHold {
 public:
  explicit ReadHold(QXReadWriteLock& lock) : m_lock(lock) { m_lock.LockForRead(); }
  ~ReadHold() { m_lock.UnlockRead(); }
  ReadHold(const ReadHold&) = delete;
  ReadHold& operator=(const ReadHold&) = delete;

 private:
  QXReadWriteLock& m_lock;
};

}  // namespace PathFollowerLockHolds
