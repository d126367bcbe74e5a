#pragma once
// A private arena for bulk work whose blocks all die together: the whole range
// is reserved and committed at once, blocks are a 4-byte size header and the
// data with no padding or alignment, freed memory is never reused and
// everything goes back when the heap is destroyed. Thread-safe (a spin lock per
// allocation). Not known to the memory manager: owners call it directly.

#include "QXCore/Memory/IMemoryStore.h"
#include "QXCore/QXSpinLock.h"

class ZeroOverheadHeap : public IMemoryHeap {
 public:
  static constexpr size_t kHeaderSize = 4;

  // Reserves and commits size bytes; a failure is reported and leaves a heap
  // whose every allocation is reported and returns null.
  ZeroOverheadHeap(size_t size, const char* name);
  ~ZeroOverheadHeap() override;
  ZeroOverheadHeap(const ZeroOverheadHeap&) = delete;
  ZeroOverheadHeap& operator=(const ZeroOverheadHeap&) = delete;

  // The alignment is ignored. Null once a block would reach the end of the range.
  void* HeapAllocate(size_t size, uint32_t alignment) override;
  // Does nothing.
  void HeapFree(void* block) override;
  // base < address < base + size.
  bool HeapContains(const void* address) const override;
  const char* GetName() const override { return m_name; }
  void GetHeapStats(MemoryStoreStats* stats, bool full) override;
  size_t GetBlockSize(const void* block) const override;

  char* GetBase() const { return m_base; }
  size_t GetUsedBytes() const;

 private:
  size_t m_size;
  const char* m_name;
  char* m_base = nullptr;
  char* m_top = nullptr;
  uint32_t m_blockCount = 0;
  mutable QXSpinLock m_lock;
};
