/*
 * Maps a few Windows runtime calls onto the C library and POSIX; the two that take a path refuse a
 * null or empty one before resolving it.
 */
#include "Platform/Win32/Win32Crt.h"

#include "Platform/Win32/Win32Path.h"

#include <cerrno>
#include <malloc.h>
#include <strings.h>
#include <string>
#include <unistd.h>

int fopen_s(FILE** file, const char* path, const char* mode) {
  if (!file) return EINVAL;
  *file = nullptr;
  if (!path || !*path || !mode) return EINVAL;
  // The C library knows no 't': text and binary streams are alike here.
  std::string cleanMode;
  for (const char* letter = mode; *letter; ++letter) {
    if (*letter != 't') cleanMode += *letter;
  }
  const std::string resolved = Win32ResolvePath(path);
  FILE* opened = std::fopen(resolved.c_str(), cleanMode.c_str());
  // A zero errno would read as success to the caller, so ENOENT stands in for it.
  if (!opened) return errno != 0 ? errno : ENOENT;
  *file = opened;
  return 0;
}

int _access(const char* path, int mode) {
  if (!path || !*path) return -1;
  const std::string resolved = Win32ResolvePath(path);
  // F_OK is 0, so mode 0 tests existence alone, while mode 6 sets both bits and needs both rights.
  int flags = F_OK;
  if (mode & 2) flags |= W_OK;
  if (mode & 4) flags |= R_OK;
  return access(resolved.c_str(), flags) == 0 ? 0 : -1;
}

int _stricmp(const char* a, const char* b) { return strcasecmp(a, b); }

int _strnicmp(const char* a, const char* b, size_t count) { return strncasecmp(a, b, count); }

size_t _msize(void* block) { return block ? malloc_usable_size(block) : 0; }
