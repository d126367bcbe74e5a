#pragma once
// QXWideString: QXString's rules over 16-bit characters; length and capacity
// count characters (at most 65,534). No lock: a string belongs to its owner.

#include <cstdint>

#include "QXCore/QXStringBuffer.h"

class QXWideString : public QXTStringBuffer<char16_t> {
 public:
  QXWideString() = default;
  explicit QXWideString(const char16_t* text) : QXTStringBuffer<char16_t>(text) {}
  QXWideString(const QXWideString&) = default;
  QXWideString(QXWideString&&) noexcept = default;
  QXWideString& operator=(const QXWideString&) = default;
  QXWideString& operator=(QXWideString&&) noexcept = default;
  QXWideString& operator=(const char16_t* text) {
    Set(text, 0);
    return *this;
  }
  QXWideString& Append(const char16_t* text) {
    QXTStringBuffer<char16_t>::Append(text);
    return *this;
  }
};
