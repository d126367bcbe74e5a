#include "QXCore/Memory/ZeroOverheadHeap.h"

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryReservationLog.h"

#include "Platform/Win32/Win32.h"

#include <cstring>

namespace {

constexpr const char* kFile = "QXCore\\Memory\\ZeroOverheadHeap";

// Headers sit at any byte address, so they are copied rather than dereferenced.
inline uint32_t ReadHeader(const char* block) {
  uint32_t size;
  std::memcpy(&size, block - ZeroOverheadHeap::kHeaderSize, sizeof(size));
  return size;
}

}  // namespace

ZeroOverheadHeap::ZeroOverheadHeap(size_t size, const char* name) : m_size(size), m_name(name) {
  char* base = static_cast<char*>(VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_READWRITE));
  LogMemoryReservation(name, base, size);
  if (base && !VirtualAlloc(base, size, MEM_COMMIT, PAGE_READWRITE)) {
    ForgetMemoryReservation(base);
    VirtualFree(base, 0, MEM_RELEASE);
    base = nullptr;
    ReportAssertionFailure(kFile, __LINE__, "Unable to commit the zero-overhead heap");
  }
  if (!base) ReportAssertionFailure(kFile, __LINE__, "Zero-overhead heap has no memory");
  m_base = base;
  m_top = base;
}

ZeroOverheadHeap::~ZeroOverheadHeap() {
  if (!m_base) return;
  ForgetMemoryReservation(m_base);
  VirtualFree(m_base, 0, MEM_RELEASE);
  m_base = m_top = nullptr;
}

void* ZeroOverheadHeap::HeapAllocate(size_t size, uint32_t /*alignment*/) {
  if (!m_base) {
    ReportAssertionFailure(kFile, __LINE__, "Zero-overhead heap has no memory");
    return nullptr;
  }
  QXSpinLockGuard guard(&m_lock);
  const size_t left = static_cast<size_t>(m_base + m_size - m_top);
  if (size > 0xFFFFFFFFu || size + kHeaderSize >= left) return nullptr;
  const uint32_t header = static_cast<uint32_t>(size);
  std::memcpy(m_top, &header, sizeof(header));
  char* block = m_top + kHeaderSize;
  m_top = block + size;
  ++m_blockCount;
  return block;
}

void ZeroOverheadHeap::HeapFree(void*) {}

bool ZeroOverheadHeap::HeapContains(const void* address) const {
  const char* p = static_cast<const char*>(address);
  return m_base && p > m_base && p < m_base + m_size;
}

size_t ZeroOverheadHeap::GetBlockSize(const void* block) const {
  if (!HeapContains(block)) {
    ReportAssertionFailure(kFile, __LINE__, "Block does not belong to this heap.");
    return 0;
  }
  return ReadHeader(static_cast<const char*>(block));
}

size_t ZeroOverheadHeap::GetUsedBytes() const {
  QXSpinLockGuard guard(&m_lock);
  return static_cast<size_t>(m_top - m_base);
}

void ZeroOverheadHeap::GetHeapStats(MemoryStoreStats* stats, bool) {
  if (!stats) {
    ReportAssertionFailure(kFile, __LINE__, "Null stats");
    return;
  }
  QXSpinLockGuard guard(&m_lock);
  *stats = MemoryStoreStats{};
  stats->m_name = m_name;
  stats->m_reservedBytes = m_size;
  stats->m_committedBytes = m_size;
  stats->m_usedSize = static_cast<size_t>(m_top - m_base);
  stats->m_blockCount = m_blockCount;
  stats->m_allocatedBytes = stats->m_usedSize;
  stats->m_storeObjectSize = sizeof(*this);
  stats->m_headerOverhead = m_blockCount * kHeaderSize;
}
