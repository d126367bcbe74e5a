#pragma once
// QXThreadRecord: the engine's per-thread record: the thread's render index
// (0 or 1), which selects its shader accumulator and batch renderer; the
// texture-loading context it hands to the texture database; the byte
// that marks it as batching shader-package loads; and the byte raised while
// the world manager clears its keyed task table. Each thread sees its own.

#include <cstdint>

struct QXThreadRecord {
  uint32_t m_uiRenderIndex = 0;
  void* m_pTextureContext = nullptr;
  uint8_t m_ucBatchingPackageLoads = 0;
  // Raised while the world manager clears its keyed task table on this thread.
  uint8_t m_ucClearingKeyedTasks = 0;

  // The calling thread's record.
  static QXThreadRecord& Get() {
    thread_local QXThreadRecord s_record;
    return s_record;
  }
};
