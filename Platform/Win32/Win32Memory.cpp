/*
 * Implements the Win32 virtual memory calls on top of mmap, mprotect and munmap, and the system
 * information calls from /proc, sysconf and the scheduler. A reservation is a no-access mapping
 * plus an entry in one process-wide sorted table, with one state byte for each of its pages.
 * Committing raises the protection of pages and records it in those bytes, decommitting undoes
 * both, and querying answers from the bytes without asking the kernel. The alloc, free and query
 * calls hold the table's lock from lookup to last use, so the table and the mappings change
 * together. The information calls at the end do not touch the table.
 */
#include "Platform/Win32/Win32Memory.h"

#include "Platform/Win32/Win32.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <new>

// The memory manager builds its heaps on VirtualAlloc and may replace the
// global allocator with them, so nothing here allocates from the C or C++
// heap: the reservation table and the page states live in mmap'd memory.

namespace {

// Reservations start on a multiple of this, whatever the page size; their lengths are only
// multiples of a page.
constexpr uintptr_t kGranularity = 0x10000;

uintptr_t PageSize() {
  static const uintptr_t size = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  return size;
}

// Both helpers need unit to be a power of two, as the mask relies on it. With unit 0x10000,
// 0x12345 rounds down to 0x10000 and up to 0x20000. RoundUp can wrap to a small value near the top
// of the address range, which callers have to catch.
uintptr_t RoundDown(uintptr_t value, uintptr_t unit) { return value & ~(unit - 1); }
uintptr_t RoundUp(uintptr_t value, uintptr_t unit) { return (value + unit - 1) & ~(unit - 1); }

// One range made by VirtualAlloc(MEM_RESERVE). pages[i] holds the PAGE_*
// protection of committed page i, 0 for a page that is only reserved.
struct Reservation {
  uintptr_t base;
  uintptr_t size;
  uint8_t* pages;
  size_t pagesBytes;  // mapped size of pages
  // The protect value of the reserving call. Later commits leave it alone; VirtualQuery reports
  // it.
  DWORD allocationProtect;
};

// The memory arrives zero-filled and page-aligned. It has to be given back with munmap and the
// same byte count, so owners keep that count.
void* MapAnonymous(size_t bytes) {
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return memory == MAP_FAILED ? nullptr : memory;
}

// Reservations sorted by base address.
class ReservationTable {
 public:
  // The methods do not lock. Callers take this before a lookup and keep it while they use the
  // returned pointer, because Insert and Erase move entries and leave earlier pointers stale.
  std::mutex m_lock;

  // The reservation holding [start, end), or null.
  Reservation* Find(uintptr_t start, uintptr_t end) {
    // Live reservations never overlap, so only the last one that starts at or below start can hold
    // the range.
    size_t index = UpperBound(start);
    if (index == 0) return nullptr;
    Reservation& candidate = m_items[index - 1];
    // The end <= start test also rejects a range whose end wrapped to zero when it was rounded up.
    if (start < candidate.base || end > candidate.base + candidate.size || end <= start) return nullptr;
    return &candidate;
  }

  Reservation* FindBase(uintptr_t base) {
    size_t index = UpperBound(base);
    if (index == 0 || m_items[index - 1].base != base) return nullptr;
    return &m_items[index - 1];
  }

  bool Insert(const Reservation& reservation) {
    // Growing comes first, so the shift below has a free slot and a failure leaves the table as it
    // was.
    if (m_count == m_capacity && !Grow()) return false;
    size_t index = UpperBound(reservation.base);
    std::memmove(&m_items[index + 1], &m_items[index], (m_count - index) * sizeof(Reservation));
    m_items[index] = reservation;
    ++m_count;
    return true;
  }

  void Erase(Reservation* reservation) {
    // Only the table entry goes away. The caller unmaps the range and the page states beforehand,
    // since the next entry slides into this slot.
    size_t index = static_cast<size_t>(reservation - m_items);
    std::memmove(&m_items[index], &m_items[index + 1], (m_count - index - 1) * sizeof(Reservation));
    --m_count;
  }

