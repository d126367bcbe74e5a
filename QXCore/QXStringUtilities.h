#pragma once
// Small text functions used when parsing text fields and building messages.
// None of them allocates or locks; any thread may call them.

#include <cstdarg>
#include <cstdint>

// True for a null or empty text, or when every character is a digit, a single
// '.', or a '-' in first place ("-", "." and "-1.5" are numeric; "+1" is not).
bool IsNumericString(const char* text);
// Cuts trailing spaces, carriage returns, line feeds and tabs in place and
// returns text (a null text is returned as it is).
char* TrimTrailingWhitespace(char* text);
// Indices of the first and last character that is not whitespace. False for a
// null, empty or all-whitespace text; the outputs are then left untouched.
bool GetTrimmedRange(const char* text, uint32_t& first, uint32_t& last);

// Byte-wise comparison as unsigned characters: -1, 0 or 1.
int CompareStrings(const char* a, const char* b);
// First occurrence of pattern in text ignoring case; an empty pattern gives
// text itself; null when absent.
const char* FindSubstringNoCase(const char* text, const char* pattern);
// printf-style formatting into size bytes at buffer, always terminated when
// size > 0; returns the number of characters stored (the terminator excluded).
uint32_t PrintToBuffer(char* buffer, uint32_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
uint32_t PrintToBufferV(char* buffer, uint32_t size, const char* format, va_list arguments);
// Copies at most size - 1 characters of source and terminates; returns destination.
char* CopyString(char* destination, uint32_t size, const char* source);
// Writes count bytes of value at destination.
void FillBytes(void* destination, uint8_t value, uint32_t count);
// Sets (on) or clears bit n AND 7 of byte n / 8.
void SetBitInBytes(uint8_t* bytes, uint32_t n, bool on);
// Reverses the byte order of a 32-bit word in place.
void SwapBytes32InPlace(uint32_t& word);

// Writes text (when not empty) and then "\r\n" through the stream's Write
// routine (Write(const void*, uint32_t) -> bytes written).
template <class Stream>
void WriteTextLine(Stream& stream, const char* text);
// Reads one line byte by byte through Read(void*, uint32_t) -> bytes read:
// "\r" is skipped, "\n" ends the line. Characters beyond size - 1 are read and
// dropped, so the stream still ends up after the line. False on a failed read.
template <class Stream>
bool ReadTextLine(Stream& stream, char* buffer, uint32_t size);

template <class Stream>
void WriteTextLine(Stream& stream, const char* text) {
  if (text != nullptr && text[0] != '\0') {
    uint32_t length = 0;
    while (text[length] != '\0') {
      ++length;
    }
    stream.Write(text, length);
  }
  stream.Write("\r\n", 2);
}

template <class Stream>
bool ReadTextLine(Stream& stream, char* buffer, uint32_t size) {
  uint32_t stored = 0;
  for (;;) {
    char c = 0;
    if (stream.Read(&c, 1) != 1) {
      if (size > 0) {
        buffer[stored] = '\0';
      }
      return false;
    }
    if (c == '\r') {
      continue;
    }
    if (c == '\n') {
      break;
    }
    if (stored + 1 < size) {
      buffer[stored++] = c;
    }
  }
  if (size > 0) {
    buffer[stored] = '\0';
  }
  return true;
}
