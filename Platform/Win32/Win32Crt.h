#pragma once
// The few runtime-library file functions of the Windows C runtime that the
// engine calls and that the Linux C library lacks. Paths go through
// Win32ResolvePath ('\' or '/', case-insensitive look-up). The FILE streams
// they open are ordinary C streams: read, write, seek and close them with the
// standard functions (fread, fwrite, fseek, ftell, fflush, fclose).

#include <cstdio>

// Opens path in the given fopen mode ("rb", "r+t", "a+b" ...; the text and
// binary letters are accepted and mean the same here). 0 and *file set on
// success; otherwise *file is null and the answer is the errno value.
int fopen_s(FILE** file, const char* path, const char* mode);

// 0 when path exists (mode 0), is readable (4), writable (2) or both (6);
// otherwise -1. A null or empty path gives -1.
int _access(const char* path, int mode);

// Case-insensitive comparisons of the runtime (ASCII letters fold; other
// bytes compare as unsigned): <0, 0 or >0. _strnicmp looks at most count bytes.
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t count);

// The usable size of a block of the runtime's allocator (malloc, calloc,
// realloc, aligned_alloc): at least the size asked for. A null block gives 0.
size_t _msize(void* block);
