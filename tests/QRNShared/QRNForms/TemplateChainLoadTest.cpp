// Chains of templates read from a plugin through the data handler: weapons,
// armours and NPCs taking their data from a template that takes its own from
// another, stored in any order, and chains that come back to a form they
// passed, which load with a warning naming the forms and save back as read;
// and the other chains the load follows (levelled lists) in the order that
// resolves last.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FormComponents/QRNLeveledList.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMO.h"
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// A form type with a template: how its record is written with a template and
// a value of its own the template's data replaces, and how that value and the
// template are read back.
struct TemplatedKind {
  const char* name;
  const char (&signature)[5];
  const char* warningKind;  // the form's kind in the loop warning
  std::function<std::string(FixtureBuilder&, uint32_t id, const char* editorID, uint32_t value, uint32_t templateID)>
      record;
  uint32_t recordFlags;
  std::function<uint32_t(QRNForm*)> value;
  std::function<QRNForm*(QRNForm*)> templateOf;
};

std::string WeaponRecordData(FixtureBuilder& b, uint32_t damage, uint32_t templateID) {
  // The weapon data as a new weapon has it, with speed, reach and attack
  // multiplier 1 (nothing for the load to raise).
  auto dnam = b.Sub();
  dnam.U32(0).U32(b.Bits(1.0f)).U32(b.Bits(1.0f)).U32(0).U32(0).U32(0);
  dnam.Raw(std::string("\x05\xFF\x01\x00", 4)).U32(b.Bits(500.0f)).U32(b.Bits(2000.0f)).U32(0).U32(0);
  dnam.U32(b.Bits(1.0f)).U32(b.Bits(5.0f)).U32(b.Bits(0.5f)).U32(b.Bits(1.0f)).U32(b.Bits(0.33f)).U32(b.Bits(1.0f));
  dnam.U32(0).U32(0).U32(0xFFFFFFFF).U32(0).U32(0).U32(0xFFFFFFFF).U32(0).U32(b.Bits(1.0f));
  auto body = b.Sub()
                  .Chunk("OBND", std::string(12, '\0'))
                  .Chunk("DATA", b.Sub().U32(0).U32(0).U16(uint16_t(damage)).Get())
                  .Chunk("DNAM", dnam.Get())
                  .Chunk("CRDT", b.Sub().U16(0).U16(0).U32(b.Bits(1.0f)).U32(1).U32(0).Get())
                  .Chunk("VNAM", b.Sub().U32(1).Get());
  if (templateID != 0) body.Chunk("CNAM", b.Sub().U32(templateID).Get());
  return body.Get();
}

std::string ArmorRecordData(FixtureBuilder& b, uint32_t rating, uint32_t templateID) {
  auto body = b.Sub()
                  .Chunk("OBND", std::string(12, '\0'))
                  .Chunk("BODT", b.Sub().U32(1).U32(0).U32(2).Get())
                  .Chunk("DATA", std::string(8, '\0'))
                  .Chunk("DNAM", b.Sub().U32(rating).Get());
  if (templateID != 0) body.Chunk("TNAM", b.Sub().U32(templateID).Get());
  return body.Get();
}

const std::vector<TemplatedKind>& Kinds() {
  static const std::vector<TemplatedKind> kinds = {
      {"Weapon", "WEAP", "weapon",
       [](FixtureBuilder& b, uint32_t id, const char* editorID, uint32_t value, uint32_t templateID) {
         return b.Record("WEAP", id, b.Text("EDID", editorID) + WeaponRecordData(b, value, templateID));
       },
       0, [](QRNForm* form) -> uint32_t { return dynamic_cast<QRNObjectWEAP*>(form)->GetAttackDamage(); },
       [](QRNForm* form) -> QRNForm* { return dynamic_cast<QRNObjectWEAP*>(form)->GetTemplate(); }},
      {"Armor", "ARMO", "armor",
       [](FixtureBuilder& b, uint32_t id, const char* editorID, uint32_t value, uint32_t templateID) {
         return b.Record("ARMO", id, b.Text("EDID", editorID) + ArmorRecordData(b, value, templateID));
       },
       0, [](QRNForm* form) -> uint32_t { return dynamic_cast<QRNObjectARMO*>(form)->GetArmorData().m_rating; },
       [](QRNForm* form) -> QRNForm* { return dynamic_cast<QRNObjectARMO*>(form)->GetTemplate(); }},
      {"NPC", "NPC_", "actorbase",
       [](FixtureBuilder& b, uint32_t id, const char* editorID, uint32_t value, uint32_t templateID) {
         return b.Record("NPC_", id, b.Text("EDID", editorID) + TemplatedNPCSubRecords(b, uint16_t(value), templateID),
                         kNPCNoHealthRecordFlag);
       },
       kNPCNoHealthRecordFlag,
       [](QRNForm* form) -> uint32_t { return dynamic_cast<QRNNPC*>(form)->GetLevelField(); },
       [](QRNForm* form) -> QRNForm* { return dynamic_cast<QRNNPC*>(form)->GetTemplate(); }},
  };
  return kinds;
}

