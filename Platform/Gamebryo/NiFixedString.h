#pragma once
// NiFixedString: a handle to an interned name of NiGlobalStringTable. Equal
// texts (ignoring case) give equal handles, so equality is address equality.
// Copying takes a reference; the null handle holds none.

#include <cstddef>

class NiFixedString {
 public:
  NiFixedString() = default;
  NiFixedString(const char* text);  // NOLINT: implicit like a string literal
  NiFixedString(const NiFixedString& other);
  NiFixedString(NiFixedString&& other) noexcept : m_handle(other.m_handle) { other.m_handle = nullptr; }
  ~NiFixedString();
  NiFixedString& operator=(const NiFixedString& other);
  NiFixedString& operator=(NiFixedString&& other) noexcept;
  NiFixedString& operator=(const char* text);

  // The characters; null for the null handle.
  const char* c_str() const { return m_handle; }
  operator const char*() const { return m_handle; }  // NOLINT: reads as a C string
  bool Exists() const { return m_handle != nullptr; }
  size_t GetLength() const;

  bool operator==(const NiFixedString& other) const { return m_handle == other.m_handle; }
  bool operator!=(const NiFixedString& other) const { return m_handle != other.m_handle; }
  // Case-insensitive comparison with a text; null equals only null.
  bool Equals(const char* text) const;

 private:
  const char* m_handle = nullptr;
};
