/*
 * Looks up an action's name in a fixed table whose order is the index, so 6 gives "Crouch".
 */
#include "QRNShared/misc/ActionNames.h"

namespace {
// A count larger than the list would leave null entries at its end.
constexpr const char* kActionNames[kActionNameCount] = {
    "Unarmed Attack", "One Hand Melee Attack", "Two Hand Melee Attack", "Magic Attack", "Ranged Attack",
    "Reload",         "Crouch",                "Stand",                 "Switch Weapon", "Toggle Weapon Drawn",
    "Heal",           "Player Death",          "None",                  "GooStart",      "GooEnd",
    "DisintegrateStart", "DisintegrateEnd",
};
}  // namespace

const char* GetActionName(uint32_t index) { return index < kActionNameCount ? kActionNames[index] : ""; }
