#pragma once
// MovementSaveTypeTable: the names of the agent or arbiter types by their
// 8-bit save type, in a fixed room of `capacity` entries. Filled once from
// start-up; read from any thread after.

#include <array>
#include <cstddef>
#include <cstdint>

#include "QXCore/QXAssert.h"
#include "QXSystem/QXFixedString.h"

template <size_t capacity>
class MovementSaveTypeTable {
 public:
  // Whether the save type was already present; the name is stored (and
  // replaces an earlier one) unless the room is full, which is reported.
  bool Insert(int8_t saveType, const QXFixedString& name) {
    for (size_t i = 0; i < m_count; ++i) {
      if (m_entries[i].saveType == saveType) {
        m_entries[i].name = name;
        return true;
      }
    }
    if (m_count == capacity) {
      QX_REPORT("FixedSizeScatterTableAllocator: Not enough static memory for map");
      return false;
    }
    m_entries[m_count++] = Entry{saveType, name};
    return false;
  }
  bool Contains(int8_t saveType) const { return Find(saveType) != nullptr; }
  // The name of saveType, an empty string when none is registered.
  QXFixedString GetName(int8_t saveType) const {
    const Entry* entry = Find(saveType);
    return entry != nullptr ? entry->name : QXFixedString();
  }
  // Removes a save type (tests put the table back with it).
  bool Remove(int8_t saveType) {
    for (size_t i = 0; i < m_count; ++i) {
      if (m_entries[i].saveType == saveType) {
        m_entries[i] = m_entries[--m_count];
        m_entries[m_count] = Entry{};
        return true;
      }
    }
    return false;
  }
  size_t GetCount() const { return m_count; }

 private:
  struct Entry {
    int8_t saveType = 0;
    QXFixedString name;
  };
  const Entry* Find(int8_t saveType) const {
    for (size_t i = 0; i < m_count; ++i) {
      if (m_entries[i].saveType == saveType) return &m_entries[i];
    }
    return nullptr;
  }
  std::array<Entry, capacity> m_entries{};
  size_t m_count = 0;
};
