#pragma once
// Many readers or one writer. state: bit 31 set while a writer holds it; bits
// 0-27 the number of read holds, or while bit 31 is set the writer's total
// holds (its own read holds included). The writer may take further read and
// write holds on its own thread; a reader must not ask for the write hold.
// Free when all words are 0. Blocking operations wait as QXSpinLock does.

#include <cstdint>

class QXReadWriteLock {
 public:
  constexpr QXReadWriteLock() = default;
  QXReadWriteLock(const QXReadWriteLock&) = delete;
  QXReadWriteLock& operator=(const QXReadWriteLock&) = delete;

  void LockForRead();
  void LockForWrite();
  // False as soon as a writer (of another thread) is seen.
  [[nodiscard]] bool TryLockForRead();
  // One attempt (the writer re-entering always succeeds).
  [[nodiscard]] bool TryLockForWrite();
  void UnlockRead();
  void UnlockWrite();

  uint32_t GetState() const;
  // Thread id of the writing thread, 0 when none.
  uint32_t GetWriter() const;

 private:
  uint32_t m_state = 0;  // changed only with interlocked operations
  int32_t m_writer = 0;  // written only by the writing thread
};

// Holds lock for reading for its own lifetime.
class QXReadLockHold {
 public:
  explicit QXReadLockHold(QXReadWriteLock& lock) : m_lock(lock) { m_lock.LockForRead(); }
  ~QXReadLockHold() { m_lock.UnlockRead(); }
  QXReadLockHold(const QXReadLockHold&) = delete;
  QXReadLockHold& operator=(const QXReadLockHold&) = delete;

 private:
  QXReadWriteLock& m_lock;
};

// Holds lock for writing for its own lifetime.
class QXWriteLockHold {
 public:
  explicit QXWriteLockHold(QXReadWriteLock& lock) : m_lock(lock) { m_lock.LockForWrite(); }
  ~QXWriteLockHold() { m_lock.UnlockWrite(); }
  QXWriteLockHold(const QXWriteLockHold&) = delete;
  QXWriteLockHold& operator=(const QXWriteLockHold&) = delete;

 private:
  QXReadWriteLock& m_lock;
};
