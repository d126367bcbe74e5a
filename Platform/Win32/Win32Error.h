#pragma once
// System error texts (FormatMessageA) and the error numbers our file, path
// and process functions report beyond the common ones in Win32Types.h.
// Included by Win32File.h, so every user of Win32.h sees it.

#include "Platform/Win32/Win32Types.h"

#include <cstdarg>
#include <string>

#ifndef ERROR_BAD_ENVIRONMENT
#define ERROR_BAD_ENVIRONMENT 10L
#endif
#ifndef ERROR_INVALID_DRIVE
#define ERROR_INVALID_DRIVE 15L
#endif
#ifndef ERROR_CURRENT_DIRECTORY
#define ERROR_CURRENT_DIRECTORY 16L
#endif
#ifndef ERROR_NOT_SAME_DEVICE
#define ERROR_NOT_SAME_DEVICE 17L
#endif
#ifndef ERROR_GEN_FAILURE
#define ERROR_GEN_FAILURE 31L
#endif
#ifndef ERROR_BUFFER_OVERFLOW
#define ERROR_BUFFER_OVERFLOW 111L
#endif
#ifndef ERROR_NEGATIVE_SEEK
#define ERROR_NEGATIVE_SEEK 131L
#endif
#ifndef ERROR_BAD_EXE_FORMAT
#define ERROR_BAD_EXE_FORMAT 193L
#endif
#ifndef ERROR_ENVVAR_NOT_FOUND
#define ERROR_ENVVAR_NOT_FOUND 203L
#endif
#ifndef ERROR_FILE_TOO_LARGE
#define ERROR_FILE_TOO_LARGE 223L
#endif
#ifndef ERROR_DIRECTORY
#define ERROR_DIRECTORY 267L
#endif
#ifndef ERROR_MR_MID_NOT_FOUND
#define ERROR_MR_MID_NOT_FOUND 317L
#endif
#ifndef ERROR_FILE_INVALID
#define ERROR_FILE_INVALID 1006L
#endif
#ifndef ERROR_IO_DEVICE
#define ERROR_IO_DEVICE 1117L
#endif
#ifndef ERROR_MAPPED_ALIGNMENT
#define ERROR_MAPPED_ALIGNMENT 1132L
#endif
#ifndef ERROR_REQUEST_ABORTED
#define ERROR_REQUEST_ABORTED 1235L
#endif
#ifndef ERROR_CANT_RESOLVE_FILENAME
#define ERROR_CANT_RESOLVE_FILENAME 1921L
#endif

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100u
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200u
#define FORMAT_MESSAGE_FROM_STRING 0x00000400u
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800u
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000u
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000u
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FFu

#define LANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))

// Writes the text of a system error number into lpBuffer (nSize bytes) and
// returns its length without the NUL, or 0 with the error set
// (ERROR_MR_MID_NOT_FOUND for a number without a text, ERROR_INSUFFICIENT_BUFFER
// when the text does not fit). Only FORMAT_MESSAGE_FROM_SYSTEM is supported;
// our texts have no inserts, so Arguments is never read. The text ends in
// "\r\n" as on Windows unless a maximum width is given in the low byte.
// FORMAT_MESSAGE_ALLOCATE_BUFFER is refused (ERROR_NOT_SUPPORTED).
DWORD FormatMessageA(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId,
                     LPSTR lpBuffer, DWORD nSize, va_list* Arguments);

namespace Win32Internal {

// The Win32 error number for an errno value (ENOENT gives ERROR_FILE_NOT_FOUND).
DWORD ErrorFromErrno(int error);
// The same for a failed call on a path (already resolved): ENOENT becomes
// ERROR_PATH_NOT_FOUND when the path's parent folder is missing.
DWORD ErrorFromErrnoForPath(int error, const std::string& path);
// SetLastError of the two mappings above.
void SetLastErrorFromErrno(int error);
void SetLastErrorFromErrnoForPath(int error, const std::string& path);

}  // namespace Win32Internal
