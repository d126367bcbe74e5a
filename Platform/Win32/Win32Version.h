#pragma once
// Version information of our Win32 layer. Files here carry no version
// resources; the program's own file ("Tarnwick.exe", or the running
// executable) has a compiled-in block with the product and file version
// "1.4.23.0". Every other file has none (size 0, ERROR_RESOURCE_TYPE_NOT_FOUND).
//
// The block is our own layout: pairs of null-terminated key and value texts
// ending in an empty key. VerQueryValueA answers
// "\StringFileInfo\040904b0\<key>" (any language block name) with the value
// text and its length in characters, terminator included.

#include "Platform/Win32/Win32Types.h"

#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L

// Bytes of the file's version block; 0 when it has none. *handle is set to 0.
DWORD GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle);
// Copies up to size bytes of the block into data. FALSE when the file has none.
BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD handle, DWORD size, LPVOID data);
// Points *buffer into block at the value of subBlock. FALSE when absent.
BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length);

// Test hooks: set the product and file version of the program's own file
// (null: the file has no version information), or restore "1.4.23.0".
// Not thread-safe: set before anything asks.
void Win32SetProgramVersion(const char* version);
void Win32ResetProgramVersion();
