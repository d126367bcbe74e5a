#pragma once
// Bytes per memory context: 124 rows (0 to 122 the contexts, 123 the sums)
// by 4 columns (kinds 0, 1, 2 and the row's total). Guarded by a QXSpinLock.

#include "QXCore/QXSpinLock.h"

#include <cstdint>

class MemoryUsageTracker {
 public:
  static constexpr int kRowCount = 124;
  static constexpr int kSumRow = 123;
  static constexpr int kColumnCount = 4;

  constexpr MemoryUsageTracker() = default;

  // The process's tracker (created by the memory manager at start-up).
  static MemoryUsageTracker* GetSingleton();

  // Adds delta to [context][kind], [context][3], [123][kind] and [123][3]; a
  // context above 122 or a kind above 2 is reported (and counted all the same).
  void Add(int context, int kind, int32_t delta);
  // Column 3 of row 0 to 123; 0 for any other row.
  int32_t GetTotal(int row) const;
  // One cell; 0 outside the table.
  int32_t Get(int row, int column) const;

 private:
  mutable QXSpinLock m_lock;
  int32_t m_bytes[kRowCount][kColumnCount] = {};
};
