// The texts of a quest's alias list: the shared columns, each kind's own
// columns and the fill texts of every fill type; what an alias keeps of the
// forms it names (shouts in its spell list, a deleted voice types form); and
// the fills its initialisation reports and clears; the order of dependent aliases.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Gameplay/QRNGlobal.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTLocAlias.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {

// The codes are read low byte first: 0x54504353 is 'S', 'C', 'P', 'T'.
constexpr uint32_t kScriptEvent = 0x54504353u;  // SCPT
constexpr uint32_t kRef1 = 0x3152u;              // R1
constexpr uint32_t kLoc1 = 0x314Cu;              // L1

// The buffer starts out full of 0x7F, so a text that is not ended properly shows up as extra
// characters instead of passing by luck on zeroed memory. A smaller size lets a test see how a
// long text is cut.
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

// Sets many flags on a reference alias and two on a location alias, then compares single columns
// of both.
TEST(QuestAliasText, ColumnsOfBothKinds) {
  QRNQuest quest;
  auto* hero = new VLTRefAlias(&quest, 0);
  hero->SetName("Hero");
  // The flags come out as letters in column 5 and as words in column 6. 0x8 is the one flag that
  // both aliases have, and "Reuse" the one word they share; the location's other flag, 0x200,
  // gives "Reserved".
  hero->SetFlags(0x1 | 0x2 | 0x40 | 0x4 | 0x100 | 0x800 | 0x8 | 0x10 | 0x1000);
  quest.AddAlias(hero);
  auto* place = new VLTLocAlias(&quest, 12);
  place->SetFlags(0x8 | 0x200);
  quest.AddAlias(place);
  // "N/A" marks a column that does not belong to the alias's kind, such as 7 for a location and 13
  // for a reference. "-NONE-" marks one that does belong but has nothing to show.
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

// Names are added whole or not at all, and dots stand for the rest.
TEST(QuestAliasText, FormListsStopWithDotsWhenTheyDoNotFit) {
  QRNQuest quest;
  QRNGlobal first, second;
  first.SetEditorID("FirstFaction");
  second.SetEditorID("SecondFaction");
  VLTRefAlias alias(&quest, 0);
  alias.GetFactions().push_back(AliasFormSlot{&first, 0});
  alias.GetFactions().push_back(AliasFormSlot{&second, 0});
  // The full text takes 27 characters, well within the default buffer of 260.
  EXPECT_EQ(Text(alias, quest, 10), "FirstFaction, SecondFaction");
  // The second name does not fit into 24 bytes, but "FirstFaction, ..." needs just 17 characters
  // and the closing zero.
  EXPECT_EQ(Text(alias, quest, 10, 24), "FirstFaction, ...");
  // Not even the first name fits into 6 bytes, so the dots stand alone.
  EXPECT_EQ(Text(alias, quest, 10, 6), "...");
}

// One reference alias and one location alias are switched through their fill types. Data set for
// an earlier type stays on the alias, so the order of the steps matters: keep it when adding a
// step.
TEST(QuestAliasText, FillTextsOfEveryFillType) {
  QRNQuest quest;
  quest.SetEditorID("MQ10");
  QRNQuest other;
  other.SetEditorID("MQ11");
  // The target of the external fills: alias 3 of the other quest, named Far.
  auto* elsewhere = new VLTRefAlias(&other, 3);
  elsewhere->SetName("Far");
  other.AddAlias(elsewhere);
  QRNNPC npc;
  npc.SetEditorID("Smith");
  // A global serves as the ref type, location and keyword below, because the texts need just its
  // editor ID and form ID.
  QRNGlobal keyword;
  keyword.SetEditorID("HomeKW");

  auto* hero = new VLTRefAlias(&quest, 0);
  hero->SetName("Hero");
  quest.AddAlias(hero);
  auto* home = new VLTLocAlias(&quest, 1);
  home->SetName("Home");
  quest.AddAlias(home);

  hero->SetFillType(VLTRefAlias::kFindMatching);
  // The search has a fixed text that does not depend on the conditions. The comparison is by
  // bytes, so this literal must have the same encoding as the text the alias writes.
  EXPECT_EQ(Fill(*hero, quest), "条件");
  hero->SetFillType(VLTRefAlias::kForced);
  EXPECT_EQ(Fill(*hero, quest), "Forced: NONE");
  hero->SetFillType(VLTRefAlias::kFromLocAlias);
  hero->SetFillAliasID(1);
  // Alias 1 exists, but without a ref type the fill is incomplete and shows as NONE.
  EXPECT_EQ(Fill(*hero, quest), "Loc Alias: NONE");
  hero->GetRefType().SetForm(&keyword);
  EXPECT_EQ(Fill(*hero, quest), "Home's RefType: HomeKW");
  hero->SetFillType(VLTRefAlias::kFromEvent);
  hero->SetEventID(kScriptEvent);
  hero->SetEventMemberID(kRef1);
  EXPECT_EQ(Fill(*hero, quest), "Event: Script Event Data: Ref 1");
  // The event is known but has no such member, so just the data part reads INVALID. An unknown
  // event, as set next, replaces the whole text with NONE.
  hero->SetEventMemberID(0x3951u);  // Q9
  EXPECT_EQ(Fill(*hero, quest), "Event: Script Event Data: INVALID");
  hero->SetEventID(0xFFFFFFFFu);
  EXPECT_EQ(Fill(*hero, quest), "Event: NONE");
  hero->SetFillType(VLTRefAlias::kCreateObject);
  hero->GetCreatedObject().SetForm(&npc);
  // The top bit chooses "in" over "at" and the rest is the alias ID: 0x80000001 is in alias 1, and
  // plain 1 is at alias 1.
  hero->SetCreateAtWord(0x80000001u);
  EXPECT_EQ(Fill(*hero, quest), "Created 'Smith' in Home");
  hero->SetCreateAtWord(1);
  EXPECT_EQ(Fill(*hero, quest), "Created 'Smith' at Home");
  // All bits set means no alias at all. The top bit is set here too, so this value has to be told
  // apart from "in an alias" first.
  hero->SetCreateAtWord(0xFFFFFFFFu);
  EXPECT_EQ(Fill(*hero, quest), "Created: NONE");
  hero->SetFillType(VLTRefAlias::kFromExternalAlias);
  hero->GetExternalQuest().SetForm(&other);
  hero->SetExternalAliasID(3);
  EXPECT_EQ(Fill(*hero, quest), "Match Far in MQ11");
  // The other quest has no alias 4, so the text is NONE although the quest itself is set.
  hero->SetExternalAliasID(4);
  EXPECT_EQ(Fill(*hero, quest), "External Alias: NONE");
  hero->SetFillType(VLTRefAlias::kUniqueActor);
  EXPECT_EQ(Fill(*hero, quest), "UniqueActor: NONE");
  hero->GetUniqueActor().SetForm(&npc);
  EXPECT_EQ(Fill(*hero, quest), "UniqueActor 'Smith'");
  hero->SetFillType(VLTRefAlias::kLinkedRefChild);
  hero->SetFillAliasID(1);
  EXPECT_EQ(Fill(*hero, quest), "Near: Home Type: Linked Child");
  // The quest has no alias 7, which reads the same as having no alias to search near.
  hero->SetFillAliasID(7);
  EXPECT_EQ(Fill(*hero, quest), "Near: NONE");

  home->SetFillType(VLTLocAlias::kFindMatching);
  EXPECT_EQ(Fill(*home, quest), "条件");
  home->SetFillType(VLTLocAlias::kForced);
  EXPECT_EQ(Fill(*home, quest), "Forced: NONE");
  home->GetForcedLocation().SetForm(&keyword);
  // The ID is zero because the global was never given one.
  EXPECT_EQ(Fill(*home, quest), "Forced: HomeKW (00000000)");
  home->SetFillType(VLTLocAlias::kFromRefAlias);
  // A missing alias gives NONE; alias 0 is Hero. Without a keyword the text speaks of the current
  // location, and with one the keyword takes that place.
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
  // A global is turned into a shout by its form type alone.
  shout.SetFormType(kFormTypeSHOU);
  QRNGlobal voices;
  VLTRefAlias alias(&quest, 0);
  alias.GetVoiceTypes().SetForm(&voices);
  alias.GetSpells().push_back(AliasFormSlot{&shout, 0});
  alias.InitItem(&quest);
  // Initialisation must not filter the shout out of the list.
  EXPECT_EQ(alias.GetSpells().size(), 1u);
  // The alias holds a bare pointer to the form, so it has to drop it when the form is deleted.
  alias.RemoveFormReferences(&voices);
  EXPECT_EQ(alias.GetVoiceTypes().m_form, nullptr);
}

// Each case gives an alias one fill that cannot work, runs the initialisation, and checks both the
// warning and what is left on the alias afterwards. The alias has ID 5 and is not added to the
// quest, which has no aliases of its own.
TEST(QuestAliasInit, EachFillThatCannotWorkIsReportedAndCleared) {
  QRNQuest quest;
  quest.SetEditorID("MQ12");
  quest.SetScopeEvent(0x54504353u);  // SCPT
  QRNGlobal notBound;
  notBound.SetEditorID("NotBound");
  QRNObjectACTI activator;
  activator.SetEditorID("Lever");
  QRNNPC commoner;
  commoner.SetEditorID("Commoner");
  const struct {
    const char* name;
    std::function<void(VLTRefAlias&)> setUp;
    const char* warning;
    // Tells whether the bad data is gone. An object or actor is emptied, a wrong event turns the
    // fill into forced, and a bad alias ID becomes -1.
    std::function<bool(VLTRefAlias&)> after;
  } cases[] = {
      {"a created object that is no bound object",
       [&](VLTRefAlias& a) {
         a.SetFillType(VLTRefAlias::kCreateObject);
         a.GetCreatedObject().SetForm(&notBound);
         a.SetCreateAtWord(0);
       },
       "Created object 'NotBound' (00000000) is an invalid type. Ref cannot be created.",
       [](VLTRefAlias& a) { return a.GetCreatedObject().m_form == nullptr; }},
      {"an object created in an inventory that no container holds",
       [&](VLTRefAlias& a) {
         a.SetFillType(VLTRefAlias::kCreateObject);
         // An activator can be created in the world but not in a container, so it is the place
         // given below that makes it invalid.
         a.GetCreatedObject().SetForm(&activator);
         a.SetCreateAtWord(VLTRefAlias::kCreateInInventory);
       },
       "Created object 'Lever' (00000000) is an invalid type to be created in a container. Ref cannot be created.",
       [](VLTRefAlias& a) { return a.GetCreatedObject().m_form == nullptr; }},
      {"a unique actor that is not unique",
       [&](VLTRefAlias& a) {
         a.SetFillType(VLTRefAlias::kUniqueActor);
         // The NPC was never marked as unique.
         a.GetUniqueActor().SetForm(&commoner);
       },
       "Actor 'Commoner' (00000000) in unique actor fill type is not unique.",
       [](VLTRefAlias& a) { return a.GetUniqueActor().m_form == nullptr; }},
      {"an event other than the quest's",
       [](VLTRefAlias& a) {
         a.SetFillType(VLTRefAlias::kFromEvent);
         a.SetEventID(0x4C4C494Bu);  // KILL
         // The alias ends up forced to nothing, which the last case shows to be a warning of its
         // own for an alias that is not optional.
         a.SetFlags(VLTBaseAlias::kFlagOptional);
       },
       "Alias 5 event ID does not match owner quest's event.",
       [](VLTRefAlias& a) { return a.GetFillType() == VLTRefAlias::kForced; }},
      {"a force-into alias the quest does not have",
       [](VLTRefAlias& a) {
         a.SetFillType(VLTRefAlias::kFindMatching);
         // The quest has no alias 9, so the ID is reset to -1, which stands for none.
         a.SetForcedIntoAliasID(9);
       },
       "Invalid ref alias ID 9 for force into alias. Data will be cleared.",
       [](VLTRefAlias& a) { return a.GetForcedIntoAliasID() == -1; }},
      {"forced to nothing and not optional", [](VLTRefAlias& a) { a.SetFillType(VLTRefAlias::kForced); },
       "Alias 5 is non-optional and Forced to NONE. This quest cannot start.",
       [](VLTRefAlias& a) { return a.GetFillType() == VLTRefAlias::kForced; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case, so the count of 1 cannot include a warning from the case
    // before.
    ReportCapture capture;
    VLTRefAlias alias(&quest, 5);
    c.setUp(alias);
    alias.InitItem(&quest);
    EXPECT_EQ(capture.Count(c.warning, int(WarningCategory::Quests)), 1);
    EXPECT_TRUE(c.after(alias));
  }
}

// Builds small quests and checks their aliases in list order: an alias may use another one only if
// that one comes earlier and is not created by its own fill.
TEST(QuestAliasInit, AnAliasMayDependOnlyOnAliasesFilledBeforeItAndNotCreated) {
  // Makes a location alias found from a reference alias; -1 names none, so it depends on nothing.
  // It is built without a quest and joins one through AddAlias.
  auto location = [](int32_t id, const char* name, int32_t refAlias) {
    auto* alias = new VLTLocAlias(nullptr, id);
    alias->SetName(name);
    alias->SetFillType(VLTLocAlias::kFromRefAlias);
    alias->SetRefAliasID(refAlias);
    return alias;
  };
  // The meaning of word depends on the fill: the source alias for kFromLocAlias, the place for
  // kCreateObject, and nothing for the rest. A conditionAlias of -2 adds no condition.
  auto reference = [](int32_t id, const char* name, uint16_t fill, uint32_t word, int32_t conditionAlias = -2) {
    auto* alias = new VLTRefAlias(nullptr, id);
    alias->SetName(name);
    alias->SetFillType(fill);
    if (fill == VLTRefAlias::kFromLocAlias) alias->SetFillAliasID(int32_t(word));
    if (fill == VLTRefAlias::kCreateObject) alias->SetCreateAtWord(word);
    if (conditionAlias != -2) {
      QRNConditionItem item;
      // The condition is tested on an alias of the quest, and the third value carries that alias's
      // ID. This makes the alias depend on it without any fill data naming it.
      item.m_runOn = QRNConditionItem::kRunOnQuestAlias;
      item.m_thirdValue = conditionAlias;
      alias->GetConditions()->AppendItem(item);
    }
    return alias;
  };
  const struct {
    const char* name;
    std::function<void(QRNQuest&)> build;
    const char* error;
  } cases[] = {
      {"a location alias before the reference alias found from it",
       [&](QRNQuest& q) {
         q.AddAlias(location(0, "A", -1));
         q.AddAlias(reference(1, "B", VLTRefAlias::kFromLocAlias, 0));
       },
       nullptr},
      {"the same the other way round",
       [&](QRNQuest& q) {
         // Position in the list decides, not the ID: A has the lower ID 0 but comes second, so B
         // cannot use it.
         q.AddAlias(reference(1, "B", VLTRefAlias::kFromLocAlias, 0));
         q.AddAlias(location(0, "A", -1));
       },
       "Alias 'B' 1 uses non-preceding or created alias 'A' 0. This alias cannot be filled."},
      {"conditions testing a created alias",
       [&](QRNQuest& q) {
         // C does come first, yet a created alias does not count as available to a later alias's
         // conditions.
         q.AddAlias(reference(0, "C", VLTRefAlias::kCreateObject, 0xFFFFFFFFu));
         q.AddAlias(reference(1, "D", VLTRefAlias::kFindMatching, 0, 0));
       },
       "Alias 'D' 1 uses non-preceding or created alias 'C' 0. This alias cannot be filled."},
      {"conditions testing an alias the quest does not have",
       [&](QRNQuest& q) { q.AddAlias(reference(1, "D", VLTRefAlias::kFindMatching, 0, 7)); },
       "Alias 'D' 1 uses non-preceding UNKNOWN alias. This alias cannot be filled."},
      {"an alias naming itself", [&](QRNQuest& q) { q.AddAlias(location(0, "A", 0)); }, nullptr},
      {"a created alias with nothing to be created at",
       [&](QRNQuest& q) { q.AddAlias(reference(0, "C", VLTRefAlias::kCreateObject, 0xFFFFFFFFu)); }, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReportCapture capture;
    QRNQuest quest;
    quest.SetEditorID("MQ13");
    c.build(quest);
    // Called directly, so the aliases are not initialised first and the reports come from the
    // dependency check.
    quest.ValidateAliasDependencies();
    if (c.error == nullptr) {
      EXPECT_EQ(capture.Count("", int(WarningCategory::Quests)), 0);
    } else {
      EXPECT_EQ(capture.Count(c.error, int(WarningCategory::Quests)), 1);
    }
  }
}

// The quest itself names no other form here, so the result turns on the voice types form of its
// alias.
TEST(QuestAliasInit, TheQuestsCheckInCoversTheFormsItsAliasesName) {
  QRNQuest quest;
  QRNGlobal voices;
  voices.SetEditorID("Voices");
  auto* alias = new VLTRefAlias(&quest, 0);
  alias->GetVoiceTypes().SetForm(&voices);
  quest.AddAlias(alias);
  QRNFormList list;
  // The form is not in the list yet, so the check fails; adding it below is enough to make the
  // same check pass.
  EXPECT_FALSE(quest.CheckFormReferences(&list));
  QXString report;
  quest.ReportFormReferences(&list, report);
  // Looks for part of the report, with the zero form ID and the editor ID, so the text around it
  // may change freely.
  EXPECT_NE(std::string(report.c_str()).find("form (00000000) 'Voices', "), std::string::npos) << report.c_str();
  list.Add(&voices);
  EXPECT_TRUE(quest.CheckFormReferences(&list));
}
