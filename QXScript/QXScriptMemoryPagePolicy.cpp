/*
 * Hands out zeroed heap blocks as script pages and holds the sum of their sizes against the memory
 * limit. Each block starts with its own data size, which DisposePage reads to give the bytes back,
 * so the sum stays right only when pages go back that way. Both kinds of request first dispose of
 * the page passed in and then measure the room under the lock, so a failed request leaves the
 * caller with an empty page.
 */
#include "QXScript/QXScriptMemoryPagePolicy.h"

#include <cstring>
#include <new>

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"

namespace {

constexpr const char* kPagePolicyFile = "QXScript\\QXScriptMemoryPagePolicy";
constexpr int kPageContext = 20;

}  // namespace

namespace QXScript {

void PagePointer::Reset(uint8_t* page) {
  if (m_page != nullptr && m_page != page) {
    // A nonzero size word means the page is still counted as used; DisposePage clears the word
    // before it gets here.
    if (GetSize() != 0) {
      ReportAssertionFailure(kPagePolicyFile, __LINE__,
                             "Attempted to destroy a VM memory page without properly disposing of it first");
    }
    delete[] m_page;
  }
  m_page = page;
}

uint8_t* PagePointer::Release() {
  uint8_t* page = m_page;
  m_page = nullptr;
  return page;
}

uint32_t PagePointer::GetSize() const {
  uint32_t size = 0;
  if (m_page != nullptr) std::memcpy(&size, m_page, 4);
  return size;
}

}  // namespace QXScript

QXScriptMemoryPagePolicy::QXScriptMemoryPagePolicy(uint32_t minimumPageSize, uint32_t maximumPageSize,
                                                   uint32_t memoryLimit)
    : m_minimumPageSize(minimumPageSize), m_maximumPageSize(maximumPageSize), m_memoryLimit(memoryLimit) {
  if (minimumPageSize > maximumPageSize) {
    ReportAssertionFailure(kPagePolicyFile, __LINE__,
                           "Minimum VM page size must be smaller than or equal to maximum page size");
  }
  if (maximumPageSize > memoryLimit) {
    ReportAssertionFailure(kPagePolicyFile, __LINE__,
                           "Maximum VM page size must be smaller than or equal to maximum memory limit");
  }
}

bool QXScriptMemoryPagePolicy::MakePage(uint32_t size, QXScript::PagePointer& page) {
  MemoryContextTracker context(kPageContext, true, __FILE__, __LINE__);
  // The size word, its padding and the data, counted in 64 bits: a size near
  // 4 GiB would wrap in 32 and get a small block written past its end. A
  // page's whole block stays within 32 bits; a larger one is refused.
  const uint64_t bytes = uint64_t(size) + QXScript::PagePointer::kDataOffset;
  uint8_t* block = bytes <= UINT32_MAX ? new (std::nothrow) uint8_t[size_t(bytes)] : nullptr;
  if (block == nullptr) {
    page.Reset();
    return false;
  }
  // The size lives in the first 4 bytes of this header, so the header has to be cleared before the
  // size is copied in.
  std::memset(block, 0, QXScript::PagePointer::kDataOffset);
  std::memcpy(block, &size, 4);
  std::memset(block + QXScript::PagePointer::kDataOffset, 0, size);
  page.Reset(block);
  return true;
}

QXScript::AllocationStatus QXScriptMemoryPagePolicy::AllocatePage(uint32_t size, uint32_t kind,
                                                                  QXScript::PagePointer& page) {
  DisposePage(page);
  QXSpinLockGuard guard(&m_lock);
  if (size < m_minimumPageSize) size = m_minimumPageSize;
  // Used bytes can stand above the limit after a kind 1 request; the first test keeps the unsigned
  // subtraction from wrapping.
  if (m_memoryLimit > m_usedBytes && m_memoryLimit - m_usedBytes >= size) {
    if (!MakePage(size, page)) return QXScript::AllocationStatus::Failed;
    m_usedBytes += size;
    return QXScript::AllocationStatus::Success;
  }
  if (kind != 1 && !m_ignoreLimit) return QXScript::AllocationStatus::OutOfMemory;
  if (!MakePage(size, page)) return QXScript::AllocationStatus::Failed;
  m_usedBytes += size;
  // With a limit of 1000 and 900 used, a kind 1 request for 200 brings the used bytes to 1100 and
  // the peak to 100. A later, smaller overrun leaves the peak as it is.
  if (m_usedBytes > m_memoryLimit && m_usedBytes - m_memoryLimit > m_peakOverrun) {
    m_peakOverrun = m_usedBytes - m_memoryLimit;
  }
  return QXScript::AllocationStatus::Success;
}

QXScript::AllocationStatus QXScriptMemoryPagePolicy::GetLargestAvailablePage(QXScript::PagePointer& page) {
  DisposePage(page);
  QXSpinLockGuard guard(&m_lock);
  const uint32_t room = m_memoryLimit > m_usedBytes ? m_memoryLimit - m_usedBytes : 0;
  // The minimum page size is not applied here: with 300 bytes of room and a maximum of 512, the
  // page gets 300.
  const uint32_t size = room < m_maximumPageSize ? room : m_maximumPageSize;
  if (size == 0) return QXScript::AllocationStatus::OutOfMemory;
  if (!MakePage(size, page)) return QXScript::AllocationStatus::Failed;
  m_usedBytes += size;
  return QXScript::AllocationStatus::Success;
}

void QXScriptMemoryPagePolicy::DisposePage(QXScript::PagePointer& page) {
  if (page.IsEmpty()) return;
  QXSpinLockGuard guard(&m_lock);
  m_usedBytes -= page.GetSize();
  // The size must be taken off the used bytes before this clears it, and cleared before Reset,
  // which asserts on a nonzero size.
  const uint32_t zero = 0;
  std::memcpy(page.Get(), &zero, 4);
  page.Reset();
}

uint32_t QXScriptMemoryPagePolicy::GetUsedBytes() {
  QXSpinLockGuard guard(&m_lock);
  return m_usedBytes;
}

uint32_t QXScriptMemoryPagePolicy::GetPeakOverrun() {
  QXSpinLockGuard guard(&m_lock);
  return m_peakOverrun;
}
