#pragma once
// The value kinds of the GetZELTValue condition (0-17, "Weapon Is" to "Is
// Paralyzing Palm") and their data: the function's first parameter is a
// kind, its second a datum whose meaning the kind gives (a weapon, a list, a
// body part, an action, a weapon type, or nothing). The conditions ask here
// whether the datum is a form and how kinds and data read. Any thread.

#include <cstdint>

class QRNForm;

constexpr uint16_t kGetZeltValueFunction = 407;
constexpr uint32_t kZeltValueKindCount = 18;

// True for parameter index 1 when parameter 0 (the kind) is 0, 1, 2, 3, 9 or
// 10, whose data are forms; parameter 0 is never a form.
bool IsZeltValueFormParameter(uint32_t kind, uint32_t index);
// The kind's name; "UNKNOWN" for any other value.
const char* GetZeltValueName(uint32_t kind);
// A numeric datum's text: kind 5 the stored name of the actor value of that
// index (null past 163), kind 6 the action's name ("" past 11); "N/A" for every other kind.
const char* GetZeltValueDataName(uint32_t kind, uint32_t datum);
// List forms (type 91) all of whose entries are weapons (41) or NPCs (43);
// an empty list passes; false for null and any other form. Combo filters.
bool ListHoldsOnlyWeapons(QRNForm* form, void* userData);
bool ListHoldsOnlyNPCs(QRNForm* form, void* userData);
// Kind 10's lists: those holding only spells (22).
bool ListHoldsOnlySpells(QRNForm* form, void* userData);
