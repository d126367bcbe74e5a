#pragma once
// hkbSymbolLinker: gives every name one project-wide index, in the order the
// names are first added (names compare exactly). A local object of the
// thread that links.

#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Havok/hkbSymbolIdMap.h"

class hkbSymbolLinker {
 public:
  // The map of the list's indices to global ones (a new object the caller
  // owns one reference of); names not seen before get the next indices.
  hkbSymbolIdMap* Link(const std::vector<std::string>& names);
  size_t GetNumNames() const { return m_names.size(); }
  const std::string& GetName(size_t index) const { return m_names[index]; }
  // The global index of a name, -1 when not linked.
  int32_t Find(const std::string& name) const;

 private:
  std::vector<std::string> m_names;
  std::unordered_map<std::string, int32_t> m_indices;
};
