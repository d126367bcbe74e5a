#pragma once
// INI profile functions of our Win32 layer, with Windows' behaviour:
// - Section and key names compare ignoring ASCII letter case (other bytes,
//   such as UTF-8 names, exactly); leading and trailing blanks of the names
//   passed in do not count.
// - Lines starting with ';' are comments. Values are trimmed of blanks and
//   tabs, and one pair of matching surrounding quotes (" or ') is removed.
// - File names go through Win32ResolvePath; relative ones are relative to the
//   working folder (never a system folder). A null file name is refused.
// - A missing file reads like an empty one; writing creates it (not its
//   folder), the section and the key as needed. A write replaces the key's
//   line in place and keeps every other line as it was.
// - Every call is safe from any thread (one lock). Parsed files are cached by
//   path, device, inode, size and modification time, so a change of the file
//   by anyone is seen by the next call; a write updates the file at once, by
//   writing a new file beside it and renaming it over the old one.
// - A read-only file (owner without write permission) is not written
//   (ERROR_ACCESS_DENIED).
// - Line breaks inside a value written are turned into blanks, so that a value
//   can never add lines (keys, sections) to the file.

#include "Platform/Win32/Win32Types.h"

// The value of a key, at most nSize - 1 bytes and a NUL; the result is the
// number of bytes copied (nSize - 1 when cut). A missing key gives lpDefault
// (null: "") without its trailing blanks.
// lpAppName null: every section name; lpKeyName null: every key name of the
// section. Lists are NUL-separated and end with a second NUL; a list that does
// not fit is cut, ends with two NULs, and the result is nSize - 2.
DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                               DWORD nSize, LPCSTR lpFileName);
// The key's value as a number: leading blanks, an optional sign, decimal
// digits up to the first other character (none: 0); negative values wrap
// (-1 gives 0xFFFFFFFF). A missing or empty key gives nDefault.
UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);
// Sets a key. lpString null deletes the key; lpKeyName null deletes the whole
// section. Deleting from a missing file succeeds without creating it. All
// three names null (Windows' "flush the cache") returns FALSE.
BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName);
// Every "key=value" line of a section (values as in the file, quotes kept), in
// the list format and with the truncation rule of GetPrivateProfileStringA.
DWORD GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);
// Replaces the lines of a section with the "key=value" strings of lpString
// (NUL-separated, ending with a second NUL); null deletes the section.
BOOL WritePrivateProfileSectionA(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName);
