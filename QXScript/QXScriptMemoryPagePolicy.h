#pragma once
// QXScriptMemoryPagePolicy: the one page policy of a script machine: pages
// of at least the minimum size, none from the largest-page request above the
// maximum, and all pages together within a memory limit; a request of kind 1
// may pass the limit, and the largest overrun is kept. Its recursive lock
// guards the counters through each whole operation.

#include <cstdint>

#include "QXCore/QXSpinLock.h"
#include "QXScript/IMemoryPagePolicy.h"

class QXScriptMemoryPagePolicy : public QXScript::IMemoryPagePolicy {
 public:
  // Asserts "Minimum VM page size must be smaller than or equal to maximum
  // page size" and "Maximum VM page size must be smaller than or equal to
  // maximum memory limit" when the sizes are out of order, and goes on.
  QXScriptMemoryPagePolicy(uint32_t minimumPageSize, uint32_t maximumPageSize, uint32_t memoryLimit);

  uint32_t GetMaxPageSize() const override { return m_maximumPageSize; }
  QXScript::AllocationStatus AllocatePage(uint32_t size, uint32_t kind, QXScript::PagePointer& page) override;
  QXScript::AllocationStatus GetLargestAvailablePage(QXScript::PagePointer& page) override;
  void DisposePage(QXScript::PagePointer& page) override;

  uint32_t GetMinPageSize() const { return m_minimumPageSize; }
  uint32_t GetMemoryLimit() const { return m_memoryLimit; }
  uint32_t GetUsedBytes();
  uint32_t GetPeakOverrun();

 private:
  // A zeroed page of size data bytes in page; false when the heap had none.
  static bool MakePage(uint32_t size, QXScript::PagePointer& page);

  uint32_t m_minimumPageSize;
  uint32_t m_maximumPageSize;
  uint32_t m_memoryLimit;
  bool m_ignoreLimit = false;
  QXSpinLock m_lock;
  uint32_t m_usedBytes = 0;
  uint32_t m_peakOverrun = 0;
};
