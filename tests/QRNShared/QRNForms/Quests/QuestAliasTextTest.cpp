// The texts of a quest's alias list: the shared columns, each kind's own
// columns and the fill texts of every fill type; and what an alias keeps of
// the forms it names (shouts in its spell list, a deleted voice types form).

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Gameplay/QRNGlobal.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTLocAlias.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"

namespace {

constexpr uint32_t kScriptEvent = 0x54504353u;  // SCPT
constexpr uint32_t kRef1 = 0x3152u;              // R1
constexpr uint32_t kLoc1 = 0x314Cu;              // L1

std::string Text(const VLTBaseAlias& alias, const QRNQuest& quest, uint32_t column, size_t size = 260) {
  std::string buffer(size, '\x7F');
  alias.GetListViewItemText(&quest, column, buffer.data(), size);
  return buffer.c_str();
}

std::string Fill(const VLTBaseAlias& alias, const QRNQuest& quest) {
  char buffer[260] = {};
  alias.GetFillText(&quest, buffer, sizeof buffer);
  return buffer;
}

}  // namespace

TEST(QuestAliasText, ColumnsOfBothKinds) {
  QRNQuest quest;
  auto* hero = new VLTRefAlias(&quest, 0);
  hero->SetName("Hero");
  hero->SetFlags(0x1 | 0x2 | 0x40 | 0x4 | 0x100 | 0x800 | 0x8 | 0x10 | 0x1000);
  quest.AddAlias(hero);
  auto* place = new VLTLocAlias(&quest, 12);
  place->SetFlags(0x8 | 0x200);
  quest.AddAlias(place);
  const struct {
    const VLTBaseAlias* alias;
    uint32_t column;
    const char* text;
  } cases[] = {
      {hero, 0, "Hero"}, {hero, 1, "0"}, {hero, 2, "Y"}, {hero, 3, "Ref"}, {hero, 5, "ROEQDF"},
      {hero, 6, "Reuse, Dead, Destroyed"}, {hero, 7, ""}, {hero, 8, "-NONE-"}, {hero, 11, "-NONE-"},
      {hero, 12, "-NONE-"}, {hero, 13, "N/A"}, {place, 0, ""}, {place, 1, "12"}, {place, 2, "N"}, {place, 3, "Loc"},
      {place, 5, ""}, {place, 6, "Reuse, Reserved"}, {place, 7, "N/A"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Text(*c.alias, quest, c.column), c.text) << c.alias->GetAliasID() << " column " << c.column;
  }
}

TEST(QuestAliasText, FormListsStopWithDotsWhenTheyDoNotFit) {
  QRNQuest quest;
  QRNGlobal first, second;
  first.SetEditorID("FirstFaction");
  second.SetEditorID("SecondFaction");
  VLTRefAlias alias(&quest, 0);
  alias.GetFactions().push_back(AliasFormSlot{&first, 0});
  alias.GetFactions().push_back(AliasFormSlot{&second, 0});
  EXPECT_EQ(Text(alias, quest, 10), "FirstFaction, SecondFaction");
  EXPECT_EQ(Text(alias, quest, 10, 24), "FirstFaction, ...");
  EXPECT_EQ(Text(alias, quest, 10, 6), "...");
}