constexpr uint32_t kFirstID = 0x900;
const char* const kNames[] = {"Alda", "Brun", "Cade"};

// One member of a fixture: its index (0 = kFirstID, named kNames[index]), its
// own value and the index of its template (-1 for none).
struct Member {
  int index;
  uint32_t value;
  int templateIndex;
};

std::string ChainPlugin(FixtureBuilder& b, const TemplatedKind& kind, const std::vector<Member>& members) {
  std::string records;
  for (const Member& member : members) {
    const uint32_t templateID = member.templateIndex < 0 ? 0 : kFirstID + uint32_t(member.templateIndex);
    records += kind.record(b, kFirstID + uint32_t(member.index), kNames[member.index], member.value, templateID);
  }
  return b.File(b.Group(0, CodeOf(kind.signature), records));
}

std::string LoopWarning(const TemplatedKind& kind, int form, int templateIndex) {
  char text[160];
  std::snprintf(text, sizeof text, "template '%s' (%08X) is invalid for %s '%s' (%08X) [Looping].",
                kNames[templateIndex], kFirstID + uint32_t(templateIndex), kind.warningKind, kNames[form],
                kFirstID + uint32_t(form));
  return text;
}

class TemplateChainLoad : public ::testing::TestWithParam<size_t> {};

}  // namespace

// Alda takes her data from Brun, who takes his from Cade: whichever of the
// three the file stores first, Alda ends with Cade's value.
TEST_P(TemplateChainLoad, AChainOfThreeResolvesInEveryFileOrder) {
  const TemplatedKind& kind = Kinds()[GetParam()];
  const std::vector<std::vector<int>> orders = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}};
  for (const std::vector<int>& order : orders) {
    SCOPED_TRACE(std::string(kind.name) + " order " + kNames[order[0]] + " " + kNames[order[1]] + " " + kNames[order[2]]);
    ReportCapture capture;
    DataFolderScope data;
    FixtureBuilder b(false);
    const Member members[] = {{0, 10, 1}, {1, 20, 2}, {2, 30, -1}};
    std::vector<Member> stored;
    for (int index : order) stored.push_back(members[index]);
    data.WriteFile("Chain.qdp", ChainPlugin(b, kind, stored));
    data.Select({}, "Chain.qdp");
    ASSERT_TRUE(data->LoadFiles(false));
    QRNForm* forms[3] = {};
    for (int i = 0; i < 3; ++i) {
      forms[i] = QRNForm::LookupByID(kFirstID + uint32_t(i));
      ASSERT_NE(forms[i], nullptr);
      EXPECT_TRUE(forms[i]->IsInitialized());
    }
    EXPECT_EQ(kind.templateOf(forms[0]), forms[1]);
    EXPECT_EQ(kind.templateOf(forms[1]), forms[2]);
    EXPECT_EQ(kind.value(forms[0]), 30u);
    EXPECT_EQ(kind.value(forms[1]), 30u);
    EXPECT_EQ(kind.value(forms[2]), 30u);
    EXPECT_EQ(capture.Count("[Looping]"), 0);
    EXPECT_EQ(capture.Count("template"), 0);
  }
}

// A form that is its own template, two that name each other, and a form whose
// chain ends in such a loop: each form whose chain loops is named in a
// warning, keeps its own data and its template, and the plugin saves back
// byte for byte.
TEST_P(TemplateChainLoad, AChainThatComesBackLoadsWithAWarningAndSavesAsRead) {
  const TemplatedKind& kind = Kinds()[GetParam()];
  struct LoopCase {
    const char* name;
    std::vector<Member> members;
    std::vector<std::pair<int, int>> warned;  // form, template
  };
  const LoopCase cases[] = {
      {"Itself", {{0, 10, 0}}, {{0, 0}}},
      {"TwoNamingEachOther", {{0, 10, 1}, {1, 20, 0}}, {{0, 1}, {1, 0}}},
      {"TwoNamingEachOtherStoredTheOtherWay", {{1, 20, 0}, {0, 10, 1}}, {{0, 1}, {1, 0}}},
      {"IntoALoop", {{0, 10, 1}, {1, 20, 2}, {2, 30, 1}}, {{0, 1}, {1, 2}, {2, 1}}},
  };
  for (const LoopCase& row : cases) {
    SCOPED_TRACE(std::string(kind.name) + " " + row.name);
    ReportCapture capture;
    DataFolderScope data;
    QRNLoadSettings::bUseVersionControl.SetBool(true);  // the records' version-control words are written back
    FixtureBuilder b(false);
    const std::string plugin = ChainPlugin(b, kind, row.members);
    data.WriteFile("Loop.qdp", plugin);
    data.Select({}, "Loop.qdp");
    ASSERT_TRUE(data->LoadFiles(false));
    for (const Member& member : row.members) {
      QRNForm* form = QRNForm::LookupByID(kFirstID + uint32_t(member.index));
      ASSERT_NE(form, nullptr);
      EXPECT_TRUE(form->IsInitialized());
      EXPECT_EQ(kind.value(form), member.value) << kNames[member.index];
      EXPECT_EQ(kind.templateOf(form), QRNForm::LookupByID(kFirstID + uint32_t(member.templateIndex)));
    }
    for (const auto& [form, templateIndex] : row.warned) {
      EXPECT_EQ(capture.Count(LoopWarning(kind, form, templateIndex), int(WarningCategory::MasterFile)), 1)
          << LoopWarning(kind, form, templateIndex);
    }
    EXPECT_EQ(capture.Count("[Looping]"), int(row.warned.size()));
    ASSERT_TRUE(data->Save(nullptr));
    const std::string saved = data.ReadFile("Loop.qdp");
    EXPECT_TRUE(saved == plugin) << FirstDifference(saved, plugin);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTemplatedType, TemplateChainLoad, ::testing::Range<size_t>(0, 3),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           return std::string(Kinds()[info.param].name);
                         });

