#pragma once
// ToolHelp module snapshots of our own process. A snapshot is a kernel handle
// (close it with CloseHandle) holding the modules loaded when it was taken:
// the executable first, then the shared objects in load order.

#include "Platform/Win32/Win32Types.h"

#define TH32CS_SNAPHEAPLIST 0x00000001u
#define TH32CS_SNAPPROCESS 0x00000002u
#define TH32CS_SNAPTHREAD 0x00000004u
#define TH32CS_SNAPMODULE 0x00000008u
#define TH32CS_SNAPMODULE32 0x00000010u
#define TH32CS_SNAPALL (TH32CS_SNAPHEAPLIST | TH32CS_SNAPPROCESS | TH32CS_SNAPTHREAD | TH32CS_SNAPMODULE)

#define MAX_MODULE_NAME32 255

struct MODULEENTRY32 {
  DWORD dwSize;  // set to sizeof(MODULEENTRY32) before the call
  DWORD th32ModuleID;
  DWORD th32ProcessID;
  DWORD GlblcntUsage;
  DWORD ProccntUsage;
  BYTE* modBaseAddr;   // lowest mapped address of the image
  DWORD modBaseSize;   // bytes from modBaseAddr to the end of the last segment
  HMODULE hModule;     // equals modBaseAddr
  char szModule[MAX_MODULE_NAME32 + 1];  // file name, e.g. "libc.so.6"
  char szExePath[MAX_PATH];              // full path (cut to fit)
};
typedef MODULEENTRY32* PMODULEENTRY32;
typedef MODULEENTRY32* LPMODULEENTRY32;

// Only TH32CS_SNAPMODULE (with or without TH32CS_SNAPMODULE32) of the current
// process (id 0 or our own) is supported; anything else fails with
// ERROR_INVALID_PARAMETER. Failure returns INVALID_HANDLE_VALUE.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
// First/next module of the snapshot; FALSE with ERROR_NO_MORE_FILES at the end,
// ERROR_INVALID_PARAMETER when entry->dwSize is too small.
BOOL Module32First(HANDLE snapshot, LPMODULEENTRY32 entry);
BOOL Module32Next(HANDLE snapshot, LPMODULEENTRY32 entry);
