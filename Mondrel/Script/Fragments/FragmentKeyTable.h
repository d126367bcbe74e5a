#pragma once
// MRScript::FragmentKeyTable: the fragment tables of the fragment data (a
// perk's entry points, a scene's actions and phases, a quest's stages and
// log entries and alias types, a source file's functions). Entries keep
// their insertion order, so a form loaded from a data file writes its entries
// back in file order; a key set again keeps its place. Equal compares keys.

#include <functional>
#include <utility>
#include <vector>

namespace MRScript {

template <class Key, class Value, class Equal = std::equal_to<Key>>
class FragmentKeyTable {
 public:
  using Entry = std::pair<Key, Value>;

  // Sets key's value (appended when new).
  void Set(const Key& key, const Value& value) {
    if (Value* found = Find(key)) {
      *found = value;
    } else {
      m_entries.emplace_back(key, value);
    }
  }
  Value* Find(const Key& key) {
    for (Entry& entry : m_entries) {
      if (Equal()(entry.first, key)) return &entry.second;
    }
    return nullptr;
  }
  const Value* Find(const Key& key) const { return const_cast<FragmentKeyTable*>(this)->Find(key); }
  bool Remove(const Key& key) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
      if (Equal()(it->first, key)) {
        m_entries.erase(it);
        return true;
      }
    }
    return false;
  }
  void Clear() { m_entries.clear(); }
  size_t GetCount() const { return m_entries.size(); }
  bool IsEmpty() const { return m_entries.empty(); }
  typename std::vector<Entry>::const_iterator begin() const { return m_entries.begin(); }
  typename std::vector<Entry>::const_iterator end() const { return m_entries.end(); }

 private:
  std::vector<Entry> m_entries;
};

}  // namespace MRScript
