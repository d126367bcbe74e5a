/*
 * Keeps the string table's reference counts in step with the handles: constructing, copying and
 * assigning take a reference, destruction gives it back, and moving passes it on without touching
 * its count.
 */
#include "Platform/Gamebryo/NiFixedString.h"

#include <strings.h>

#include <cstring>

#include "Platform/Gamebryo/NiGlobalStringTable.h"

NiFixedString::NiFixedString(const char* text) : m_handle(NiGlobalStringTable::Intern(text)) {}

NiFixedString::NiFixedString(const NiFixedString& other) : m_handle(other.m_handle) {
  if (m_handle) NiGlobalStringTable::AddReference(m_handle);
}

NiFixedString::~NiFixedString() {
  if (m_handle) NiGlobalStringTable::Release(m_handle);
}

NiFixedString& NiFixedString::operator=(const NiFixedString& other) {
  // Equal handles already stand for the same entry, so self-assignment and equal names leave the
  // counts alone.
  if (m_handle != other.m_handle) {
    if (other.m_handle) NiGlobalStringTable::AddReference(other.m_handle);
    if (m_handle) NiGlobalStringTable::Release(m_handle);
    m_handle = other.m_handle;
  }
  return *this;
}

NiFixedString& NiFixedString::operator=(NiFixedString&& other) noexcept {
  // Without this test a self-move would release the handle and then set it to null.
  if (this != &other) {
    if (m_handle) NiGlobalStringTable::Release(m_handle);
    m_handle = other.m_handle;
    other.m_handle = nullptr;
  }
  return *this;
}

NiFixedString& NiFixedString::operator=(const char* text) {
  // Intern first: text may be this string's own characters.
  const char* interned = NiGlobalStringTable::Intern(text);
  if (m_handle) NiGlobalStringTable::Release(m_handle);
  m_handle = interned;
  return *this;
}

size_t NiFixedString::GetLength() const { return m_handle ? std::strlen(m_handle) : 0; }

bool NiFixedString::Equals(const char* text) const {
  // With a null on either side the addresses are compared, which is true only when both are null.
  if (!m_handle || !text) return m_handle == text;
  return strcasecmp(m_handle, text) == 0;
}
