/*
 * Numbers names across lists through a hash map, with a vector as the way back from index to name.
 */
#include "Platform/Havok/hkbSymbolLinker.h"

hkbSymbolIdMap* hkbSymbolLinker::Link(const std::vector<std::string>& names) {
  auto* map = new hkbSymbolIdMap();
  map->m_globalIds.reserve(names.size());
  for (const std::string& name : names) {
    // emplace keeps an existing entry, so linking {a, b} and then {b, c} gives 0, 1 and then 1, 2.
    auto [found, added] = m_indices.emplace(name, int32_t(m_names.size()));
    if (added) m_names.push_back(name);
    map->m_globalIds.push_back(found->second);
  }
  return map;
}

int32_t hkbSymbolLinker::Find(const std::string& name) const {
  auto found = m_indices.find(name);
  return found != m_indices.end() ? found->second : -1;
}
