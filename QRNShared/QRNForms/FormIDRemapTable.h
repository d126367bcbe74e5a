#pragma once
// FormIDRemapTable: the form IDs a version-control check-in gives new
// values, old ID to new ID. Forms whose data hold IDs rewrite them through
// it (their RemapFormIDs). No table exists while no check-in runs.

#include <cstdint>
#include <unordered_map>

class FormIDRemapTable {
 public:
  void Add(uint32_t from, uint32_t to) { m_ids[from] = to; }
  // Rewrites id when the table holds it; whether it did.
  bool Remap(uint32_t& id) const {
    const auto found = m_ids.find(id);
    if (found == m_ids.end()) return false;
    id = found->second;
    return true;
  }
  // Every old ID -> new ID pair.
  const std::unordered_map<uint32_t, uint32_t>& GetEntries() const { return m_ids; }
  bool IsEmpty() const { return m_ids.empty(); }
  // True the first time only: every form of a check-in is handed the table,
  // and the first one to pass it to the editor's script support (which
  // renumbers the whole table) marks it, so that the others do not again.
  bool TakeScriptHandOver() const {
    if (m_handedToScripts) return false;
    m_handedToScripts = true;
    return true;
  }
  // The old ID that became newID; false when none did.
  bool FindOld(uint32_t newID, uint32_t& oldID) const {
    for (const auto& entry : m_ids) {
      if (entry.second == newID) {
        oldID = entry.first;
        return true;
      }
    }
    return false;
  }

 private:
  std::unordered_map<uint32_t, uint32_t> m_ids;
  mutable bool m_handedToScripts = false;
};
