#pragma once
// QXTStringBuffer: the shared rules of the engine's growable strings (QXString
// of bytes, QXWideString of 16-bit characters) and the inline-buffer set of
// QXFixedBufferString. A string is a zero-terminated buffer from the memory
// manager with a 16-bit length and a 16-bit capacity (both in characters), so
// it holds at most 65,534 characters; a longer text is cut there and a
// warning goes to the assertion handler. A buffer is never shrunk.
//
// The object is a pointer and two 16-bit words and survives a byte copy, so
// QXTArray may relocate it. No lock: a string belongs to its owner.

#include <cstdint>
#include <cstring>

#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXAssert.h"
#include "QXCore/Memory/MemoryManager.h"

#define QX_STRING_FILE "QXCore\\QXString"

// Texts of the reports (shared by all string kinds).
inline constexpr const char* kStringCutWarning =
    "QXString::Set(): Could not allocate full amount of memory asked for with aiMaxLen.";

template <class CharT>
class QXTStringBuffer {
 public:
  // Length and capacity marker: "not known" for the length, "65,535 or more"
  // for the capacity.
  static constexpr uint16_t kUnknown = 0xFFFF;
  // The largest buffer (in characters) one string may own.
  static constexpr uint32_t kMaxCapacity = 0xFFFF;

  QXTStringBuffer() = default;
  explicit QXTStringBuffer(const CharT* text) { Set(text, 0); }
  QXTStringBuffer(const QXTStringBuffer& other) {
    if (other.m_data != nullptr) Set(other.m_data, 0);
  }
  QXTStringBuffer(QXTStringBuffer&& other) noexcept
      : m_data(other.m_data), m_length(other.m_length), m_capacity(other.m_capacity) {
    other.m_data = nullptr;
    other.m_length = 0;
    other.m_capacity = 0;
  }
  ~QXTStringBuffer() { Free(); }

  QXTStringBuffer& operator=(const QXTStringBuffer& other) {
    if (this != &other) {
      if (other.m_data != nullptr) {
        Set(other.m_data, 0);
      } else {
        Free();
      }
    }
    return *this;
  }
  QXTStringBuffer& operator=(QXTStringBuffer&& other) noexcept {
    if (this != &other) {
      Free();
      m_data = other.m_data;
      m_length = other.m_length;
      m_capacity = other.m_capacity;
      other.m_data = nullptr;
      other.m_length = 0;
      other.m_capacity = 0;
    }
    return *this;
  }
  QXTStringBuffer& operator=(const CharT* text) {
    Set(text, 0);
    return *this;
  }

  // Copies text (at most maxLength characters when maxLength is nonzero; the
  // buffer then holds at least maxLength + 1). A null text leaves "". True
  // when the copied length is nonzero. text may lie inside this string.
  bool Set(const CharT* text, uint32_t maxLength) { return SetKeepingOld(text, maxLength, nullptr); }

  // Appends text (may lie inside this string); cut at 65,534 characters in all.
  QXTStringBuffer& Append(const CharT* text);

  // The length in characters.
  uint32_t GetLength() const {
    if (m_data == nullptr) return 0;
    return m_length == kUnknown ? TextLength(m_data) : m_length;
  }
  // Buffer size in characters (0 without a buffer).
  uint32_t GetCapacity() const { return m_capacity; }
  // The buffer (null before the first Set).
  const CharT* GetData() const { return m_data; }
  // The text; "" when there is no buffer.
  const CharT* c_str() const { return m_data != nullptr ? m_data : EmptyText(); }
  bool IsEmpty() const { return GetLength() == 0; }

  // Frees the buffer; the string is then as newly made.
  void Free() {
    if (m_data != nullptr) MemoryManager::GetSingleton().Deallocate(m_data, false);
    m_data = nullptr;
    m_length = 0;
    m_capacity = 0;
  }

  // Characters up to the terminator; 0 for null.
  static uint32_t TextLength(const CharT* text) {
    if (text == nullptr) return 0;
    uint32_t length = 0;
    while (text[length] != CharT(0)) ++length;
    return length;
  }

  // The inline-buffer form of Set: buffer (capacity characters) is the only
  // storage, a longer text is cut to capacity - 1 with the warning, nothing is
  // allocated or freed. data, length and stored capacity are the caller's fields.
  static bool SetInBuffer(CharT* buffer, uint16_t capacity, CharT*& data, uint16_t& length, uint16_t& storedCapacity,
                          const CharT* text, uint32_t maxLength);

 private:
  static const CharT* EmptyText() {
    static const CharT s_empty[1] = {CharT(0)};
    return s_empty;
  }
  static void WarnCut() { GetAssertionHandler()->Warning(kStringCutWarning); }

