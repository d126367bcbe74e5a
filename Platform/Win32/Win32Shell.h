#pragma once
// The shell's path helpers and ShellExecuteExA of our Win32 layer. Paths are
// Windows paths ("\" or "/" separate, "X:" is a drive); the helpers work on
// MAX_PATH buffers as the shell's do and touch no file.

#include "Platform/Win32/Win32Types.h"
#include "Platform/Win32/Win32Process.h"

#define SEE_MASK_DEFAULT 0x00000000
#define SEE_MASK_NOCLOSEPROCESS 0x00000040
#define SEE_MASK_DOENVSUBST 0x00000200

struct SHELLEXECUTEINFOA {
  DWORD cbSize;
  ULONG fMask;
  HWND hwnd;
  LPCSTR lpVerb;
  LPCSTR lpFile;
  LPCSTR lpParameters;
  LPCSTR lpDirectory;
  int nShow;
  HINSTANCE hInstApp;
  void* lpIDList;
  LPCSTR lpClass;
  void* hkeyClass;
  DWORD dwHotKey;
  HANDLE hIcon;
  HANDLE hProcess;
};

// ShellExecuteA with the fields of info (xdg-open for what is no program);
// hInstApp gets its answer; TRUE when that is above 32. With
// SEE_MASK_NOCLOSEPROCESS a started program's waitable handle goes into
// hProcess (the caller closes it); otherwise hProcess stays null.
BOOL ShellExecuteExA(SHELLEXECUTEINFOA* info);

// FALSE for a path starting with "\" or "/" or a drive ("X:"), TRUE otherwise
// (a null path too).
BOOL PathIsRelativeA(LPCSTR path);
// Appends more to path (a MAX_PATH buffer) with one "\" between them; FALSE,
// path unchanged, when the result would not fit.
BOOL PathAppendA(LPSTR path, LPCSTR more);
// Writes source to destination (a MAX_PATH buffer) with its "." components
// dropped and each ".." taking the component before it away; FALSE, with an
// empty destination, for a null argument or a result that does not fit.
BOOL PathCanonicalizeA(LPSTR destination, LPCSTR source);
