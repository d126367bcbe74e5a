#pragma once
// Our own addition to the file functions, without a Win32 counterpart: the
// disk's write-back of a range of a file written through a handle, for a
// writer that puts a large file on disk while it is still writing it.
// Neither call makes the bytes durable; only FlushFileBuffers does (it also
// writes the file's size and the system's own records of the file).

#include "Platform/Win32/Win32Types.h"

#include <cstdint>

// Starts writing the changed bytes of count bytes at offset to disk and
// returns without waiting for them. FALSE with the error when the system
// refuses (ERROR_ACCESS_DENIED for a handle without write access); TRUE and
// nothing done for a handle that cannot seek (a pipe).
BOOL StartFileWriteBack(HANDLE hFile, uint64_t offset, uint64_t count);
// Writes the changed bytes of the range to disk and waits until every byte
// of it on its way to disk (started here or before) is written. Results as
// for StartFileWriteBack; a failed write of the range reports its error.
BOOL WaitForFileWriteBack(HANDLE hFile, uint64_t offset, uint64_t count);
