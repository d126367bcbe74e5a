#pragma once
// Our own Win32 layer: the types, constants and functions of the Win32
// interface that the program calls, implemented over POSIX and the C++
// standard library. Names and numeric values are Windows' own.

#include "Platform/Win32/Win32Types.h"

DWORD GetLastError();
void SetLastError(DWORD error);
// Closes any kernel handle (file, event, semaphore, thread, process, find,
// mapping). Closing a thread handle neither stops nor waits for the thread.
BOOL CloseHandle(HANDLE handle);

#include "Platform/Win32/Win32Memory.h"
#include "Platform/Win32/Win32Thread.h"
#include "Platform/Win32/Win32Sync.h"
#include "Platform/Win32/Win32Time.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Profile.h"
#include "Platform/Win32/Win32Process.h"
#include "Platform/Win32/Win32User.h"
