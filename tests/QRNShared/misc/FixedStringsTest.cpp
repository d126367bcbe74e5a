// The node-name table's entries that the object forms name: the weapon
// attach nodes, the light attach node and the door sequences.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Platform/Gamebryo/NiNode.h"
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

// All 184 entries hold text; only entries 0 and 79 share one string, every
// other pair differs; past the end is the empty string.
TEST(FixedStrings, EveryEntryHoldsItsOwnTextAndOnlyTheRootIsRepeated) {
  const FixedStrings& strings = FixedStrings::GetSingleton();
  std::set<const char*> seen;
  for (uint32_t i = 0; i < FixedStrings::kEntryCount; ++i) {
    const char* text = strings.Get(i).c_str();
    ASSERT_NE(text, nullptr) << i;
    EXPECT_NE(text[0], '\0') << i;
    EXPECT_EQ(seen.insert(text).second, i != 79) << i;
  }
  EXPECT_EQ(strings.Get(FixedStrings::kEntryCount).c_str(), strings.Get(1000).c_str());
  EXPECT_EQ(seen.count(strings.Get(FixedStrings::kEntryCount).c_str()), 0u);
}

// The entries at the ends of both halves, the three non-ASCII names byte for
// byte, and the event names at their own indices.
TEST(FixedStrings, TheTableEndsAndNonAsciiAndEventEntriesStandAtTheirIndices) {
  struct Case {
    uint32_t index;
    const char* text;
  };
  const Case cases[] = {
      {1, "NPC"},
      {10, "\xE5\xA3\xB0\xE9\x9F\xB3\xE6\xA0\x87\xE8\xAE\xB0"},
      {18, "\xE6\xAD\xA6\xE5\x99\xA8"},
      {81, "PerchFireNode"},
      {82, "GraphDeleting"},
      {154, "VelocityZ"},
      {155, "\xE9\x80\x9F\xE5\xBA\xA6"},
      {160, "LookAtOutOfRange"},
      {FixedStrings::kMLhSpellFireEvent, "MLh_SpellFire_Event"},
      {FixedStrings::kMRhSpellFireEvent, "MRh_SpellFire_Event"},
      {FixedStrings::kVoiceSpellFireEvent, "Voice_SpellFire_Event"},
      {FixedStrings::kArrowRelease, "arrowRelease"},
      {FixedStrings::kPickUp, "PickUp"},
      {FixedStrings::kPathTweenerStart, "PathTweenerStart"},
      {FixedStrings::kPathTweenerEnd, "PathTweenerEnd"},
  };
  const FixedStrings& strings = FixedStrings::GetSingleton();
  for (const Case& row : cases) {
    ASSERT_NE(strings.Get(row.index).c_str(), nullptr) << row.index;
    EXPECT_EQ(std::string(strings.Get(row.index).c_str()), row.text) << row.index;
  }
  const uint32_t moved[] = {FixedStrings::kMLhSpellFireEvent, FixedStrings::kMRhSpellFireEvent,
                            FixedStrings::kVoiceSpellFireEvent, FixedStrings::kArrowRelease, FixedStrings::kPickUp,
                            FixedStrings::kPathTweenerStart, FixedStrings::kPathTweenerEnd};
  const uint32_t expected[] = {128, 129, 130, 131, 181, 182, 183};
  for (size_t i = 0; i < std::size(moved); ++i) EXPECT_EQ(moved[i], expected[i]) << i;
}

// A look-up by a non-ASCII entry finds only the node of exactly that text.
TEST(FixedStrings, ANonAsciiEntryFindsOnlyTheNodeOfExactlyItsText) {
  NiNodePtr root = new NiNode();
  root->SetName("root");
  const char* const names[] = {"\xE6\xAD\xA6", "\xE6\xAD\xA6\xE5\x99\xA8 ", "\xCE\xE4\xC6\xF7",
                               "\xE6\xAD\xA6\xE5\x99\xA8"};
  NiNode* children[std::size(names)] = {};
  for (size_t i = 0; i < std::size(names); ++i) {
    children[i] = new NiNode();
    children[i]->SetName(names[i]);
    root->AttachChild(children[i]);
  }
  const FixedStrings& strings = FixedStrings::GetSingleton();
  EXPECT_EQ(strings.FindNode(root, FixedStrings::kWeapon), static_cast<NiAVObject*>(children[3]));
  EXPECT_EQ(strings.FindNode(root, 155), nullptr);
  EXPECT_EQ(strings.FindNode(nullptr, FixedStrings::kWeapon), nullptr);
}
