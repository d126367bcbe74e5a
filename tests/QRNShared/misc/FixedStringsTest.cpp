// The node-name table's entries that the object forms name: the weapon
// attach nodes, the light attach node and the door sequences.

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/misc/FixedStrings.h"

TEST(FixedStrings, TheObjectFormsNodeNamesStandAtTheirIndices) {
  struct Case {
    uint32_t index;
    const char* text;
  };
  const Case cases[] = {
      {14, "Open"},         {15, "Close"},     {18, "武器"},        {19, "WeaponSword"}, {20, "WeaponDagger"},
      {21, "WeaponAxe"},    {22, "WeaponMace"}, {24, "WeaponBack"}, {25, "WeaponBow"},   {34, "AttachLight"},
  };
  for (const Case& row : cases) {
    ASSERT_NE(FixedStrings::GetSingleton().Get(row.index).c_str(), nullptr) << row.index;
    EXPECT_EQ(std::string(FixedStrings::GetSingleton().Get(row.index).c_str()), row.text) << row.index;
  }
}

// The entries the actor and attack code read, and one shared text for the
// root node's two entries.
TEST(FixedStrings, TheActorAndAttackEntriesStandAtTheirIndices) {
  struct Case {
    uint32_t index;
    const char* text;
  };
  const Case cases[] = {
      {0, "NPC Root [Root]"}, {2, "NPC Head [Head]"},    {46, "QXFaceGenNiNodeSkinned"}, {79, "NPC Root [Root]"},
      {101, "HitFrame"},      {109, "iLeftHandType"},    {110, "iRightHandType"},        {149, "preHitFrame"},
      {150, "weaponSwing"},   {151, "weaponLeftSwing"},  {152, "AttackWinStart"},        {153, "AttackWinEnd"},
  };
  const FixedStrings& strings = FixedStrings::GetSingleton();
  for (const Case& row : cases) {
    ASSERT_NE(strings.Get(row.index).c_str(), nullptr) << row.index;
    EXPECT_EQ(std::string(strings.Get(row.index).c_str()), row.text) << row.index;
  }
  EXPECT_EQ(strings.Get(0).c_str(), strings.Get(79).c_str());
}

// The clip data keeps only these events, tried in this order; the entries
// that stood before keep their indices.
TEST(FixedStrings, TheThirteenImportantEventNamesAreEntriesInTheClipDataOrder) {
  const char* const names[] = {"HitFrame",           "arrowRelease",        "preHitFrame",           "weaponSwing",
                               "weaponLeftSwing",    "AttackWinStart",      "AttackWinEnd",          "MLh_SpellFire_Event",
                               "MRh_SpellFire_Event", "Voice_SpellFire_Event", "PathTweenerStart",   "PathTweenerEnd",
                               "PickUp"};
  static_assert(FixedStrings::kImportantEventCount == 13);
  const FixedStrings& strings = FixedStrings::GetSingleton();
  for (uint32_t i = 0; i < FixedStrings::kImportantEventCount; ++i) {
    const QXFixedString& entry = strings.Get(FixedStrings::kImportantEvents[i]);
    ASSERT_NE(entry.c_str(), nullptr) << i;
    EXPECT_EQ(std::string(entry.c_str()), names[i]) << i;
    // Interned: the same text gives the entry's own string.
    EXPECT_EQ(QXFixedString(names[i]).c_str(), entry.c_str()) << i;
  }
  EXPECT_EQ(FixedStrings::kImportantEvents[0], 101u);
  EXPECT_EQ(FixedStrings::kImportantEvents[6], 153u);
}
