/*
 * Turns a condition's kind and datum into display text, tells whether the datum is a form, and
 * filters lists by the type of their entries. Kind numbers index kZeltValueNames, so a new kind
 * needs its name, the count and, if its datum is a form, the test in IsZeltValueFormParameter
 * changed together.
 */
#include "QRNShared/QRNForms/Gameplay/ZeltValues.h"

#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/QRNForms/Gameplay/VLTListForm.h"
#include "QRNShared/misc/ActionNames.h"

namespace {

// The position is the kind number; too few initialisers would still compile and leave null names
// at the end.
const char* const kZeltValueNames[kZeltValueKindCount] = {
    "Weapon Is",     "Weapon In List",      "Target Is",      "Target In List", "Target Distance",
    "Targeted Part", "Zelt Action",         "Is Success",     "Is Critical",    "Crit Effect Is",
    "Crit Effect In List", "Is Fatal",      "Explode Part",   "Dismember Part", "Cripple Part",
    "Weapon Type Is", "Is Stranger",        "Is Paralyzing Palm"};

constexpr uint32_t kZeltTargetedPart = 5;
constexpr uint32_t kZeltAction = 6;
constexpr uint32_t kZeltListedActions = 12;

}  // namespace

bool IsZeltValueFormParameter(uint32_t kind, uint32_t index) {
  if (index != 1) return false;
  return kind <= 3 || kind == 9 || kind == 10;
}

const char* GetZeltValueName(uint32_t kind) { return kind < kZeltValueKindCount ? kZeltValueNames[kind] : "UNKNOWN"; }

const char* GetZeltValueDataName(uint32_t kind, uint32_t datum) {
  if (kind == kZeltTargetedPart) return GetActorValueStoredName(datum);
  // The bound is tested first, so 12 and above never reach GetActionName.
  if (kind == kZeltAction) return datum < kZeltListedActions ? GetActionName(datum) : "";
  return "N/A";
}

bool ListHoldsOnlyWeapons(QRNForm* form, void*) { return IsListOfType(form, 41); }
bool ListHoldsOnlyNPCs(QRNForm* form, void*) { return IsListOfType(form, 43); }
bool ListHoldsOnlySpells(QRNForm* form, void*) { return IsListOfType(form, 22); }