 private:
  // First index whose base is above address.
  size_t UpperBound(uintptr_t address) const {
    // Binary search; entries before low are at or below address, those from high on are above it.
    // For bases 0x10000, 0x30000, 0x50000 and address 0x30000 the result is 2, so the match sits
    // at index 1.
    size_t low = 0;
    size_t high = m_count;
    while (low < high) {
      size_t middle = (low + high) / 2;
      if (m_items[middle].base <= address)
        low = middle + 1;
      else
        high = middle;
    }
    return low;
  }

  bool Grow() {
    size_t capacity = m_capacity == 0 ? 1024 : m_capacity * 2;
    // The old array is unmapped only after its entries are copied; if the new mapping fails, the
    // table stays usable at its old size.
    auto* items = static_cast<Reservation*>(MapAnonymous(capacity * sizeof(Reservation)));
    if (!items) return false;
    if (m_items) {
      std::memcpy(items, m_items, m_count * sizeof(Reservation));
      munmap(m_items, m_capacity * sizeof(Reservation));
    }
    m_items = items;
    m_capacity = capacity;
    return true;
  }

  Reservation* m_items = nullptr;
  size_t m_count = 0;
  size_t m_capacity = 0;
};

ReservationTable& Reservations() {
  // Built in static storage and never destroyed: heaps may be released after static destructors ran.
  alignas(ReservationTable) static unsigned char storage[sizeof(ReservationTable)];
  // Initialisation of a local static runs once even when threads race here, and placement new
  // takes nothing from the heap.
  static ReservationTable* table = new (storage) ReservationTable;
  return *table;
}

// PAGE_* protection to mmap protection; false for values we do not support.
bool ProtectionFlags(DWORD protect, int* flags) {
  // PAGE_NOCACHE has no counterpart in mmap protection, so it is accepted and ignored. Other
  // modifier bits, such as PAGE_GUARD, reach the default case and fail.
  switch (protect & ~PAGE_NOCACHE) {
    case PAGE_NOACCESS: *flags = PROT_NONE; return true;
    case PAGE_READONLY: *flags = PROT_READ; return true;
    case PAGE_READWRITE:
    case PAGE_WRITECOPY: *flags = PROT_READ | PROT_WRITE; return true;
    case PAGE_EXECUTE: *flags = PROT_EXEC; return true;
    case PAGE_EXECUTE_READ: *flags = PROT_READ | PROT_EXEC; return true;
    case PAGE_EXECUTE_READWRITE:
    case PAGE_EXECUTE_WRITECOPY: *flags = PROT_READ | PROT_WRITE | PROT_EXEC; return true;
    default: return false;
  }
}

// Maps a no-access range of length bytes (page multiple): at base when base
// is non-zero, else anywhere on a 64 KiB boundary. 0 on failure.
uintptr_t MapReservation(uintptr_t base, uintptr_t length) {
  // MAP_NORESERVE keeps a large reservation from claiming swap space before anything is committed.
  const int flags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE;
  if (base != 0) {
    void* memory = mmap(reinterpret_cast<void*>(base), length, PROT_NONE, flags | MAP_FIXED_NOREPLACE, -1, 0);
    if (memory == MAP_FAILED) return 0;
    if (reinterpret_cast<uintptr_t>(memory) != base) {  // a kernel that only took the hint
      munmap(memory, length);
      return 0;
    }
    return base;
  }
  // mmap aligns only to a page, so at most granularity minus one page is skipped to reach a
  // boundary. With 4 KiB pages and length 0x3000, 0x12000 bytes are mapped; if they start at
  // 0x7f0000001000, the first 0xF000 are unmapped and no tail remains.
  uintptr_t padded = length + kGranularity - PageSize();
  void* memory = mmap(nullptr, padded, PROT_NONE, flags, -1, 0);
  if (memory == MAP_FAILED) return 0;
  uintptr_t start = reinterpret_cast<uintptr_t>(memory);
  uintptr_t aligned = RoundUp(start, kGranularity);
  if (aligned > start) munmap(memory, aligned - start);
  uintptr_t tail = start + padded - (aligned + length);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + length), tail);
  return aligned;
}

