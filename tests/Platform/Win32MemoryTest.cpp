/*
 * Checks the memory calls by walking address ranges through reserve, commit, decommit and release,
 * and looking at the result from two sides. StateAt reports what VirtualQuery says about an
 * address, while IsReadable asks the kernel whether the page can really be read, so bookkeeping
 * and actual protection are tested separately. The steps of the first test build on each other:
 * contents written early are compared after later commits and decommits. The last test covers the
 * system-wide memory and processor figures.
 */
#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>

namespace {

// True when the byte at address can be read: write(2) from an inaccessible
// page fails with EFAULT instead of raising a signal.
bool IsReadable(const void* address) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  // One byte fits in the empty pipe, so the write does not block. A pipe that cannot be created
  // also counts as not readable.
  bool readable = write(fds[1], address, 1) == 1;
  close(fds[0]);
  close(fds[1]);
  return readable;
}

bool IsAllZero(const unsigned char* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

DWORD StateAt(const void* address) {
  MEMORY_BASIC_INFORMATION info{};
  // 0 is none of the MEM_ state values, so a failed query cannot be mistaken for a reserved or
  // committed page.
  if (VirtualQuery(address, &info, sizeof info) != sizeof info) return 0;
  return info.State;
}

TEST(Win32Memory, ReservedRangeCommitsDecommitsAndReleasesInPlace) {
  const SIZE_T reserveSize = 0x100000;
  auto* base = static_cast<unsigned char*>(VirtualAlloc(nullptr, reserveSize, MEM_RESERVE, PAGE_NOACCESS));
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(base) % 0x10000, 0u);
  EXPECT_EQ(StateAt(base), MEM_RESERVE);
  EXPECT_FALSE(IsReadable(base + 0x10000));

  // Commit one 64 KiB unit inside the reservation: zero and writable.
  unsigned char* unit = base + 0x10000;
  ASSERT_EQ(VirtualAlloc(unit, 0x10000, MEM_COMMIT, PAGE_READWRITE), unit);
  EXPECT_EQ(StateAt(unit), MEM_COMMIT);
  EXPECT_TRUE(IsAllZero(unit, 0x10000));
  std::memset(unit, 0xAB, 0x10000);

  // Committing again (and a little more) keeps what is there.
  ASSERT_EQ(VirtualAlloc(unit, 0x20000, MEM_COMMIT, PAGE_READWRITE), unit);
  EXPECT_EQ(unit[0], 0xAB);
  EXPECT_EQ(unit[0xFFFF], 0xAB);
  // First byte past the old 64 KiB unit: newly committed by the larger request, so it is zero
  // while the bytes before it keep 0xAB.
  EXPECT_EQ(unit[0x10000], 0);

  MEMORY_BASIC_INFORMATION info{};
  // An address inside a page is rounded down to the page start. The region runs on over both
  // commits, as they share state and protection, and ends at unit + 0x20000, where pages are only
  // reserved.
  ASSERT_EQ(VirtualQuery(unit + 5, &info, sizeof info), sizeof info);
  EXPECT_EQ(info.BaseAddress, unit);
  EXPECT_EQ(info.AllocationBase, base);
  EXPECT_EQ(info.RegionSize, 0x20000u);
  EXPECT_EQ(info.Protect, PAGE_READWRITE);

  // Decommit the first half of the unit: no access, then zero when committed again.
  ASSERT_TRUE(VirtualFree(unit, 0x8000, MEM_DECOMMIT));
  EXPECT_EQ(StateAt(unit), MEM_RESERVE);
  EXPECT_FALSE(IsReadable(unit));
  // 0x8000 is the first byte after the decommitted half; it must survive both the decommit and the
  // new commit.
  EXPECT_EQ(unit[0x8000], 0xAB);
  ASSERT_EQ(VirtualAlloc(unit, 0x8000, MEM_COMMIT, PAGE_READWRITE), unit);
  EXPECT_TRUE(IsAllZero(unit, 0x8000));
  EXPECT_EQ(unit[0x8000], 0xAB);

  // Release needs size 0 and the base address.
  SetLastError(0);
  EXPECT_FALSE(VirtualFree(base, reserveSize, MEM_RELEASE));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(VirtualFree(unit, 0, MEM_RELEASE));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_ADDRESS);
  EXPECT_TRUE(VirtualFree(base, 0, MEM_RELEASE));
  EXPECT_EQ(StateAt(base), 0u);
  // The reservation is already gone, so a second release of the same address has nothing to find.
  EXPECT_FALSE(VirtualFree(base, 0, MEM_RELEASE));
}

