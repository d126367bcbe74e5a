#pragma once
// hkpPropertyList: the kit's properties of a world object (an entity or a
// phantom): values under 32-bit keys, each key at most once. Changed only
// under the write lock of the world the object is in (or outside any world).

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

class hkpPropertyList {
 public:
  // A key already present keeps its value (remove it first to change it).
  void addProperty(uint32_t key, uint64_t value) {
    if (!hasProperty(key)) m_properties.emplace_back(key, value);
  }
  void removeProperty(uint32_t key) {
    m_properties.erase(std::remove_if(m_properties.begin(), m_properties.end(),
                                      [key](const std::pair<uint32_t, uint64_t>& p) { return p.first == key; }),
                       m_properties.end());
  }
  bool hasProperty(uint32_t key) const {
    return std::any_of(m_properties.begin(), m_properties.end(),
                       [key](const std::pair<uint32_t, uint64_t>& p) { return p.first == key; });
  }
  // The value under key, 0 when there is none.
  uint64_t getProperty(uint32_t key) const {
    for (const auto& [k, value] : m_properties)
      if (k == key) return value;
    return 0;
  }
  uint32_t getNumProperties() const { return static_cast<uint32_t>(m_properties.size()); }

 private:
  std::vector<std::pair<uint32_t, uint64_t>> m_properties;
};