namespace {

// A levelled list record (bounds, chance none 0, no flags) holding the given forms at level 1.
std::string LeveledListRecord(FixtureBuilder& b, const char (&signature)[5], uint32_t id, const char* editorID,
                              const std::vector<uint32_t>& entries) {
  auto body = b.Sub().Chunk("OBND", std::string(12, '\0')).Chunk("LVLD", std::string(1, '\0')).Chunk("LVLF", std::string(1, '\0'));
  body.Chunk("LLCT", std::string(1, char(entries.size())));
  for (uint32_t entry : entries) body.Chunk("LVLO", b.Sub().U16(1).U16(0).U32(entry).U16(1).U16(0).Get());
  return b.Record(signature, id, b.Text("EDID", editorID) + body.Get());
}

}  // namespace

// Other chains the load follows while some of their forms still hold the
// file's IDs, each stored so that the form asking resolves first: two
// levelled lists holding each other, and an NPC whose template is a levelled
// actor list that holds the NPC. They load without a crash; the list that
// resolves last drops the entry that closes the loop.
TEST(TemplateChainLoadOthers, ChainsMetBeforeTheirFormsResolveLoadInTheOrderThatResolvesLast) {
  struct OtherCase {
    const char* name;
    std::function<std::string(FixtureBuilder&)> plugin;
    const char* warning;  // "" for none
    std::function<void()> check;
  };
  const OtherCase cases[] = {
      {"LeveledItemsHoldingEachOther",
       [](FixtureBuilder& b) {
         return b.File(b.Group(0, CodeOf("LVLI"), LeveledListRecord(b, "LVLI", 0x920, "Outer", {0x921}) +
                                                      LeveledListRecord(b, "LVLI", 0x921, "Inner", {0x920})));
       },
       "Leveled list 'Inner' cannot hold 'Outer': 'Outer' holds 'Inner', directly or through other leveled lists.",
       [] {
         auto* outer = dynamic_cast<QRNLeveledList*>(QRNForm::LookupByID(0x920));
         auto* inner = dynamic_cast<QRNLeveledList*>(QRNForm::LookupByID(0x921));
         ASSERT_NE(outer, nullptr);
         ASSERT_NE(inner, nullptr);
         ASSERT_EQ(outer->GetEntryCount(), 1u);
         EXPECT_EQ(outer->GetEntry(0).m_form, QRNForm::LookupByID(0x921));
         EXPECT_EQ(inner->GetEntryCount(), 0u);
       }},
      {"NPCWhoseTemplateListHoldsIt",
       [](FixtureBuilder& b) {
         return b.File(b.Group(0, CodeOf("NPC_"),
                               b.Record("NPC_", 0x930, b.Text("EDID", "Bandit") + TemplatedNPCSubRecords(b, 3, 0x931),
                                        kNPCNoHealthRecordFlag)) +
                       b.Group(0, CodeOf("LVLN"), LeveledListRecord(b, "LVLN", 0x931, "Bandits", {0x930})));
       },
       "",
       [] {
         auto* bandit = dynamic_cast<QRNNPC*>(QRNForm::LookupByID(0x930));
         ASSERT_NE(bandit, nullptr);
         EXPECT_EQ(bandit->GetTemplate(), QRNForm::LookupByID(0x931));
         EXPECT_TRUE(bandit->HasLeveledTemplate());
         auto* list = dynamic_cast<QRNLeveledList*>(QRNForm::LookupByID(0x931));
         ASSERT_NE(list, nullptr);
         ASSERT_EQ(list->GetEntryCount(), 1u);
         EXPECT_EQ(list->GetEntry(0).m_form, bandit);
       }},
  };
  for (const OtherCase& row : cases) {
    SCOPED_TRACE(row.name);
    ReportCapture capture;
    DataFolderScope data;
    FixtureBuilder b(false);
    data.WriteFile("Other.qdp", row.plugin(b));
    data.Select({}, "Other.qdp");
    ASSERT_TRUE(data->LoadFiles(false));
    row.check();
    if (*row.warning != '\0') EXPECT_EQ(capture.Count(row.warning), 1) << row.warning;
    EXPECT_EQ(capture.Count("[Looping]"), 0);
  }
}
