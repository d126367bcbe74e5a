/*
 * Looks up a class's declared members and the default values in its defaults block. GetDefault and
 * CheckDefaults both read an entry through GetEntry and judge it with IsEntryValid, so a lookup
 * refuses what the check would report.
 */
#include "Platform/Havok/hkClass.h"

#include <cstring>

size_t hkClassMember::GetDefaultSize() const {
  // An enum is sized by its subtype: TYPE_ENUM stored as TYPE_INT8 takes 1 byte.
  const Type type = m_type == TYPE_ENUM ? m_subtype : m_type;
  switch (type) {
    case TYPE_BOOL:
    case TYPE_INT8:
    case TYPE_UINT8: return 1;
    case TYPE_INT16:
    case TYPE_UINT16: return 2;
    case TYPE_INT32:
    case TYPE_UINT32:
    case TYPE_REAL: return 4;
    case TYPE_VECTOR4:
    case TYPE_QUATERNION: return 16;
    default: return 0;
  }
}

int32_t hkClass::FindDeclaredMember(const char* name) const {
  for (int32_t i = 0; i < m_numMembers; ++i)
    if (std::strcmp(m_members[i].GetName(), name) == 0) return i;
  return -1;
}

int32_t hkClass::GetEntry(int32_t i) const {
  int32_t entry = 0;
  // Copied bytewise, so the untyped block needs no int32 alignment.
  std::memcpy(&entry, static_cast<const uint8_t*>(m_defaults) + size_t(i) * sizeof(int32_t), sizeof(entry));
  return entry;
}

bool hkClass::IsEntryValid(int32_t i, int32_t entry) const {
  if (entry == kDefaultNone || entry == kDefaultZero) return true;
  const size_t size = m_members[i].GetDefaultSize();
  // With 3 members the entries take 12 bytes, so a 4-byte real in a 20-byte block may start at 12
  // to 16; at 17 it would end at 21.
  return entry >= 0 && size_t(entry) >= size_t(m_numMembers) * sizeof(int32_t) && size != 0 &&
         size_t(entry) + size <= m_defaultsSize;
}

int32_t hkClass::GetDefault(int32_t i, const void** value) const {
  if (m_defaults == nullptr || i < 0 || i >= m_numMembers) return kDefaultNone;
  const int32_t entry = GetEntry(i);
  // A malformed entry (reported by the start-up check) gives no default.
  if (!IsEntryValid(i, entry)) return kDefaultNone;
  // For kDefaultNone and kDefaultZero *value keeps what the caller had in it, so look at the
  // returned entry first.
  if (entry >= 0 && value != nullptr) *value = static_cast<const uint8_t*>(m_defaults) + entry;
  return entry;
}

bool hkClass::CheckDefaults(std::string* reason) const {
  if (m_defaults == nullptr) return true;
  for (int32_t i = 0; i < m_numMembers; ++i) {
    const int32_t entry = GetEntry(i);
    if (IsEntryValid(i, entry)) continue;
    if (reason != nullptr) {
      *reason = std::string(m_name) + "." + m_members[i].GetName() +
                (entry < kDefaultZero ? " has the defaults entry " + std::to_string(entry)
                                      : " has its default at " + std::to_string(entry) + ", past the block of " +
                                            std::to_string(m_defaultsSize) + " bytes");
    }
    return false;
  }
  return true;
}