  // Set; when it replaces the buffer and oldBuffer is given, the old buffer is
  // handed back for the caller to free (Append still reads from it).
  bool SetKeepingOld(const CharT* text, uint32_t maxLength, CharT** oldBuffer);

  CharT* m_data = nullptr;
  uint16_t m_length = 0;
  uint16_t m_capacity = 0;
};

template <class CharT>
bool QXTStringBuffer<CharT>::SetKeepingOld(const CharT* text, uint32_t maxLength, CharT** oldBuffer) {
  // The needed size in characters, terminator included.
  uint32_t count = TextLength(text);
  uint64_t needed = maxLength != 0 ? uint64_t(maxLength) + 1 : uint64_t(count) + 1;

  // Grow when the buffer is too small; never beyond what 16 bits count.
  CharT* replaced = nullptr;
  if (m_data == nullptr || (m_capacity < needed && m_capacity < kMaxCapacity)) {
    uint64_t size = needed < kMaxCapacity ? needed : kMaxCapacity;
    CharT* buffer = static_cast<CharT*>(MemoryManager::GetSingleton().Allocate(size * sizeof(CharT), 0, false));
    if (buffer == nullptr) {
      GetAssertionHandler()->FatalError("QXString - Out of Memory");
      if (m_data == nullptr) return false;
    } else {
      replaced = m_data;
      m_data = buffer;
      m_capacity = uint16_t(size);
    }
  }
  if (m_capacity < needed) {
    WarnCut();
    needed = m_capacity;
  }

  // The copy never passes the needed size.
  if (count > needed - 1) count = uint32_t(needed - 1);
  QX_ASSERT_FILE(QX_STRING_FILE, count < m_capacity, "The length of the string copy should be less than the size of the buffer (or both 0)");

  // Copy (memmove: the text may lie inside the old or current buffer), terminate.
  if (text != nullptr && count != 0) std::memmove(m_data, text, size_t(count) * sizeof(CharT));
  m_data[count] = CharT(0);
  m_length = uint16_t(count);

  // The old buffer goes once the copy is done.
  if (replaced != nullptr) {
    if (oldBuffer != nullptr) {
      *oldBuffer = replaced;
    } else {
      MemoryManager::GetSingleton().Deallocate(replaced, false);
    }
  }
  return count != 0;
}

template <class CharT>
QXTStringBuffer<CharT>& QXTStringBuffer<CharT>::Append(const CharT* text) {
  if (text == nullptr) return *this;
  if (m_data == nullptr) {
    Set(text, 0);
    return *this;
  }
  uint32_t length = GetLength();
  uint32_t textLength = TextLength(text);
  uint64_t total = uint64_t(length) + textLength;
  CharT* oldBuffer = nullptr;
  if (total >= m_capacity) {
    // Grow keeping the current text; text may still point into the old buffer,
    // which is freed only after the copy below.
    uint32_t maxLength = total < kMaxCapacity ? uint32_t(total) : kMaxCapacity;
    SetKeepingOld(m_data, maxLength, &oldBuffer);
    if (total > uint64_t(m_capacity) - 1) total = uint64_t(m_capacity) - 1;
  }
  if (total < length) total = length;
  uint32_t copy = uint32_t(total - length);
  QX_ASSERT_FILE(QX_STRING_FILE, total < m_capacity, "The total calculated length of the string exceeds the local buffer length.");
  if (copy != 0) std::memmove(m_data + length, text, size_t(copy) * sizeof(CharT));
  m_data[total] = CharT(0);
  m_length = uint16_t(total);
  if (oldBuffer != nullptr) MemoryManager::GetSingleton().Deallocate(oldBuffer, false);
  return *this;
}

template <class CharT>
bool QXTStringBuffer<CharT>::SetInBuffer(CharT* buffer, uint16_t capacity, CharT*& data, uint16_t& length,
                                         uint16_t& storedCapacity, const CharT* text, uint32_t maxLength) {
  data = buffer;
  storedCapacity = capacity;
  uint32_t count = TextLength(text);
  uint64_t needed = maxLength != 0 ? uint64_t(maxLength) + 1 : uint64_t(count) + 1;
  if (needed > capacity) {
    WarnCut();
    needed = capacity;
  }
  if (count > needed - 1) count = uint32_t(needed - 1);
  if (text != nullptr && count != 0) std::memmove(buffer, text, size_t(count) * sizeof(CharT));
  buffer[count] = CharT(0);
  length = uint16_t(count);
  return count != 0;
}
