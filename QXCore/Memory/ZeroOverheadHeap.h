#pragma once
// A private arena for bulk work whose blocks all die together: the whole range
// is reserved and committed at once, blocks are a 4-byte size header and the
// data with no padding or alignment, freed memory is never reused and
// everything goes back when the heap is destroyed. Thread-safe (a spin lock per
// allocation). Not known to the memory manager: owners call it directly.
// A growing heap takes a further range when a block does not fit (at least
// as large as all it holds so far, up to its maximum in all), so its size is
// the least it holds.

#include "QXCore/Memory/IMemoryStore.h"
#include "QXCore/QXSpinLock.h"

#include <vector>

class ZeroOverheadHeap : public IMemoryHeap {
 public:
  static constexpr size_t kHeaderSize = 4;

  // Reserves and commits size bytes; a failure is reported and leaves a heap
  // whose every allocation is reported and returns null. With a maximum above
  // size the heap grows: further ranges as blocks need them, up to maximum
  // bytes in all (see above).
  ZeroOverheadHeap(size_t size, const char* name, size_t maximum = 0);
  ~ZeroOverheadHeap() override;
  ZeroOverheadHeap(const ZeroOverheadHeap&) = delete;
  ZeroOverheadHeap& operator=(const ZeroOverheadHeap&) = delete;

  // The alignment is ignored. Null once a block would reach the end of the
  // range (of a heap that grows: when no further range fits its maximum or can
  // be had). A block
  // in a further range starts at the same address modulo 8 as it would have
  // in the last one.
  void* HeapAllocate(size_t size, uint32_t alignment) override;
  // Does nothing.
  void HeapFree(void* block) override;
  // base < address < base + size, in any of its ranges.
  bool HeapContains(const void* address) const override;
  const char* GetName() const override { return m_name; }
  void GetHeapStats(MemoryStoreStats* stats, bool full) override;
  size_t GetBlockSize(const void* block) const override;

  // The first range's start.
  char* GetBase() const { return m_ranges.empty() ? nullptr : m_ranges.front().m_base; }
  // Where the next block's header goes.
  char* GetTop() const;
  // Bytes taken in all ranges, and bytes reserved for all of them.
  size_t GetUsedBytes() const;
  size_t GetReservedBytes() const;

 private:
  struct Range {
    char* m_base;
    size_t m_size;
  };
  // Reserves and commits a range of size bytes and makes it the current one; false when none is had.
  bool AddRange(size_t size);

  const char* m_name;
  size_t m_maximum;
  std::vector<Range> m_ranges;  // the last is the current one
  char* m_top = nullptr;
  size_t m_usedBefore = 0;  // bytes taken in the ranges before the current one
  uint32_t m_blockCount = 0;
  mutable QXSpinLock m_lock;
};
