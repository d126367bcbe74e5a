/*
 * Counts bytes per context and kind in one static table, updating the row totals and the sum row
 * with each change, so that reading a total is a single cell lookup under the lock.
 */
#include "QXCore/Memory/MemoryUsageTracker.h"

#include "QXCore/IAssertionHandler.h"

namespace {
constinit MemoryUsageTracker g_tracker;
}

MemoryUsageTracker* MemoryUsageTracker::GetSingleton() { return &g_tracker; }

void MemoryUsageTracker::Add(int context, int kind, int32_t delta) {
  QXSpinLockGuard guard(&m_lock);
  if (context < 0 || context > 122 || kind < 0 || kind > 2) {
    ReportAssertionFailure("QXCore\\Memory\\MemoryUsageTracker", __LINE__, "Memory context or kind out of range");
    // Counted all the same, but never outside the table.
    if (context < 0 || context >= kRowCount || kind < 0 || kind >= kColumnCount) return;
  }
  // Four cells move together under the lock: 64 bytes of kind 1 in context 5 change [5][1],
  // [5][3], [123][1] and [123][3].
  m_bytes[context][kind] += delta;
  m_bytes[context][3] += delta;
  m_bytes[kSumRow][kind] += delta;
  m_bytes[kSumRow][3] += delta;
}

int32_t MemoryUsageTracker::GetTotal(int row) const { return Get(row, 3); }

int32_t MemoryUsageTracker::Get(int row, int column) const {
  if (row < 0 || row >= kRowCount || column < 0 || column >= kColumnCount) return 0;
  QXSpinLockGuard guard(&m_lock);
  return m_bytes[row][column];
}
