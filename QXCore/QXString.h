#pragma once
// QXString: a growable, heap-backed zero-terminated byte string with a 16-bit
// length and capacity, for text that is built and changed (messages, paths,
// list-view text). At most 65,534 characters; a longer text is cut with a
// warning. The rules are those of QXTStringBuffer (QXCore/QXStringBuffer.h).
// No lock: a string belongs to its owner.

#include <cstdarg>
#include <cstdint>

#include "QXCore/QXStringBuffer.h"

class QXString : public QXTStringBuffer<char> {
 public:
  // Size of the formatting buffer of Format; longer output is formatted again
  // into a buffer of its own size.
  static constexpr uint32_t kFormatBufferSize = 1024;

  QXString() = default;
  // Fields cleared, then Set(text, 0): even a null text leaves a 1-byte "".
  QXString(const char* text) : QXTStringBuffer<char>(text) {}  // NOLINT: implicit like a literal
  QXString(const QXString&) = default;
  QXString(QXString&&) noexcept = default;
  QXString& operator=(const QXString&) = default;
  QXString& operator=(QXString&&) noexcept = default;
  QXString& operator=(const char* text) {
    Set(text, 0);
    return *this;
  }
  QXString& Append(const char* text) {
    QXTStringBuffer<char>::Append(text);
    return *this;
  }

  // printf-style formatting, then Set; returns the formatter's count
  // (negative on a format error, the string then holds "").
  int Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int FormatV(const char* format, va_list arguments);
};
