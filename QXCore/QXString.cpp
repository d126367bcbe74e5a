#include "QXCore/QXString.h"

#include "QXCore/Memory/MemoryManager.h"

#include <cstdio>

int QXString::Format(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int count = FormatV(format, arguments);
  va_end(arguments);
  return count;
}

int QXString::FormatV(const char* format, va_list arguments) {
  char buffer[kFormatBufferSize];
  va_list again;
  va_copy(again, arguments);
  int count = std::vsnprintf(buffer, sizeof(buffer), format != nullptr ? format : "", arguments);
  if (count < 0) {
    Set(nullptr, 0);
  } else if (uint32_t(count) < kFormatBufferSize) {
    Set(buffer, 0);
  } else {
    // Longer output is not cut at the buffer: it gets a block of its own
    // (Set still cuts at 65,534 characters with its warning).
    MemoryManager& manager = MemoryManager::GetSingleton();
    char* large = static_cast<char*>(manager.Allocate(size_t(count) + 1, 0, false));
    if (large != nullptr) {
      std::vsnprintf(large, size_t(count) + 1, format, again);
      Set(large, 0);
      manager.Deallocate(large, false);
    } else {
      Set(buffer, 0);
    }
  }
  va_end(again);
  return count;
}
