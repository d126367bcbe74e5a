/*
 * Backs the general heap with Win32 virtual memory. The constructor reserves one range, commits
 * its start and hands it to the base class; commits and decommits then work on offsets from that
 * base, and the destructor releases the whole range.
 */
#include "QXCore/Memory/MemoryHeap.h"

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryReservationLog.h"

#include "Platform/Win32/Win32.h"

namespace {
constexpr const char* kFile = "QXCore\\Memory\\MemoryHeap";
}

MemoryHeap::MemoryHeap(size_t reservedSize, size_t initialCommit, const char* name, bool /*dumpsDisabled*/,
                       bool decommitEnabled)
    : AbstractHeap(name, kGranularity) {
  SetDecommitEnabled(decommitEnabled);
  // A block header holds its size in 28 bits, so a larger request is cut to the highest multiple
  // of the granularity that fits.
  if (reservedSize > kSizeMask) reservedSize = kSizeMask & ~(kGranularity - 1);
  if (initialCommit > reservedSize) initialCommit = reservedSize;
  char* base = ReserveMemory(reservedSize, initialCommit);
  if (!base) {
    ReportAssertionFailure(kFile, __LINE__, "Unable to allocate memory heap.");
    ExitProcess(0);
  }
  InitializeRange(base, reservedSize, initialCommit);
}

MemoryHeap::~MemoryHeap() {
  char* base = GetBase();
  // Forgets the range, which is why the base is read first.
  ClearRange();
  if (base) ReleaseMemory(base);
  m_destroyed = true;
}

char* MemoryHeap::ReserveMemory(size_t size, size_t initialCommit) {
  char* base = static_cast<char*>(VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_READWRITE));
  LogMemoryReservation(GetName(), base, size);
  if (!base) return nullptr;
  if (initialCommit > 0 && !VirtualAlloc(base, initialCommit, MEM_COMMIT, PAGE_READWRITE)) {
    ForgetMemoryReservation(base);
    VirtualFree(base, 0, MEM_RELEASE);
    ReportAssertionFailure(kFile, __LINE__, "Unable to commit the initial heap memory");
    return nullptr;
  }
  return base;
}

void MemoryHeap::ReleaseMemory(char* base) {
  // Dropped from the log while the address is still ours; once released, the system may give it to
  // another reservation.
  ForgetMemoryReservation(base);
  VirtualFree(base, 0, MEM_RELEASE);
}

size_t MemoryHeap::CommitMemory(char* base, size_t offset, size_t size) {
  // Rounds up: one byte over a granule takes two. The last commit is cut at the end of the
  // reservation.
  size = (size + kGranularity - 1) & ~(kGranularity - 1);
  if (offset + size > GetReservedSize()) size = GetReservedSize() - offset;
  if (size == 0) return 0;
  return VirtualAlloc(base + offset, size, MEM_COMMIT, PAGE_READWRITE) ? size : 0;
}

size_t MemoryHeap::DecommitMemory(char* base, size_t endOffset, size_t size) {
  // Rounds down, so one byte short of two granules gives back one and the memory below stays
  // committed.
  size &= ~(kGranularity - 1);
  if (size == 0 || size > endOffset) return 0;
  if (!VirtualFree(base + endOffset - size, size, MEM_DECOMMIT)) {
    ReportAssertionFailure(kFile, __LINE__, "Decommit refused");
    return 0;
  }
  return size;
}
