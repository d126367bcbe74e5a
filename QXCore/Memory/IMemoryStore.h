#pragma once
// The interfaces that every memory store of the program shares: the general
// heap (AbstractHeap, MemoryHeap), the scrap heap and the zero-overhead heap.

#include <cstddef>
#include <cstdint>

// Statistics of one store, filled by IMemoryHeap::GetHeapStats. Sizes in bytes.
struct MemoryStoreStats {
  const char* m_name = nullptr;
  size_t m_reservedBytes = 0;
  size_t m_committedBytes = 0;
  size_t m_usedSize = 0;  // end of the last block from the base
  size_t m_blockCount = 0;
  size_t m_freeBlockCount = 0;
  size_t m_freeBytes = 0;
  size_t m_allocatedBytes = 0;
  size_t m_smallestFreeBlock = 0;
  size_t m_largestFreeBlock = 0;
  size_t m_storeObjectSize = 0;  // size of the heap object itself
  size_t m_constant256 = 0;  // always 256 for the general heap, 0 elsewhere
  size_t m_headerOverhead = 0;  // block count times the header size
  size_t m_availableBytes = 0;  // reserved minus used size plus free bytes
};

class IMemoryStoreBase {
 public:
  virtual ~IMemoryStoreBase() = default;
  // Usable size of a block.
  virtual size_t GetBlockSize(const void* block) const = 0;
  // Per-block records; the defaults keep nothing, and the context getter
  // answers 2 (the default context).
  virtual void SetBlockContext(void* /*block*/, uint32_t /*context*/) {}
  virtual uint32_t GetBlockContext(const void* /*block*/) const { return 2; }
  virtual void SetFreedBlockContext(void* /*block*/, uint32_t /*context*/) {}
  virtual void SetBlockCheckPoint(void* /*block*/, uint32_t /*checkPoint*/) {}
  virtual uint32_t GetBlockCheckPoint(const void* /*block*/) const { return 0; }
  virtual void SetFreedBlockCheckPoint(void* /*block*/, uint32_t /*checkPoint*/) {}
  virtual void SetBlockStackTrace(void* /*block*/, uint32_t /*stackTrace*/) {}
  virtual uint32_t GetBlockStackTrace(const void* /*block*/) const { return 0; }
  virtual void SetFreedBlockStackTrace(void* /*block*/, uint32_t /*stackTrace*/) {}
  // Whether the address lies in the store.
  virtual bool Contains(const void* address) const = 0;
};

class IMemoryStore : public IMemoryStoreBase {
 public:
  // A block of at least size bytes (alignment 0 = the store's default, else a
  // power of two), or null.
  virtual void* Allocate(size_t size, uint32_t alignment) = 0;
  // Frees *block; the pointer itself is not cleared.
  virtual void Deallocate(void** block) = 0;
  // Never succeeds in this program's stores.
  virtual void* TryAllocate(size_t /*size*/, uint32_t /*alignment*/) { return nullptr; }
};

class IMemoryHeap : public IMemoryStore {
 public:
  virtual const char* GetName() const = 0;
  // The targets of Allocate and Deallocate.
  virtual void* HeapAllocate(size_t size, uint32_t alignment) = 0;
  virtual void HeapFree(void* block) = 0;
  // The target of Contains.
  virtual bool HeapContains(const void* address) const = 0;
  // Fills stats (full: walk every block); reports a null record.
  virtual void GetHeapStats(MemoryStoreStats* stats, bool full) = 0;

  void* Allocate(size_t size, uint32_t alignment) override { return HeapAllocate(size, alignment); }
  void Deallocate(void** block) override {
    if (block) HeapFree(*block);
  }
  bool Contains(const void* address) const override { return HeapContains(address); }
};