// Commits [start, end) of reservation with the given protection. The lock is held.
bool CommitPages(Reservation& reservation, uintptr_t start, uintptr_t end, DWORD protect, int flags) {
  // The states are written only after the kernel accepted the change. Pages that were already
  // committed keep their contents and just take the new protection.
  if (mprotect(reinterpret_cast<void*>(start), end - start, flags) != 0) return false;
  uintptr_t page = PageSize();
  // PAGE_NOACCESS is non-zero, so a committed page without access still differs from a reserved
  // one. With 4 KiB pages, base 0x10000 and range 0x12000 to 0x15000, bytes 2 to 4 are set.
  std::memset(reservation.pages + (start - reservation.base) / page, static_cast<int>(protect & 0xFF),
              (end - start) / page);
  return true;
}

void DecommitPages(Reservation& reservation, uintptr_t start, uintptr_t end) {
  void* address = reinterpret_cast<void*>(start);
  // The contents are dropped, but the range stays mapped without access, so no other mapping can
  // settle in it.
  madvise(address, end - start, MADV_DONTNEED);  // private anonymous pages read as zero afterwards
  mprotect(address, end - start, PROT_NONE);
  uintptr_t page = PageSize();
  std::memset(reservation.pages + (start - reservation.base) / page, 0, (end - start) / page);
}

}  // namespace

LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect) {
  const uintptr_t page = PageSize();
  // MEM_TOP_DOWN only asks for a placement preference, so it is dropped before the type is
  // compared.
  const DWORD type = allocationType & ~MEM_TOP_DOWN;
  int flags = 0;
  uintptr_t requested = reinterpret_cast<uintptr_t>(address);
  // protect is checked even for a plain reserve, and the last test catches an address plus size
  // that wraps.
  if (size == 0 || (type != MEM_RESERVE && type != MEM_COMMIT && type != (MEM_RESERVE | MEM_COMMIT)) ||
      !ProtectionFlags(protect, &flags) || requested + size < requested) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  ReservationTable& table = Reservations();
  std::lock_guard<std::mutex> guard(table.m_lock);

  // A commit without an address has no reservation to work in, so it makes one and commits it
  // whole.
  if ((type & MEM_RESERVE) || requested == 0) {
    uintptr_t base = RoundDown(requested, kGranularity);
    // The start moves down to the granularity while the end moves up to a page, so the length
    // grows by the skipped part. With 4 KiB pages, 0x1000 bytes at 0x12345000 become base
    // 0x12340000 and length 0x6000.
    uintptr_t length = RoundUp(requested + size, page) - base;
    if (requested == 0) length = RoundUp(size, page);
    if (length < size) {  // rounding overflowed
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    uintptr_t mapped = MapReservation(base, length);
    if (mapped == 0) {
      SetLastError(base != 0 ? ERROR_INVALID_ADDRESS : ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    // One state byte per page, rounded up to whole pages: 1 GiB of 4 KiB pages needs 256 KiB. The
    // fresh mapping is zero, which marks every page as reserved only.
    Reservation reservation{mapped, length, nullptr, RoundUp(length / page, page), protect};
    reservation.pages = static_cast<uint8_t*>(MapAnonymous(reservation.pagesBytes));
    if (!reservation.pages || !table.Insert(reservation)) {
      if (reservation.pages) munmap(reservation.pages, reservation.pagesBytes);
      munmap(reinterpret_cast<void*>(mapped), length);
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    if (type & MEM_COMMIT) {
      // Insert stored a copy, and Erase needs a pointer into the table itself.
      Reservation* inserted = table.FindBase(mapped);
      if (!CommitPages(*inserted, mapped, mapped + length, protect, flags)) {
        munmap(inserted->pages, inserted->pagesBytes);
        table.Erase(inserted);
        munmap(reinterpret_cast<void*>(mapped), length);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
      }
    }
    return reinterpret_cast<LPVOID>(mapped);
  }

  // Each page the request touches is committed whole: with 4 KiB pages, 2 bytes at 0x10FFF commit
  // 0x10000 to 0x12000. The range must lie within a single reservation.
  uintptr_t start = RoundDown(requested, page);
  uintptr_t end = RoundUp(requested + size, page);
  Reservation* reservation = table.Find(start, end);
  if (!reservation) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return nullptr;
  }
  if (!CommitPages(*reservation, start, end, protect, flags)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return reinterpret_cast<LPVOID>(start);
}

BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType) {
  const uintptr_t page = PageSize();
  uintptr_t requested = reinterpret_cast<uintptr_t>(address);
  ReservationTable& table = Reservations();
  std::lock_guard<std::mutex> guard(table.m_lock);
  if (freeType == MEM_RELEASE) {
    // A release covers the whole reservation, so it takes size 0 and the exact base address.
    if (size != 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    Reservation* reservation = table.FindBase(requested);
    if (!reservation) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    // Both mappings go before Erase, which overwrites the entry that reservation points to.
    munmap(reinterpret_cast<void*>(reservation->base), reservation->size);
    munmap(reservation->pages, reservation->pagesBytes);
    table.Erase(reservation);
    return TRUE;
  }
  if (freeType == MEM_DECOMMIT) {
    if (requested + size < requested) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    Reservation* reservation = nullptr;
    uintptr_t start = RoundDown(requested, page);
    uintptr_t end = RoundUp(requested + size, page);
    // Size 0 decommits everything, but only when the address is the base of a reservation.
    if (size == 0) {
      reservation = table.FindBase(requested);
      if (reservation) end = reservation->base + reservation->size;
    } else {
      reservation = table.Find(start, end);
    }
    if (!reservation) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    DecommitPages(*reservation, start, end);
    return TRUE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

SIZE_T VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION buffer, SIZE_T length) {
  if (!buffer || length < sizeof(MEMORY_BASIC_INFORMATION)) {
    SetLastError(ERROR_BAD_LENGTH);
    return 0;
  }
  const uintptr_t page = PageSize();
  uintptr_t start = RoundDown(reinterpret_cast<uintptr_t>(address), page);
  ReservationTable& table = Reservations();
  std::lock_guard<std::mutex> guard(table.m_lock);
  Reservation* reservation = table.Find(start, start + page);
  if (!reservation) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return 0;
  }
  size_t first = (start - reservation->base) / page;
  size_t count = reservation->size / page;
  uint8_t state = reservation->pages[first];
  // The region runs from the queried page, not from the start of its run, to the first page with
  // another state or the end of the reservation. For states 4, 4, 4, 0 and page 1, it covers two
  // pages.
  size_t last = first + 1;
  while (last < count && reservation->pages[last] == state) ++last;
  buffer->BaseAddress = reinterpret_cast<PVOID>(start);
  buffer->AllocationBase = reinterpret_cast<PVOID>(reservation->base);
  buffer->AllocationProtect = reservation->allocationProtect;
  buffer->RegionSize = (last - first) * page;
  buffer->State = state != 0 ? MEM_COMMIT : MEM_RESERVE;
  buffer->Protect = state;  // PAGE_* (PAGE_NOCACHE is not kept)
  buffer->Type = MEM_PRIVATE;
  return sizeof(MEMORY_BASIC_INFORMATION);
}

namespace {

// Reads a small /proc file into buffer (NUL-terminated); false on failure.
bool ReadProcFile(const char* path, char* buffer, size_t size) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  size_t used = 0;
  // A read may return less than asked, so it repeats until end of file or a full buffer. One byte
  // is kept for the terminator, and longer files are cut off.
  while (used + 1 < size) {
    ssize_t got = read(fd, buffer + used, size - 1 - used);
    if (got < 0) {
      close(fd);
      return false;
    }
    if (got == 0) break;
    used += static_cast<size_t>(got);
  }
  close(fd);
  buffer[used] = '\0';
  return true;
}

// The value in kB of "key:" in a /proc file's text, as bytes; 0 when absent.
DWORDLONG ProcValueBytes(const char* text, const char* key) {
  size_t keyLength = std::strlen(key);
  for (const char* line = text; *line;) {
    // The key must begin a line and be followed directly by the colon, so a longer name with the
    // same prefix does not match. "MemTotal: 16384 kB" gives 16777216.
    if (std::strncmp(line, key, keyLength) == 0 && line[keyLength] == ':') {
      const char* digits = line + keyLength + 1;
      while (*digits == ' ' || *digits == '\t') ++digits;
      DWORDLONG value = 0;
      while (*digits >= '0' && *digits <= '9') value = value * 10 + static_cast<DWORDLONG>(*digits++ - '0');
      return value * 1024;
    }
    const char* next = std::strchr(line, '\n');
    if (!next) break;
    line = next + 1;
  }
  return 0;
}

// User address space of a 64-bit process (47 bits, less the top page).
constexpr DWORDLONG kUserAddressSpace = 0x00007FFFFFFF0000ull;

}  // namespace

BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX buffer) {
  // The caller has to set dwLength before the call.
  if (!buffer || buffer->dwLength != sizeof(MEMORYSTATUSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  char text[8192];
  if (!ReadProcFile("/proc/meminfo", text, sizeof text)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  DWORDLONG total = ProcValueBytes(text, "MemTotal");
  DWORDLONG available = ProcValueBytes(text, "MemAvailable");
  DWORDLONG swapTotal = ProcValueBytes(text, "SwapTotal");
  DWORDLONG swapFree = ProcValueBytes(text, "SwapFree");
  // An unreadable status file is not an error; the whole address space then counts as available.
  DWORDLONG mapped = 0;
  if (ReadProcFile("/proc/self/status", text, sizeof text)) mapped = ProcValueBytes(text, "VmSize");

  // Whole percent, rounded down: 16 GiB in total with 4 GiB available gives 75. The zero test
  // avoids a division by zero when MemTotal was not found.
  buffer->dwMemoryLoad = total == 0 ? 0 : static_cast<DWORD>((total - available) * 100 / total);
  buffer->ullTotalPhys = total;
  buffer->ullAvailPhys = available;
  // The page file figures are physical memory plus swap, not swap alone.
  buffer->ullTotalPageFile = total + swapTotal;
  buffer->ullAvailPageFile = available + swapFree;
  buffer->ullTotalVirtual = kUserAddressSpace;
  buffer->ullAvailVirtual = mapped < kUserAddressSpace ? kUserAddressSpace - mapped : 0;
  buffer->ullAvailExtendedVirtual = 0;
  return TRUE;
}

void GetSystemInfo(LPSYSTEM_INFO info) {
  std::memset(info, 0, sizeof *info);
#if defined(__aarch64__)
  info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM64;
#else
  info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
  info->dwProcessorType = PROCESSOR_AMD_X8664;
#endif
  info->dwPageSize = static_cast<DWORD>(PageSize());
  info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(kGranularity);
  info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(kUserAddressSpace - 1);
  cpu_set_t set;
  CPU_ZERO(&set);
  DWORD processors = 0;
  // The affinity mask counts just the processors this process may run on. If it can't be read, the
  // number online is used, and at least 1 is reported.
  if (sched_getaffinity(0, sizeof set, &set) == 0) processors = static_cast<DWORD>(CPU_COUNT(&set));
  if (processors == 0) processors = static_cast<DWORD>(sysconf(_SC_NPROCESSORS_ONLN));
  if (processors == 0) processors = 1;
  info->dwNumberOfProcessors = processors;
  // Shifting by the full width of the type is undefined, so large counts take the all-ones value.
  // 8 processors give 0xFF; the bits stand for the count, not for the actual CPU numbers.
  info->dwActiveProcessorMask =
      processors >= 8 * sizeof(DWORD_PTR) ? ~DWORD_PTR{0} : (DWORD_PTR{1} << processors) - 1;
  info->dwAllocationGranularity = static_cast<DWORD>(kGranularity);
}