TEST(QuestAliasText, FillTextsOfEveryFillType) {
  QRNQuest quest;
  quest.SetEditorID("MQ10");
  QRNQuest other;
  other.SetEditorID("MQ11");
  auto* elsewhere = new VLTRefAlias(&other, 3);
  elsewhere->SetName("Far");
  other.AddAlias(elsewhere);
  QRNNPC npc;
  npc.SetEditorID("Smith");
  QRNGlobal keyword;
  keyword.SetEditorID("HomeKW");

  auto* hero = new VLTRefAlias(&quest, 0);
  hero->SetName("Hero");
  quest.AddAlias(hero);
  auto* home = new VLTLocAlias(&quest, 1);
  home->SetName("Home");
  quest.AddAlias(home);

  hero->SetFillType(VLTRefAlias::kFindMatching);
  EXPECT_EQ(Fill(*hero, quest), "条件");
  hero->SetFillType(VLTRefAlias::kForced);
  EXPECT_EQ(Fill(*hero, quest), "Forced: NONE");
  hero->SetFillType(VLTRefAlias::kFromLocAlias);
  hero->SetFillAliasID(1);
  EXPECT_EQ(Fill(*hero, quest), "Loc Alias: NONE");
  hero->GetRefType().SetForm(&keyword);
  EXPECT_EQ(Fill(*hero, quest), "Home's RefType: HomeKW");
  hero->SetFillType(VLTRefAlias::kFromEvent);
  hero->SetEventID(kScriptEvent);
  hero->SetEventMemberID(kRef1);
  EXPECT_EQ(Fill(*hero, quest), "Event: Script Event Data: Ref 1");
  hero->SetEventMemberID(0x3951u);  // Q9
  EXPECT_EQ(Fill(*hero, quest), "Event: Script Event Data: INVALID");
  hero->SetEventID(0xFFFFFFFFu);
  EXPECT_EQ(Fill(*hero, quest), "Event: NONE");
  hero->SetFillType(VLTRefAlias::kCreateObject);
  hero->GetCreatedObject().SetForm(&npc);
  hero->SetCreateAtWord(0x80000001u);
  EXPECT_EQ(Fill(*hero, quest), "Created 'Smith' in Home");
  hero->SetCreateAtWord(1);
  EXPECT_EQ(Fill(*hero, quest), "Created 'Smith' at Home");
  hero->SetCreateAtWord(0xFFFFFFFFu);
  EXPECT_EQ(Fill(*hero, quest), "Created: NONE");
  hero->SetFillType(VLTRefAlias::kFromExternalAlias);
  hero->GetExternalQuest().SetForm(&other);
  hero->SetExternalAliasID(3);
  EXPECT_EQ(Fill(*hero, quest), "Match Far in MQ11");
  hero->SetExternalAliasID(4);
  EXPECT_EQ(Fill(*hero, quest), "External Alias: NONE");
  hero->SetFillType(VLTRefAlias::kUniqueActor);
  EXPECT_EQ(Fill(*hero, quest), "UniqueActor: NONE");
  hero->GetUniqueActor().SetForm(&npc);
  EXPECT_EQ(Fill(*hero, quest), "UniqueActor 'Smith'");
  hero->SetFillType(VLTRefAlias::kLinkedRefChild);
  hero->SetFillAliasID(1);
  EXPECT_EQ(Fill(*hero, quest), "Near: Home Type: Linked Child");
  hero->SetFillAliasID(7);
  EXPECT_EQ(Fill(*hero, quest), "Near: NONE");

  home->SetFillType(VLTLocAlias::kFindMatching);
  EXPECT_EQ(Fill(*home, quest), "条件");
  home->SetFillType(VLTLocAlias::kForced);
  EXPECT_EQ(Fill(*home, quest), "Forced: NONE");
  home->GetForcedLocation().SetForm(&keyword);
  EXPECT_EQ(Fill(*home, quest), "Forced: HomeKW (00000000)");
  home->SetFillType(VLTLocAlias::kFromRefAlias);
  home->SetRefAliasID(5);
  EXPECT_EQ(Fill(*home, quest), "Ref Alias Loc: NONE");
  home->SetRefAliasID(0);
  EXPECT_EQ(Fill(*home, quest), "Hero's current Loc");
  home->GetKeyword().SetForm(&keyword);
  EXPECT_EQ(Fill(*home, quest), "Hero's HomeKW Loc");
  home->SetFillType(VLTLocAlias::kFromEvent);
  home->SetEventID(kScriptEvent);
  home->SetEventMemberID(kLoc1);
  EXPECT_EQ(Fill(*home, quest), "Event: Script Event Data: Location");
  home->SetFillType(VLTLocAlias::kFromExternalAlias);
  home->GetExternalQuest().SetForm(&other);
  home->SetExternalAliasID(3);
  EXPECT_EQ(Fill(*home, quest), "Match Far in MQ11");
  // The list's fill column is the fill text.
  EXPECT_EQ(Text(*home, quest, 4), "Match Far in MQ11");
}

TEST(QuestAliasText, ShoutsStayInTheSpellListAndADeletedVoiceTypesFormGoes) {
  QRNQuest quest;
  QRNGlobal shout;
  shout.SetFormType(kFormTypeSHOU);
  QRNGlobal voices;
  VLTRefAlias alias(&quest, 0);
  alias.GetVoiceTypes().SetForm(&voices);
  alias.GetSpells().push_back(AliasFormSlot{&shout, 0});
  alias.InitItem(&quest);
  EXPECT_EQ(alias.GetSpells().size(), 1u);
  alias.RemoveFormReferences(&voices);
  EXPECT_EQ(alias.GetVoiceTypes().m_form, nullptr);
}
