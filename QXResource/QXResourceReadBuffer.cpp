/*
 * Hands out blocks by moving a top pointer up through one region, with a header before each block
 * that links back to the previous one. The shared m_inUse flag keeps other threads out, and a
 * thread-local pointer tells the owner that it is the one inside, so the block list needs no lock.
 * Blocks may be freed in any order, but space returns from the top down.
 */
#include "QXResource/QXResourceReadBuffer.h"

#include "Platform/Win32/Win32.h"
#include "QXCore/QXAssert.h"

#include <cstddef>

#define QX_READ_BUFFER_FILE "QXResource\\QXResourceReadBuffer"

namespace {

// The thread's ownership of the pool (its engine thread data).
thread_local const QXResourceReadBuffer* t_ownedPool = nullptr;

uintptr_t RoundUp16(uintptr_t value) { return (value + 15) & ~uintptr_t(15); }

}  // namespace

QXResourceReadBuffer::QXResourceReadBuffer() {
  void* region = VirtualAlloc(nullptr, kRegionSize, MEM_RESERVE, PAGE_READWRITE);
  // When the commit fails, m_start stays null, and from then on Allocate returns null and Owns
  // returns false.
  if (region != nullptr && VirtualAlloc(region, kRegionSize, MEM_COMMIT, PAGE_READWRITE) == nullptr) {
    VirtualFree(region, 0, MEM_RELEASE);
    region = nullptr;
  }
  if (region != nullptr) {
    m_start = static_cast<uint8_t*>(region);
    m_top = m_start;
    m_end = m_start + kRegionSize;
  }
}

QXResourceReadBuffer::~QXResourceReadBuffer() {
  if (m_start != nullptr) {
    VirtualFree(m_start, 0, MEM_RELEASE);
  }
  if (t_ownedPool == this) {
    t_ownedPool = nullptr;
  }
}

bool QXResourceReadBuffer::IsOwnedByThisThread() const { return t_ownedPool == this && IsInUse(); }

void* QXResourceReadBuffer::Allocate(uint32_t size) {
  if (m_start == nullptr) {
    return nullptr;
  }
  if (!IsOwnedByThisThread()) {
    int32_t expected = 0;
    if (!__atomic_compare_exchange_n(&m_inUse, &expected, 1, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
      return nullptr;
    }
    t_ownedPool = this;
  }
  // The header sits directly below the aligned data, so Free can find it by subtraction. With a
  // 16-byte header, a first block of 100 bytes spans offsets 16 to 116; the next data starts at
  // 132 rounded up to 144, with its header at 128.
  const uintptr_t data = RoundUp16(reinterpret_cast<uintptr_t>(m_top) + sizeof(BlockHeader));
  if (data + size >= reinterpret_cast<uintptr_t>(m_end)) {
    // With no live block, this very call took the pool, and no Free would follow to give it back.
    if (m_lastBlock == nullptr) {
      // Nothing of ours is live: give the pool back.
      t_ownedPool = nullptr;
      __atomic_store_n(&m_inUse, 0, __ATOMIC_SEQ_CST);
    }
    return nullptr;
  }
  BlockHeader* header = reinterpret_cast<BlockHeader*>(data - sizeof(BlockHeader));
  header->m_size = size;
  header->m_previous = m_lastBlock;
  m_lastBlock = header;
  m_top = reinterpret_cast<uint8_t*>(data + size);
  const uint32_t used = static_cast<uint32_t>(m_top - m_start);
  if (used > m_highWaterMark) {
    m_highWaterMark = used;
  }
  return reinterpret_cast<void*>(data);
}

void QXResourceReadBuffer::Free(void* block) {
  if (block == nullptr) {
    return;
  }
  if (!IsOwnedByThisThread()) {
    ReportAssertionFailure(QX_READ_BUFFER_FILE, __LINE__, "Must deallocate within the same thread from which allocation occured");
    return;
  }
  if (!Owns(block)) {
    return;
  }
  BlockHeader* header = reinterpret_cast<BlockHeader*>(static_cast<uint8_t*>(block) - sizeof(BlockHeader));
  // A block below the top is just marked here. With A, B and C allocated in that order, freeing B
  // moves nothing; freeing C then pops both C and B, and the top drops to B's header.
  header->m_size |= kFreedBit;
  while (m_lastBlock != nullptr && (m_lastBlock->m_size & kFreedBit) != 0) {
    m_top = reinterpret_cast<uint8_t*>(m_lastBlock);
    m_lastBlock = m_lastBlock->m_previous;
  }
  // The flag is stored last, because another thread may take the pool as soon as it reads 0 and
  // must find the top already reset.
  if (m_lastBlock == nullptr) {
    m_top = m_start;
    t_ownedPool = nullptr;
    __atomic_store_n(&m_inUse, 0, __ATOMIC_SEQ_CST);
  }
}

bool QXResourceReadBuffer::Owns(const void* pointer) const {
  const uint8_t* p = static_cast<const uint8_t*>(pointer);
  return m_start != nullptr && p >= m_start && p < m_end;
}
