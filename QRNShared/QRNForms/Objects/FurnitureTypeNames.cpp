/*
 * Holds the two tables of furniture type names and looks a name up by value with one shared linear
 * search.
 */
#include "QRNShared/QRNForms/Objects/FurnitureTypeNames.h"

const FurnitureTypeName kFurnitureAnimTypes[kFurnitureAnimTypeCount] = {{1, "Sit"}, {2, "Lay"}, {4, "Lean"}};
// The entry point bits of a furniture marker's property word.
const FurnitureTypeName kFurnitureEntryTypes[kFurnitureEntryTypeCount] = {
    {0x10000, "Front"}, {0x20000, "Behind"}, {0x40000, "Right"}, {0x80000, "Left"}, {0x100000, "Up"}};

namespace {

const char* FindFurnitureTypeName(const FurnitureTypeName* names, uint32_t count, uint32_t type) {
  for (uint32_t i = 0; i < count; ++i) {
    // Compares the whole value, not single bits: 0x20000 gives "Behind", but 0x30000 (Front and
    // Behind together) matches no entry and ends in null.
    if (names[i].m_value == type) return names[i].m_name;
  }
  return nullptr;
}

}  // namespace

const char* GetFurnitureAnimTypeName(uint32_t type) {
  return FindFurnitureTypeName(kFurnitureAnimTypes, kFurnitureAnimTypeCount, type);
}

const char* GetFurnitureEntryTypeName(uint32_t type) {
  return FindFurnitureTypeName(kFurnitureEntryTypes, kFurnitureEntryTypeCount, type);
}
