#pragma once
// Virtual memory and system information for our Win32 layer, over mmap.
//
// A reservation is an address range with no access, aligned to the
// allocation granularity (64 KiB); committing pages inside it makes them
// usable and zero-filled; decommitting gives the memory back and leaves the
// range reserved; releasing frees the whole reservation. Only ranges made by
// VirtualAlloc are known to VirtualFree and VirtualQuery.

#include "Platform/Win32/Win32Types.h"

typedef ULONGLONG DWORDLONG;

#ifndef ERROR_BAD_LENGTH
#define ERROR_BAD_LENGTH 24L
#endif

#define MEM_COMMIT 0x00001000u
#define MEM_RESERVE 0x00002000u
#define MEM_DECOMMIT 0x00004000u
#define MEM_RELEASE 0x00008000u
#define MEM_FREE 0x00010000u
#define MEM_PRIVATE 0x00020000u
#define MEM_TOP_DOWN 0x00100000u  // accepted, ignored

#define PAGE_NOACCESS 0x01u
#define PAGE_READONLY 0x02u
#define PAGE_READWRITE 0x04u
#define PAGE_WRITECOPY 0x08u
#define PAGE_EXECUTE 0x10u
#define PAGE_EXECUTE_READ 0x20u
#define PAGE_EXECUTE_READWRITE 0x40u
#define PAGE_EXECUTE_WRITECOPY 0x80u
#define PAGE_GUARD 0x100u
#define PAGE_NOCACHE 0x200u

// MEM_RESERVE: a new range (at address rounded down to 64 KiB when given,
// else anywhere) of size rounded up to whole pages, no access.
// MEM_COMMIT: commits the pages of [address, address + size) inside one
// reservation (already committed pages keep their contents and take the new
// protection); with a null address, or with MEM_RESERVE, reserves and commits
// at once.
// Returns the base of the range (the page-rounded address for a commit), or
// null with ERROR_INVALID_ADDRESS, ERROR_INVALID_PARAMETER or
// ERROR_NOT_ENOUGH_MEMORY.
LPVOID VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect);
// MEM_DECOMMIT: decommits the pages of [address, address + size) inside one
// reservation (size 0 with the base address: the whole reservation); they
// read as zero when committed again. MEM_RELEASE: size must be 0 and address the base of a
// reservation, which is freed whole.
BOOL VirtualFree(LPVOID address, SIZE_T size, DWORD freeType);

struct MEMORY_BASIC_INFORMATION {
  PVOID BaseAddress;
  PVOID AllocationBase;
  DWORD AllocationProtect;
  SIZE_T RegionSize;
  DWORD State;    // MEM_COMMIT or MEM_RESERVE
  DWORD Protect;  // PAGE_* of committed pages, 0 otherwise
  DWORD Type;     // MEM_PRIVATE
};
typedef MEMORY_BASIC_INFORMATION* PMEMORY_BASIC_INFORMATION;

// Describes the run of pages with the same state from address's page on,
// within a reservation made by VirtualAlloc. Returns the bytes written
// (sizeof the record); 0 with ERROR_INVALID_ADDRESS for an address outside
// every such reservation (memory this layer did not map is not tracked), 0
// with ERROR_BAD_LENGTH when length is too small.
SIZE_T VirtualQuery(LPCVOID address, PMEMORY_BASIC_INFORMATION buffer, SIZE_T length);

struct MEMORYSTATUSEX {
  DWORD dwLength;  // set to sizeof(MEMORYSTATUSEX) before the call
  DWORD dwMemoryLoad;  // percent of physical memory in use
  DWORDLONG ullTotalPhys;
  DWORDLONG ullAvailPhys;
  DWORDLONG ullTotalPageFile;  // physical memory + swap
  DWORDLONG ullAvailPageFile;  // available memory + free swap
  DWORDLONG ullTotalVirtual;
  DWORDLONG ullAvailVirtual;
  DWORDLONG ullAvailExtendedVirtual;
};
typedef MEMORYSTATUSEX* LPMEMORYSTATUSEX;

// Memory figures from /proc/meminfo (bytes). FALSE with
// ERROR_INVALID_PARAMETER when dwLength is wrong.
BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX buffer);

#define PROCESSOR_ARCHITECTURE_INTEL 0
#define PROCESSOR_ARCHITECTURE_ARM64 12
#define PROCESSOR_ARCHITECTURE_AMD64 9
#define PROCESSOR_AMD_X8664 8664

struct SYSTEM_INFO {
  union {
    DWORD dwOemId;
    struct {
      WORD wProcessorArchitecture;
      WORD wReserved;
    };
  };
  DWORD dwPageSize;
  LPVOID lpMinimumApplicationAddress;
  LPVOID lpMaximumApplicationAddress;
  DWORD_PTR dwActiveProcessorMask;
  DWORD dwNumberOfProcessors;  // processors this process may run on
  DWORD dwProcessorType;
  DWORD dwAllocationGranularity;  // 65536
  WORD wProcessorLevel;
  WORD wProcessorRevision;
};
typedef SYSTEM_INFO* LPSYSTEM_INFO;

void GetSystemInfo(LPSYSTEM_INFO info);

// ---- Global memory blocks ----
// A block is kept behind its handle; GMEM_MOVEABLE blocks are reached
// through GlobalLock, fixed ones are their own address (here also reached
// through GlobalLock). GMEM_ZEROINIT fills with zero.
typedef HANDLE HGLOBAL;
#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
// Null with ERROR_NOT_ENOUGH_MEMORY when the block cannot be had.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
LPVOID GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
SIZE_T GlobalSize(HGLOBAL memory);
// Null on success; the handle back for one the layer does not know.
HGLOBAL GlobalFree(HGLOBAL memory);
