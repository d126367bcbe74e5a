/*
 * Keeps a 32-bit or pointer value in a union and reads the type, key and section out of the name.
 * Constructors only borrow the name and text they are given. Ownership begins in SetString: text
 * that needs new room moves together with the name into one heap block, and m_ownsBlock then tells
 * the later calls what may be overwritten or freed.
 */
#include "QXMain/Setting.h"

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryManager.h"

#include <cstring>

Setting::Setting(bool value, const char* name) : m_value{}, m_name(const_cast<char*>(name)) {
  ClearValue();
  m_value.m_unsigned = value ? 1u : 0u;
}
Setting::Setting(char value, const char* name) : m_value{}, m_name(const_cast<char*>(name)) {
  ClearValue();
  // Going through uint8_t stops sign extension where char is signed: '\xFF' is stored as
  // 0x000000FF, not 0xFFFFFFFF.
  m_value.m_unsigned = static_cast<uint8_t>(value);
}
Setting::Setting(int32_t value, const char* name) : m_value{}, m_name(const_cast<char*>(name)) {
  ClearValue();
  m_value.m_int = value;
}
Setting::Setting(uint32_t value, const char* name) : m_value{}, m_name(const_cast<char*>(name)) {
  ClearValue();
  m_value.m_unsigned = value;
}
Setting::Setting(float value, const char* name) : m_value{}, m_name(const_cast<char*>(name)) {
  ClearValue();
  m_value.m_float = value;
}
Setting::Setting(const char* value, const char* name) : m_value{}, m_name(const_cast<char*>(name)) {
  m_value.m_string = const_cast<char*>(value);
}

Setting::~Setting() {
  if (m_ownsBlock && m_name && m_name[0] == 'S') MemoryManager::GetSingleton().Deallocate(m_name, false);
  m_name = nullptr;
}

void Setting::ClearNameAndValue() {
  if (m_ownsBlock && m_name) MemoryManager::GetSingleton().Deallocate(m_name, false);
  m_ownsBlock = false;
  m_name = nullptr;
  // The string value pointed into the block just freed, so it has to be dropped along with the
  // name.
  ClearValue();
}

Setting::Type Setting::GetType(const char* name) {
  if (!name) return kOther;
  // Only the string type accepts a capital: "bFoo" is kBool but "BFoo" is kOther, as is an empty
  // name.
  switch (name[0]) {
    case 'b': return kBool;
    case 'c': return kChar;
    case 'h': return kSmallUnsigned;
    case 'i': return kInt;
    case 'u': return kUnsigned;
    case 'f': return kFloat;
    case 's':
    case 'S': return kString;
    case 'r': return kRGB;
    case 'a': return kRGBA;
    default: return kOther;
  }
}

void Setting::GetKey(char* key, uint32_t size) const {
  if (!key || size == 0) return;
  key[0] = '\0';
  if (!m_name) return;
  const char* colon = std::strchr(m_name, ':');
  size_t length = colon ? static_cast<size_t>(colon - m_name) : std::strlen(m_name);
  // One byte stays reserved for the terminator: "bAllowYesToAll:MESSAGES" with size 6 gives
  // "bAllo". The early return for size 0 keeps size - 1 from wrapping.
  if (length > size - 1) length = size - 1;
  std::memcpy(key, m_name, length);
  key[length] = '\0';
}

void Setting::GetSection(char* section, uint32_t size) const {
  if (!section || size == 0) return;
  const char* colon = m_name ? std::strchr(m_name, ':') : nullptr;
  // A name ending in its colon gives an empty section, not "MAIN".
  const char* text = colon ? colon + 1 : "MAIN";
  size_t length = std::strlen(text);
  if (length > kMaxSectionLength) length = kMaxSectionLength;
  if (length > size - 1) length = size - 1;
  std::memcpy(section, text, length);
  section[length] = '\0';
}

void Setting::SetString(const char* text) {
  if (!m_name || (m_name[0] != 's' && m_name[0] != 'S')) {
    ReportAssertionFailure("Setting", 140, "Setting::SetString called on a setting that is not a string.");
  }
  if (!text) {
    m_value.m_string = nullptr;
    return;
  }
  // Equal text returns before any allocation, so a setting still on its literal default stays
  // there.
  if (m_value.m_string && std::strcmp(m_value.m_string, text) == 0) return;

  const size_t textLength = std::strlen(text);
  // Room is judged by the current text, not by the block's first size: after "abcdef" is replaced
  // by "ab", setting "abcd" allocates again. Without m_ownsBlock the copy could write into a
  // literal.
  if (m_ownsBlock && m_value.m_string && std::strlen(m_value.m_string) >= textLength) {
    std::memcpy(m_value.m_string, text, textLength + 1);
    return;
  }

  const size_t nameLength = m_name ? std::strlen(m_name) : 0;
  // Name and text each carry a terminator: "sPath:MAIN" with "data" needs 10 + 1 + 4 + 1 = 16
  // bytes, and the text starts at offset 11.
  char* block = static_cast<char*>(MemoryManager::GetSingleton().Allocate(nameLength + 1 + textLength + 1, 0, false));
  if (!block) return;
  if (m_name) std::memcpy(block, m_name, nameLength + 1);
  else block[0] = '\0';
  // An empty name is left alone, because overwriting its terminator would run the name into the
  // text.
  if (nameLength > 0) block[0] = 'S';
  char* value = block + nameLength + 1;
  std::memcpy(value, text, textLength + 1);
  // The old block is freed only after both copies, since the name, and possibly text itself, lies
  // inside it.
  if (m_ownsBlock && m_name) MemoryManager::GetSingleton().Deallocate(m_name, false);
  m_name = block;
  m_value.m_string = value;
  m_ownsBlock = true;
}
