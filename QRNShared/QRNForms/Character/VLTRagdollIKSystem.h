#pragma once
// VLTRagdollIKSystem: one of a ragdoll's three IK systems (foot, look,
// grab): the enabled flag, one display name per entry and the entries. The
// foot system also carries seven values (five gains the dialog shows, two
// more). Only the flag and the entry count reach the record; the entries,
// names and values last while the editor runs.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

template <class Entry>
class VLTRagdollIKSystem {
 public:
  static constexpr uint32_t kFootValueCount = 7;
  static constexpr uint32_t kOnGroundGain = 4;
  static constexpr uint32_t kMaxNameLength = 19;

  bool IsDifferent(const VLTRagdollIKSystem& other) const {
    return m_enabled != other.m_enabled || std::memcmp(m_values, other.m_values, sizeof m_values) != 0 ||
           m_entries != other.m_entries || m_names != other.m_names;
  }
  void CopyFrom(const VLTRagdollIKSystem& other) {
    m_enabled = other.m_enabled;
    std::memcpy(m_values, other.m_values, sizeof m_values);
    m_entries = other.m_entries;
    m_names = other.m_names;
  }
  void Add(const Entry& entry, const char* name) { Insert(uint32_t(m_entries.size()), entry, name); }
  void Insert(uint32_t position, const Entry& entry, const char* name) {
    if (position > m_entries.size()) position = uint32_t(m_entries.size());
    m_entries.insert(m_entries.begin() + position, entry);
    m_names.insert(m_names.begin() + position, name != nullptr ? name : "");
  }
  void RemoveAt(uint32_t position) {
    if (position >= m_entries.size()) return;
    m_entries.erase(m_entries.begin() + position);
    m_names.erase(m_names.begin() + position);
  }
  // count default entries with empty names (a record gives only the count).
  void Resize(uint32_t count) {
    m_entries.assign(count, Entry());
    m_names.assign(count, std::string());
  }
  void Clear() {
    m_entries.clear();
    m_names.clear();
  }
  uint32_t GetCount() const { return uint32_t(m_entries.size()); }

  uint8_t m_enabled = 0;
  float m_values[kFootValueCount] = {};
  std::vector<std::string> m_names;
  std::vector<Entry> m_entries;
};
