/*
 * Results queue under a recursive spin lock keyed by thread ID: posting waits for the lock, while
 * polling gives up at once when another thread holds it.
 */
#include "QXPathfinding/QXPathManagerMailbox.h"

#include "QXCore/QXSpinLock.h"
#include "QXPathfinding/QXPathingSolution.h"

QXPathManagerMailbox::~QXPathManagerMailbox() { m_results.Clear(true); }

bool QXPathManagerMailbox::TryLock() {
  const int32_t self = QXCurrentThreadId();
  // Only the calling thread ever stores its own ID, so a relaxed load is enough to recognise a
  // nested lock, and m_count is changed by the holder alone.
  if (m_owner.load(std::memory_order_relaxed) == self) {
    ++m_count;
    return true;
  }
  int32_t expected = 0;
  if (!m_owner.compare_exchange_strong(expected, self, std::memory_order_acquire)) return false;
  m_count = 1;
  return true;
}

void QXPathManagerMailbox::Lock() {
  while (!TryLock()) Sleep(0);
}

void QXPathManagerMailbox::Unlock() {
  if (--m_count == 0) m_owner.store(0, std::memory_order_release);
}

bool QXPathManagerMailbox::PostResult(const Result& result) {
  Lock();
  Entry entry;
  entry.status = uint32_t(result.status);
  entry.solution = result.solution;
  m_results.Add(entry);
  Unlock();
  return true;
}

bool QXPathManagerMailbox::PopResult(Result& out) {
  if (!TryLock()) return false;
  const bool found = !m_results.IsEmpty();
  if (found) {
    out.status = int32_t(m_results[0].status);
    out.solution = m_results[0].solution;
    m_results.RemoveRange(0, 1);
  }
  Unlock();
  return found;
}
