#pragma once
// QXResourceReadBuffer: a 5 MiB bump pool for short-lived stream buffers
// (streams opened with the temporary-memory bit). One thread owns it at a
// time: the first Allocate of a thread takes it when it is free, and it is
// free again once that thread has freed every block. Other threads get null
// and use the memory manager or their scrap heap.

#include "QXCore/QXTSingleton.h"

#include <cstdint>

class QXResourceReadBuffer : public QXTSingletonSDM<QXResourceReadBuffer> {
 public:
  static constexpr uint32_t kRegionSize = 0x500000;

  QXResourceReadBuffer();  // reserves and commits the region (empty on failure)
  ~QXResourceReadBuffer();

  // 16-byte aligned block, or null (pool owned by another thread, or full).
  void* Allocate(uint32_t size);
  // Frees a block of the owning thread; trailing freed blocks are popped.
  void Free(void* block);
  bool Owns(const void* pointer) const;

  bool IsInUse() const { return __atomic_load_n(&m_inUse, __ATOMIC_SEQ_CST) != 0; }
  uint32_t GetHighWaterMark() const { return m_highWaterMark; }
  uint8_t* GetTop() const { return m_top; }
  uint8_t* GetRegionStart() const { return m_start; }

 private:
  struct BlockHeader {
    uint32_t m_size;  // bit 31: freed
    BlockHeader* m_previous;
  };
  static constexpr uint32_t kFreedBit = 0x80000000u;

  bool IsOwnedByThisThread() const;

  uint8_t* m_start = nullptr;
  uint8_t* m_top = nullptr;
  uint8_t* m_end = nullptr;
  uint32_t m_highWaterMark = 0;
  BlockHeader* m_lastBlock = nullptr;
  int32_t m_inUse = 0;
};
