/*
 * Pairs attack action ids with their names in one fixed table, which can be searched by id or
 * walked by index up to GetCount.
 */
#include "QRNShared/Animation/AttackActionTable.h"

#include <iterator>

namespace {

// The ids are not evenly spaced (86 is followed by 97), so look them up and do not compute them
// from the index.
constexpr AttackActionTable::Entry kAttackActions[] = {
    {26, "AttackLeft"},    {32, "AttackRight"},   {38, "Attack3"},       {44, "Attack4"},      {50, "Attack5"},
    {56, "Attack6"},       {62, "Attack7"},       {68, "Attack8"},       {74, "AttackLoop"},   {80, "AttackSpin"},
    {86, "AttackSpin2"},   {97, "PlaceMine"},     {103, "PlaceMine2"},   {109, "AttackThrow"}, {115, "AttackThrow2"},
    {121, "AttackThrow3"}, {127, "AttackThrow4"}, {133, "AttackThrow5"},
};

}  // namespace

const char* AttackActionTable::GetActionName(uint32_t id) {
  for (const Entry& entry : kAttackActions) {
    if (entry.m_id == id) return entry.m_name;
  }
  return nullptr;
}

uint32_t AttackActionTable::GetCount() { return uint32_t(std::size(kAttackActions)); }

// An index past the end gives the last entry: with 18 entries, index 18 yields "AttackThrow5".
const AttackActionTable::Entry& AttackActionTable::GetEntry(uint32_t index) {
  return kAttackActions[index < GetCount() ? index : GetCount() - 1];
}
