/*
 * Scans, trims, searches and formats C strings in the caller's own memory, and adds a few byte and
 * bit helpers. The trimming functions share one whitespace test, and the variadic printer hands
 * its arguments to the va_list one. The functions that take a buffer size give up one byte of it
 * for the terminator, so longer results are cut.
 */
#include "QXCore/QXStringUtilities.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

bool IsWhitespace(char c) {
  return c == ' ' || c == '\r' || c == '\n' || c == '\t';
}

}  // namespace

bool IsNumericString(const char* text) {
  if (text == nullptr) {
    return true;
  }
  bool seenPoint = false;
  for (uint32_t i = 0; text[i] != '\0'; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      continue;
    }
    // A second point falls through to the final return: "1.2.3" fails at index 3.
    if (c == '.' && !seenPoint) {
      seenPoint = true;
      continue;
    }
    if (c == '-' && i == 0) {
      continue;
    }
    return false;
  }
  return true;
}

// The terminator is written even when nothing is trimmed, so text must be writable memory and
// never a literal.
char* TrimTrailingWhitespace(char* text) {
  if (text == nullptr) {
    return text;
  }
  size_t length = std::strlen(text);
  while (length > 0 && IsWhitespace(text[length - 1])) {
    --length;
  }
  text[length] = '\0';
  return text;
}

bool GetTrimmedRange(const char* text, uint32_t& first, uint32_t& last) {
  if (text == nullptr || text[0] == '\0') {
    return false;
  }
  const uint32_t length = static_cast<uint32_t>(std::strlen(text));
  uint32_t begin = 0;
  while (begin < length && IsWhitespace(text[begin])) {
    ++begin;
  }
  if (begin == length) {
    return false;
  }
  // At least one visible character exists here, so length - 1 cannot wrap and the backward scan
  // stops at begin at the latest. " ab " gives 1 and 2.
  uint32_t end = length - 1;
  while (end > begin && IsWhitespace(text[end])) {
    --end;
  }
  first = begin;
  last = end;
  return true;
}

int CompareStrings(const char* a, const char* b) {
  // strcmp promises only the sign of its result, hence the reduction to -1, 0 or 1. Neither
  // argument may be null.
  const int result = std::strcmp(a, b);
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

const char* FindSubstringNoCase(const char* text, const char* pattern) {
  if (text == nullptr || pattern == nullptr) {
    return nullptr;
  }
  if (pattern[0] == '\0') {
    return text;
  }
  for (const char* start = text; *start != '\0'; ++start) {
    const char* t = start;
    const char* p = pattern;
    // tolower is defined only for unsigned char values and EOF, so a negative char must be cast
    // first.
    while (*t != '\0' && *p != '\0' &&
           std::tolower(static_cast<unsigned char>(*t)) == std::tolower(static_cast<unsigned char>(*p))) {
      ++t;
      ++p;
    }
    // The loop also stops when text runs out; only a fully consumed pattern is a match.
    if (*p == '\0') {
      return start;
    }
  }
  return nullptr;
}

uint32_t PrintToBufferV(char* buffer, uint32_t size, const char* format, va_list arguments) {
  if (buffer == nullptr || size == 0) {
    return 0;
  }
  const int count = std::vsnprintf(buffer, size, format, arguments);
  if (count < 0) {
    buffer[0] = '\0';
    return 0;
  }
  // vsnprintf returns the length the full text would have needed. Ten characters into size 8 store
  // 7, and 7 is returned.
  return static_cast<uint32_t>(count) < size ? static_cast<uint32_t>(count) : size - 1;
}

uint32_t PrintToBuffer(char* buffer, uint32_t size, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const uint32_t count = PrintToBufferV(buffer, size, format, arguments);
  va_end(arguments);
  return count;
}

char* CopyString(char* destination, uint32_t size, const char* source) {
  if (destination == nullptr || size == 0) {
    return destination;
  }
  uint32_t i = 0;
  if (source != nullptr) {
    // Leaves room for the terminator: "abcdef" into size 4 becomes "abc". A null source gives an
    // empty string.
    for (; i + 1 < size && source[i] != '\0'; ++i) {
      destination[i] = source[i];
    }
  }
  destination[i] = '\0';
  return destination;
}

void FillBytes(void* destination, uint8_t value, uint32_t count) {
  std::memset(destination, value, count);
}

void SetBitInBytes(uint8_t* bytes, uint32_t n, bool on) {
  // For n = 13 this is bit 5 (0x20), applied to byte 1.
  const uint8_t mask = static_cast<uint8_t>(1u << (n & 7u));
  if (on) {
    bytes[n / 8] |= mask;
  } else {
    bytes[n / 8] &= static_cast<uint8_t>(~mask);
  }
}

void SwapBytes32InPlace(uint32_t& word) {
  // 0x11223344 becomes 0x44332211.
  word = (word >> 24) | ((word >> 8) & 0x0000FF00u) | ((word << 8) & 0x00FF0000u) | (word << 24);
}
