/*
 * Keeps the hold count and write bit together in one state word, changed only by interlocked
 * operations, with the writer's thread id beside it. The acquiring methods first compare that id
 * with the calling thread; a thread's id is stored only by itself, so a match means it already has
 * the write hold and a plain increment is enough. Other threads must win a compare-exchange on the
 * state, and the blocking forms repeat it with QXSpinLockWait between attempts.
 */
#include "QXCore/QXReadWriteLock.h"

#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXSpinLock.h"

#include "Platform/Win32/Win32.h"

#include <atomic>

namespace {

constexpr uint32_t kWriteBit = 0x80000000u;
constexpr uint32_t kCountMask = 0x0FFFFFFFu;
constexpr uint32_t kFirstWriteHold = kWriteBit | 1u;
constexpr const char* kFile = "QXCore\\QXReadWriteLock";

inline volatile LONG* Word(uint32_t& word) { return reinterpret_cast<volatile LONG*>(&word); }
inline volatile LONG* Word(int32_t& word) { return reinterpret_cast<volatile LONG*>(&word); }

template <class T>
inline T Load(const T& word) {
  return std::atomic_ref<T>(const_cast<T&>(word)).load(std::memory_order_acquire);
}

inline uint32_t CompareExchange(uint32_t& word, uint32_t exchange, uint32_t comparand) {
  return static_cast<uint32_t>(
      InterlockedCompareExchange(Word(word), static_cast<LONG>(exchange), static_cast<LONG>(comparand)));
}

inline int32_t CurrentThreadId() { return QXCurrentThreadId(); }

}  // namespace

void QXReadWriteLock::LockForRead() {
  if (Load(m_writer) == CurrentThreadId()) {
    if ((Load(m_state) & kCountMask) == kCountMask) ReportAssertionFailure(kFile, __LINE__, "Too many locks!");
    InterlockedIncrement(Word(m_state));
    return;
  }
  for (uint32_t attempt = 0;; ++attempt) {
    const uint32_t readers = Load(m_state) & kCountMask;
    // The comparand has the write bit masked off, so this cannot succeed while a writer holds the
    // lock: state 0x80000001 gives readers 1, which does not match. With two readers, 2 becomes 3.
    if (CompareExchange(m_state, readers + 1, readers) == readers) return;
    QXSpinLockWait(attempt);
  }
}

void QXReadWriteLock::LockForWrite() {
  const int32_t self = CurrentThreadId();
  if (Load(m_writer) == self) {
    if ((Load(m_state) & kCountMask) == kCountMask) ReportAssertionFailure(kFile, __LINE__, "Too many locks");
    InterlockedIncrement(Word(m_state));
    return;
  }
  // Only a completely free state matches, so a thread's own read hold would keep it waiting here.
  for (uint32_t attempt = 0; CompareExchange(m_state, kFirstWriteHold, 0) != 0; ++attempt) {
    QXSpinLockWait(attempt);
  }
  InterlockedExchange(Word(m_writer), self);
}

bool QXReadWriteLock::TryLockForRead() {
  if (Load(m_writer) == CurrentThreadId()) {
    if ((Load(m_state) & kCountMask) == kCountMask) ReportAssertionFailure(kFile, __LINE__, "Too many locks!");
    InterlockedIncrement(Word(m_state));
    return true;
  }
  for (uint32_t attempt = 0;; ++attempt) {
    const uint32_t state = Load(m_state);
    if (state & kWriteBit) return false;
    const uint32_t readers = state & kCountMask;
    // Failure here may only mean that another reader changed the count, so it is tried again.
    if (CompareExchange(m_state, readers + 1, readers) == readers) return true;
    QXSpinLockWait(attempt);
  }
}

bool QXReadWriteLock::TryLockForWrite() {
  const int32_t self = CurrentThreadId();
  if (Load(m_writer) == self) {
    if ((Load(m_state) & kCountMask) == kCountMask) ReportAssertionFailure(kFile, __LINE__, "Too many locks");
    InterlockedIncrement(Word(m_state));
    return true;
  }
  if (CompareExchange(m_state, kFirstWriteHold, 0) != 0) return false;
  InterlockedExchange(Word(m_writer), self);
  return true;
}

void QXReadWriteLock::UnlockRead() {
  const int32_t writer = Load(m_writer);
  // Readers leave no id behind, so the check can only catch a release made while another thread is
  // the writer.
  if (writer != 0 && writer != CurrentThreadId()) ReportAssertionFailure(kFile, __LINE__, "Invalid unlock condition");
  if (Load(m_state) == 0) {
    // Decrementing a free lock would set every bit; report and leave it free.
    ReportAssertionFailure(kFile, __LINE__, "Invalid lock count");
    return;
  }
  InterlockedDecrement(Word(m_state));
}

void QXReadWriteLock::UnlockWrite() {
  const uint32_t state = Load(m_state);
  if ((state & kCountMask) == 0 || Load(m_writer) != CurrentThreadId()) {
    ReportAssertionFailure(kFile, __LINE__, "Invalid lock count");
    return;
  }
  // On the last hold the id is cleared while the write bit still bars other threads; freeing the
  // state first would let a new writer's id be overwritten with 0. Nested holds just count down:
  // 0x80000002 becomes 0x80000001.
  if (state == kFirstWriteHold) {
    InterlockedExchange(Word(m_writer), 0);
    CompareExchange(m_state, 0, kFirstWriteHold);
  } else {
    InterlockedDecrement(Word(m_state));
  }
}

uint32_t QXReadWriteLock::GetState() const { return Load(m_state); }
uint32_t QXReadWriteLock::GetWriter() const { return static_cast<uint32_t>(Load(m_writer)); }
