#pragma once
// hkClassEnum: the reflection record of an enumeration a class declares or
// a member refers to: its name and its items in declared order.

#include <cstdint>
#include <cstring>

struct hkClassEnumItem {
  int32_t m_value;
  const char* m_name;
};

class hkClassEnum {
 public:
  constexpr hkClassEnum(const char* name, const hkClassEnumItem* items, int32_t numItems)
      : m_name(name), m_items(items), m_numItems(numItems) {}

  const char* GetName() const { return m_name; }
  int32_t GetNumItems() const { return m_numItems; }
  const hkClassEnumItem& GetItem(int32_t i) const { return m_items[i]; }
  // The item's name of a value, null when no item has it.
  const char* GetNameOfValue(int32_t value) const {
    for (int32_t i = 0; i < m_numItems; ++i)
      if (m_items[i].m_value == value) return m_items[i].m_name;
    return nullptr;
  }

 private:
  const char* m_name;
  const hkClassEnumItem* m_items;
  int32_t m_numItems;
};
