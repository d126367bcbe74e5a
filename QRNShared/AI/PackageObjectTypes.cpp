/*
 * Turns an object type index into its display text through a fixed table in which the position is
 * the index.
 */
#include "QRNShared/AI/PackageObjectTypes.h"

namespace {
// Entry 9 (flora) is cut short in the table we follow; its name is ours.
const char* const kNames[kPackageObjectTypeCount] = {
    " NONE",          "Activators",     "护甲",           "Books",
    "Containers",     "Doors",          "Ingredients",    "Lights",
    "Miscellaneous",  "Flora",          "家具",           "Weapons: Any",
    "弹药",           "Keys",           "Alchemy",        "Food",
    " All: Combat Wearable", " All: Wearable", "Weapons: NONE", "Weapons: Melee",
    "Weapons: Ranged", "Spells: Any",   "Spells: Range Target", "Spells: Range Touch",
    "Spells: Range Self", "Actors: Any", "Furniture: Beds", "Furniture: Chairs",
    "Shouts"};
}  // namespace

// The index is signed and can come straight from a loaded record, so both ends are tested: -1 and
// 29 both give "INVALID".
const char* GetPackageObjectTypeName(int32_t index) {
  return index >= 0 && index < kPackageObjectTypeCount ? kNames[index] : "INVALID";
}
