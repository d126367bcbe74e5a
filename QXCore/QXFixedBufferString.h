#pragma once
// QXFixedBufferString: QXString's Set rules with a 260-byte buffer inside the
// object as the only storage: a longer text is cut to 259 characters with
// the same warning; nothing is allocated or freed. No lock.

#include <cstdint>

#include "QXCore/QXStringBuffer.h"

class QXFixedBufferString {
 public:
  static constexpr uint16_t kBufferSize = 260;

  QXFixedBufferString() { m_buffer[0] = '\0'; }
  explicit QXFixedBufferString(const char* text) : QXFixedBufferString() { Set(text, 0); }
  // The copy takes the text into its own buffer (the data pointer points at
  // the object's own buffer, so a byte copy would not do).
  QXFixedBufferString(const QXFixedBufferString& other) : QXFixedBufferString() {
    if (other.m_data != nullptr) Set(other.m_data, 0);
  }
  QXFixedBufferString& operator=(const QXFixedBufferString& other) {
    if (this != &other) Set(other.m_data, 0);
    return *this;
  }
  QXFixedBufferString& operator=(const char* text) {
    Set(text, 0);
    return *this;
  }

  // As QXString::Set with the inline buffer; true when the copied length is nonzero.
  bool Set(const char* text, uint32_t maxLength) {
    return QXTStringBuffer<char>::SetInBuffer(m_buffer, kBufferSize, m_data, m_length, m_capacity, text, maxLength);
  }

  uint32_t GetLength() const { return m_data != nullptr ? m_length : 0; }
  // 260 once set, 0 before.
  uint32_t GetCapacity() const { return m_capacity; }
  // The text ("" before the first Set).
  const char* c_str() const { return m_buffer; }

 private:
  char m_buffer[kBufferSize];
  char* m_data = nullptr;
  uint16_t m_length = 0;
  uint16_t m_capacity = 0;
};
