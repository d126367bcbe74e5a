#pragma once
// PSAPI module queries of our own process. A module handle (HMODULE) is the
// module's base address, as on Windows; a null module means the executable.
// The process handle is not checked: only the own process can be asked.

#include "Platform/Win32/Win32Types.h"

struct MODULEINFO {
  LPVOID lpBaseOfDll;
  DWORD SizeOfImage;
  LPVOID EntryPoint;  // null when the image's header is not mapped
};
typedef MODULEINFO* LPMODULEINFO;

// Writes up to byteCount / sizeof(HMODULE) handles; *bytesNeeded receives the
// bytes the whole list takes, so a short buffer can be retried.
BOOL EnumProcessModules(HANDLE process, HMODULE* modules, DWORD byteCount, LPDWORD bytesNeeded);
// FALSE with ERROR_MOD_NOT_FOUND for an unknown module, ERROR_INSUFFICIENT_BUFFER
// when byteCount < sizeof(MODULEINFO).
BOOL GetModuleInformation(HANDLE process, HMODULE module, LPMODULEINFO info, DWORD byteCount);
// Full path / file name of a module, cut to size - 1 characters and terminated;
// returns the characters copied, 0 on failure (ERROR_MOD_NOT_FOUND).
DWORD GetModuleFileNameExA(HANDLE process, HMODULE module, LPSTR fileName, DWORD size);
DWORD GetModuleBaseNameA(HANDLE process, HMODULE module, LPSTR baseName, DWORD size);