TEST(Win32Memory, ReserveAndCommitAtOnceGivesZeroedWritableMemory) {
  // MEM_COMMIT alone with a null address has to reserve as well, so both rounds expect the same
  // result.
  for (DWORD type : {DWORD(MEM_RESERVE | MEM_COMMIT), DWORD(MEM_COMMIT)}) {
    auto* block = static_cast<unsigned char*>(VirtualAlloc(nullptr, 0x200000, type, PAGE_READWRITE));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 0x10000, 0u);
    EXPECT_TRUE(IsAllZero(block, 0x200000));
    block[0] = 1;
    // 0x1FFFFF is the last byte of the 0x200000 block, which shows that the range is usable to its
    // end.
    block[0x1FFFFF] = 2;
    EXPECT_EQ(StateAt(block + 0x1FFFFF), MEM_COMMIT);
    // The whole reservation decommits with size 0 at its base.
    EXPECT_TRUE(VirtualFree(block, 0, MEM_DECOMMIT));
    EXPECT_EQ(StateAt(block + 0x1FFFFF), MEM_RESERVE);
    EXPECT_TRUE(VirtualFree(block, 0, MEM_RELEASE));
  }
}

TEST(Win32Memory, CommitOutsideAReservationFails) {
  auto* base = static_cast<unsigned char*>(VirtualAlloc(nullptr, 0x20000, MEM_RESERVE, PAGE_NOACCESS));
  ASSERT_NE(base, nullptr);
  SetLastError(0);
  // The start lies inside the reservation, but the end would be base + 0x30000 against a limit of
  // base + 0x20000, so the whole range must be checked.
  EXPECT_EQ(VirtualAlloc(base + 0x10000, 0x20000, MEM_COMMIT, PAGE_READWRITE), nullptr);  // runs past the end
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_ADDRESS);
  int onStack = 0;
  EXPECT_EQ(VirtualAlloc(&onStack, 16, MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_EQ(VirtualFree(&onStack, 16, MEM_DECOMMIT), FALSE);
  // Reserving where a reservation already is fails too.
  EXPECT_EQ(VirtualAlloc(base, 0x10000, MEM_RESERVE, PAGE_NOACCESS), nullptr);
  EXPECT_EQ(VirtualAlloc(nullptr, 0, MEM_RESERVE, PAGE_NOACCESS), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  // The release still succeeds, so the refused calls above left the reservation in place.
  EXPECT_TRUE(VirtualFree(base, 0, MEM_RELEASE));
}

TEST(Win32Memory, SystemFiguresArePlausible) {
  MEMORYSTATUSEX status{};
  SetLastError(0);
  EXPECT_FALSE(GlobalMemoryStatusEx(&status));  // dwLength not set
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  status.dwLength = sizeof status;
  ASSERT_TRUE(GlobalMemoryStatusEx(&status));
  EXPECT_GT(status.ullTotalPhys, 0u);
  EXPECT_LE(status.ullAvailPhys, status.ullTotalPhys);
  EXPECT_GE(status.ullAvailPageFile, status.ullAvailPhys);
  EXPECT_LE(status.ullAvailPageFile, status.ullTotalPageFile);
  EXPECT_LE(status.dwMemoryLoad, 100u);

  SYSTEM_INFO info;
  GetSystemInfo(&info);
  EXPECT_EQ(info.dwPageSize, 4096u);
  EXPECT_EQ(info.dwAllocationGranularity, 65536u);
  EXPECT_GE(info.dwNumberOfProcessors, 1u);
}

}  // namespace
