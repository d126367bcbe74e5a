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

ZeroOverheadHeap::ZeroOverheadHeap(size_t size, const char* name, size_t maximum) : m_name(name), m_maximum(maximum) {
  if (!AddRange(size)) ReportAssertionFailure(kFile, __LINE__, "Zero-overhead heap has no memory");
}

ZeroOverheadHeap::~ZeroOverheadHeap() {
  for (const Range& range : m_ranges) {
    ForgetMemoryReservation(range.m_base);
    VirtualFree(range.m_base, 0, MEM_RELEASE);
  }
  m_ranges.clear();
  m_top = nullptr;
}

bool ZeroOverheadHeap::AddRange(size_t size) {
  char* base = static_cast<char*>(VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_READWRITE));
  LogMemoryReservation(m_name, base, size);
  if (base && !VirtualAlloc(base, size, MEM_COMMIT, PAGE_READWRITE)) {
    ForgetMemoryReservation(base);
    VirtualFree(base, 0, MEM_RELEASE);
    base = nullptr;
    ReportAssertionFailure(kFile, __LINE__, "Unable to commit the zero-overhead heap");
  }
  if (!base) return false;
  if (!m_ranges.empty()) m_usedBefore += static_cast<size_t>(m_top - m_ranges.back().m_base);
  // Ranges start page-aligned: the top keeps its place modulo 8.
  const size_t phase = m_ranges.empty() ? 0 : reinterpret_cast<uintptr_t>(m_top) % 8;
  m_ranges.push_back({base, size});
  m_top = base + phase;
  return true;
}

void* ZeroOverheadHeap::HeapAllocate(size_t size, uint32_t /*alignment*/) {
  if (m_ranges.empty()) {
    ReportAssertionFailure(kFile, __LINE__, "Zero-overhead heap has no memory");
    return nullptr;
  }
  if (size > 0xFFFFFFFFu) return nullptr;
  QXSpinLockGuard guard(&m_lock);
  const Range* range = &m_ranges.back();
  if (size + kHeaderSize >= static_cast<size_t>(range->m_base + range->m_size - m_top)) {
    // At least as large as all the heap holds so far (as much as its maximum
    // leaves), and room for the block.
    const size_t reserved = GetReservedBytes();
    const size_t needed = size + kHeaderSize + 8;
    if (m_maximum <= reserved || m_maximum - reserved < needed) return nullptr;
    const size_t left = m_maximum - reserved;
    const size_t grown = reserved > needed ? (reserved < left ? reserved : left) : needed;
    if (!AddRange(grown)) return nullptr;
    range = &m_ranges.back();
  }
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
  QXSpinLockGuard guard(&m_lock);
  for (const Range& range : m_ranges) {
    if (p > range.m_base && p < range.m_base + range.m_size) return true;
  }
  return false;
}

size_t ZeroOverheadHeap::GetBlockSize(const void* block) const {
  if (!HeapContains(block)) {
    ReportAssertionFailure(kFile, __LINE__, "Block does not belong to this heap.");
    return 0;
  }
  return ReadHeader(static_cast<const char*>(block));
}

char* ZeroOverheadHeap::GetTop() const {
  QXSpinLockGuard guard(&m_lock);
  return m_top;
}

size_t ZeroOverheadHeap::GetUsedBytes() const {
  QXSpinLockGuard guard(&m_lock);
  return m_ranges.empty() ? 0 : m_usedBefore + static_cast<size_t>(m_top - m_ranges.back().m_base);
}

size_t ZeroOverheadHeap::GetReservedBytes() const {
  QXSpinLockGuard guard(&m_lock);
  size_t reserved = 0;
  for (const Range& range : m_ranges) reserved += range.m_size;
  return reserved;
}

void ZeroOverheadHeap::GetHeapStats(MemoryStoreStats* stats, bool) {
  if (!stats) {
    ReportAssertionFailure(kFile, __LINE__, "Null stats");
    return;
  }
  QXSpinLockGuard guard(&m_lock);
  *stats = MemoryStoreStats{};
  stats->m_name = m_name;
  stats->m_reservedBytes = GetReservedBytes();
  stats->m_committedBytes = stats->m_reservedBytes;
  stats->m_usedSize = GetUsedBytes();
  stats->m_blockCount = m_blockCount;
  stats->m_allocatedBytes = stats->m_usedSize;
  stats->m_storeObjectSize = sizeof(*this);
  stats->m_headerOverhead = m_blockCount * kHeaderSize;
}
