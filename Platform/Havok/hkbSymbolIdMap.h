#pragma once
// hkbSymbolIdMap: one list's local name indices mapped to project-wide ones.

#include <cstdint>
#include <vector>

#include "Platform/Havok/hkReferencedObject.h"

class hkbSymbolIdMap : public hkReferencedObject {
 public:
  // The global index of a local one, -1 outside the list.
  int32_t GetGlobal(int32_t local) const {
    return local >= 0 && size_t(local) < m_globalIds.size() ? m_globalIds[size_t(local)] : -1;
  }

  std::vector<int32_t> m_globalIds;
};
