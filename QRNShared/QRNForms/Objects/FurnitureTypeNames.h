#pragma once
// The furniture animation types (1 "Sit", 2 "Lay", 4 "Lean") and entry
// types (the entry point bits 0x10000 "Front" to 0x100000 "Up" of a marker)
// by name, as the furniture conditions list and show them. Any thread.

#include <cstdint>

struct FurnitureTypeName {
  uint32_t m_value;
  const char* m_name;
};

constexpr uint32_t kFurnitureAnimTypeCount = 3;
constexpr uint32_t kFurnitureEntryTypeCount = 5;
// The types in list order.
extern const FurnitureTypeName kFurnitureAnimTypes[kFurnitureAnimTypeCount];
extern const FurnitureTypeName kFurnitureEntryTypes[kFurnitureEntryTypeCount];
// A type's name; null for any other value.
const char* GetFurnitureAnimTypeName(uint32_t type);
const char* GetFurnitureEntryTypeName(uint32_t type);
