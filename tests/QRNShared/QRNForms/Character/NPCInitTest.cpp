// NPCs after loading: the checks and repairs InitItem adds to the resolution
// (calculated statistics, level warning, hair and eye checks, no health, a
// missing race, sound templates, unique references, guard faction, tint
// presets) and template inheritance bit by bit.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "QRNShared/AI/AIEventSourceTable.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/Character/QRNClass.h"
#include "QRNShared/QRNForms/Character/QRNFaction.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/RaceTintMask.h"
#include "QRNShared/QRNForms/Character/VLTHeadPart.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Objects/QRNLevCharacter.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"

namespace {

// The components hold the file's form IDs until InitItem resolves them.
QRNForm* AsStoredID(uint32_t formID) { return reinterpret_cast<QRNForm*>(uintptr_t(formID)); }

// A named NPC of the data handler.
QRNNPC* AddNPC(DataFolderScope& data, uint32_t id, const char* editorID) {
  // The IDs and name are set before AddForm because every report text quotes both, for example
  // 'Anna' (00000900).
  auto* npc = new QRNNPC();
  npc->SetFormID(id, false);
  npc->SetEditorID(editorID);
  data->AddForm(npc);
  // Without this, the IsInitialized check that ends NPCInitItem would prove nothing about InitItem
  // having run.
  npc->SetInitialized(false);  // as loaded
  return npc;
}

// One row is one broken NPC. The test gives 'Anna' a race unless the row is about having none,
// lets arrange damage her, runs InitItem, then looks for the text and calls check. A null check
// means the report is all the row has to show.
struct InitCase {
  const char* name;
  std::function<void(DataFolderScope&, QRNNPC&)> arrange;
  // The match is on the whole sentence and must occur exactly once, so a repair that reports twice
  // fails as well.
  const char* text;  // the one report expected ("" none of the texts below)
  std::function<bool(QRNNPC&)> check;
};

// Row names are more than labels. A name starting with "NoRace" makes the test expect a "has no
// race" report, and the two existing ones are also compared by full name to leave the race out. A
// new row without a race therefore has to be added to that comparison too.
const InitCase kInitCases[] = {
    {"PCLevelWithoutCalc",
     [](DataFolderScope&, QRNNPC& npc) { npc.SetFlag(QRNActorBaseData::kPCLevelMult, true); },
     "NPC 'Anna' (00000900) matches PC level but is not autocalc.", nullptr},
    {"NoRaceGetsTheFirstRace",
     [](DataFolderScope& data, QRNNPC&) {
       // This is the only race the row adds, since the test leaves out its own 0x951 here, so the
       // first race found has to be 0x950.
       auto* race = new QRNRace();
       race->SetFormID(0x950, false);
       race->SetEditorID("Nord");
       data->AddForm(race);
     },
     "NPC 'Anna' (00000900) has no race. Forcing to race 'Nord' (00000950).",
     [](QRNNPC& npc) { return npc.GetRace() == QRNForm::LookupByID(0x950); }},
    {"NoRaceAndNoRaces", [](DataFolderScope&, QRNNPC&) {},
     "NPC 'Anna' (00000900) has no race. No races available to force to, viewing this NPC may cause a crash.",
     [](QRNNPC& npc) { return npc.GetRace() == nullptr; }},
    {"SoundTemplateIsItself", [](DataFolderScope&, QRNNPC& npc) { npc.SetSoundTemplate(&npc); },
     "Invalid sound creature 'Anna' (00000900) on creature 'Anna' (00000900).",
     [](QRNNPC& npc) { return npc.GetSoundTemplate() == nullptr; }},
    {"SoundTemplateIsTemplated",
     [](DataFolderScope& data, QRNNPC& npc) {
       // Bert takes his sounds from Carl, which makes Bert himself unfit as a sound template.
       // Chains are refused, not followed: the report names Bert, and Anna ends with no template
       // instead of with Carl.
       QRNNPC* other = AddNPC(data, 0x901, "Bert");
       other->SetSoundTemplate(AddNPC(data, 0x902, "Carl"));
       npc.SetSoundTemplate(other);
     },
     "Invalid sound creature 'Bert' (00000901) on creature 'Anna' (00000900).",
     [](QRNNPC& npc) { return npc.GetSoundTemplate() == nullptr; }},
    {"UniqueWithTwoReferences",
     [](DataFolderScope&, QRNNPC& npc) {
       npc.SetFlag(QRNActorBaseData::kUnique, true);
       // 0x10 is no cell, just a non-null pointer to tell one entry by. The 2 is what breaks the
       // limit of one reference for a unique NPC.
       npc.AddCellUse(reinterpret_cast<QRNObjectCELL*>(uintptr_t(0x10)), 2);
     },
     "Unique ActorBase 'Anna' (00000900) has more than one reference in the world. Data access when unloaded may not "
     "work correctly.",
     [](QRNNPC& npc) {
       // The invented cell pointer is taken out while the NPC is still at hand. There is nothing
       // else to look at, so the row passes on its report alone.
       npc.QRNCellUseList::Clear();
       return true;
     }},
    {"GuardWithoutCrimeFaction",
     [](DataFolderScope& data, QRNNPC& npc) {
       auto* guards = new QRNFaction();
       guards->SetFormID(0x960, false);
       data->AddForm(guards);
       // InitItem finds the guard faction through this slot, so the slot has to be filled before
       // InitItem runs. Anna joins by stored ID 0x960, which must first be resolved to this same
       // object for the two to match.
       VLTDefaultObjectManager::GetSingleton()->SetDefaultObject(7, guards);
       npc.SetFactionRank(AsStoredID(0x960), 0);
     },
     "NPC 'Anna' (00000900) is in the guard faction but has no crime faction", nullptr},
    {"NoHealthSetsTheFlag", [](DataFolderScope&, QRNNPC& npc) { npc.SetHealthOffset(-60); }, "",
     [](QRNNPC& npc) { return (npc.QRNForm::GetFlags() & 0x80000) != 0; }},
};

class NPCInitItem : public ::testing::TestWithParam<InitCase> {};

}  // namespace

// The order matters: the race goes in first, then the row's damage, then InitItem, so a row works
// on an NPC that is otherwise in order and its report has a single cause.
TEST_P(NPCInitItem, EachCheckReportsInItsOwnWords) {
  RegisterGameSettings();
  ReportCapture capture;
  DataFolderScope data;
  const InitCase& row = GetParam();
  QRNNPC* npc = AddNPC(data, 0x900, "Anna");
  // Every other row needs a race, or the forced-race report would appear there as well and break
  // the count of zero further down.
  if (std::string(row.name) != "NoRaceGetsTheFirstRace" && std::string(row.name) != "NoRaceAndNoRaces") {
    auto* race = new QRNRace();
    race->SetFormID(0x951, false);
    data->AddForm(race);
    // The race is stored as a file ID, while the sound template rows hand over real pointers.
    npc->SetRace(AsStoredID(0x951));
  }
  row.arrange(data, *npc);
  npc->InitItem();
  if (*row.text != '\0') EXPECT_EQ(capture.Count(row.text), 1) << row.text;
  // rfind with position 0 can match only at the very start, so this is a prefix test.
  // "NoRaceAndNoRaces" gives 1, while "NoHealthSetsTheFlag" shares just the "No" and gives 0.
  EXPECT_EQ(capture.Count("has no race"), std::string(row.name).rfind("NoRace", 0) == 0 ? 1 : 0);
  if (row.check) EXPECT_TRUE(row.check(*npc));
  // A reported problem does not stop initialisation; the NPC counts as initialised in all rows.
  EXPECT_TRUE(npc->IsInitialized());
}

// The row name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, NPCInitItem, ::testing::ValuesIn(kInitCases),
                         [](const ::testing::TestParamInfo<InitCase>& info) { return std::string(info.param.name); });

TEST(QRNNPCInit, TheHairCheckReportsAnInvalidHairOnlyWhenSwitchedOnAndChangesNothing) {
  RegisterGameSettings();
  ReportCapture capture;
  DataFolderScope data;
  QRNNPC* npc = AddNPC(data, 0x900, "Anna");
  auto* race = new QRNRace();
  race->SetFormID(0x951, false);
  data->AddForm(race);
  npc->SetRace(AsStoredID(0x951));
  npc->SetFlag(QRNActorBaseData::kFemale, true);
  VLTHeadPart hair;
  hair.SetFormID(0x970, false);
  hair.SetEditorID("LongHair");
  hair.SetPartType(3);
  hair.SetPartFlags(0x02);  // not for females
  npc->AddHeadParts({&hair});
  Setting* check = INISettingCollection::GetSingleton()->Find("bCheckHairOnInit:General");
  // Stops the test here, since the next line would otherwise go through a null pointer.
  ASSERT_NE(check, nullptr);
  check->SetBool(true);
  npc->InitItem();
  // The setting lives in a process-wide collection, so it is switched off right after the one call
  // that needs it and does not reach later tests.
  check->SetBool(false);
  EXPECT_EQ(capture.Count("Hair 'LongHair' (00000970) is invalid for NPC 'Anna' (00000900)."), 1);
  // The check only reports: the unfit hair is still on the NPC.
  EXPECT_EQ(npc->GetHeadPartCount(), 1u);
  // The same hair with flag 0x02 is valid once the NPC is male. With 0x04 the answer turns round
  // and the male NPC is refused.
  npc->SetFlag(QRNActorBaseData::kFemale, false);
  EXPECT_TRUE(npc->IsHeadPartValidFor(&hair));
  hair.SetPartFlags(0x04);
  EXPECT_FALSE(npc->IsHeadPartValidFor(&hair));
  // The hair is a local and is destroyed before the data folder that holds the NPC, so the NPC
  // must let go of it first.
  npc->RemoveHeadPart(&hair);
}

TEST(QRNNPCInit, TintLayersTakeTheirPresetByColourOrTheirColourByPreset) {
  RegisterGameSettings();
  ReportCapture capture;
  DataFolderScope data;
  const auto cnam = [](uint32_t color) { return Bytes().Chunk("CNAM", Bytes().U32(color).Get()).Get(); };
  data.WriteFile("Colours.qdm", BuildDataFile(true, {}, {{"CLFM", 0x980, "Red", 0, cnam(0x0000FF)},
                                                         {"CLFM", 0x981, "Blue", 0, cnam(0xFF0000)}}));
  data.Select({"Colours.qdm"});
  ASSERT_TRUE(data->LoadFiles(false));
  QRNForm* red = QRNForm::LookupByID(0x980);
  QRNForm* blue = QRNForm::LookupByID(0x981);
  ASSERT_NE(blue, nullptr);
  auto* race = new QRNRace();
  race->SetFormID(0x951, false);
  race->SetEditorID("Nord");
  data->AddForm(race);
  // The mask and all three layers below carry the number 4, which is what ties the layers to these
  // presets.
  RaceTintMask* mask = race->AddTintMask(0, std::make_unique<RaceTintMask>(4));
  mask->AddPreset(red, 0.5f, 10);
  mask->AddPreset(blue, 0.5f, 11);
  mask->GetPresetIndices().push_back(12);  // an index without a colour
  QRNNPC* npc = AddNPC(data, 0x900, "Anna");
  npc->SetRace(AsStoredID(0x951));
  // Three layers cover the three outcomes. Colour 0xFF0000 is blue, so the first gets preset 11.
  // Preset 10 is red, so the second gets colour 0x0000FF. Preset 12 has no colour behind it, so
  // the third is reported and set to -1.
  NPCTintLayer* byColour = npc->AddTintLayer(4);
  byColour->m_color = 0xFF0000;
  NPCTintLayer* byPreset = npc->AddTintLayer(4);
  byPreset->m_preset = 10;
  NPCTintLayer* missing = npc->AddTintLayer(4);
  missing->m_preset = 12;
  npc->InitItem();
  EXPECT_EQ(byColour->m_preset, 11);
  EXPECT_EQ(byPreset->m_color, 0x0000FFu);
  EXPECT_EQ(missing->m_preset, -1);
  EXPECT_EQ(capture.Count("NPC 'Anna' (00000900) uses swatch 12, but that swatch does not exist in race 'Nord' (00000951)."), 1);
}

// ---- Template inheritance ----

namespace {

// fill changes the template, copied looks at the NPC that inherits. copied must be false for a
// fresh NPC, because the same row also runs with its bit off.
struct TemplateCase {
  uint32_t bit;
  std::function<void(QRNNPC&)> fill;  // on the template
  std::function<bool(const QRNNPC&)> copied;
};

// The pointers used as faction, package and pack list are simply the template's own address; only
// their presence after the copy counts. In the row for bit 7, 0x2 is the essential flag that fill
// has set.
const TemplateCase kTemplateCases[] = {
    {8, [](QRNNPC& t) { t.SetGearCount(3); }, [](const QRNNPC& n) { return n.GetGearCount() == 3; }},
    {7, [](QRNNPC& t) { t.SetShortName("Tem"); t.SetFlag(QRNActorBaseData::kEssential, true); },
     [](const QRNNPC& n) { return std::string(n.GetShortName().GetText()) == "Tem" && (n.GetActorBaseFlags() & 0x2) != 0; }},
    {0, [](QRNNPC& t) { t.SetHeight(1.25f); t.SetMorphValue(3, 0.5f); },
     [](const QRNNPC& n) { return n.GetHeight() == 1.25f && n.GetMorphValue(3) == 0.5f; }},
    {1, [](QRNNPC& t) { t.SetLevel(9); t.SetSkill(4, 44); },
     [](const QRNNPC& n) { return n.GetLevelField() == 9 && n.GetSkill(4) == 44; }},
    {2, [](QRNNPC& t) { t.SetFactionRank(reinterpret_cast<QRNForm*>(&t), 3); },
     [](const QRNNPC& n) { return n.GetFactions().size() == 1 && n.GetFactions()[0].m_rank == 3; }},
    {4, [](QRNNPC& t) { t.SetAggression(3); }, [](const QRNNPC& n) { return n.GetAggression() == 3; }},
    {5, [](QRNNPC& t) { t.AddPackage(&t); }, [](const QRNNPC& n) { return n.GetPackages().size() == 1; }},
    {10, [](QRNNPC& t) { t.SetLink(QRNNPC::kDefaultPackList, &t); },
     [](const QRNNPC& n) { return n.GetLink(QRNNPC::kDefaultPackList) != nullptr; }},
    // The template's own attack data (it has no race whose data it could be).
    {11, [](QRNNPC& t) { t.EnsureMap(); }, [](const QRNNPC& n) { return n.GetMap() != nullptr; }},
};

}  // namespace

TEST(QRNNPCTemplate, EachTemplateBitCopiesItsGroupOnly) {
  RegisterGameSettings();
  ReportCapture capture;
  for (const TemplateCase& row : kTemplateCases) {
    QRNNPC templateNPC;
    templateNPC.SetFormID(0x990, false);
    row.fill(templateNPC);
    // The pass with the bit off shows that the value does not come across without it; the pass
    // with it on shows that it does. Each pass starts from a new NPC.
    for (bool on : {false, true}) {
      QRNNPC npc;
      npc.SetFormID(0x991, false);
      npc.SetTemplate(&templateNPC);
      // The row holds a bit number, not a mask: 8 becomes 0x100 and 10 becomes 0x400.
      npc.SetTemplateFlags(on ? uint16_t(1u << row.bit) : 0);
      npc.CopyFromTemplate(nullptr);
      EXPECT_EQ(row.copied(npc), on) << row.bit;
      // Undoes the row for bit 2, where the template itself was entered as a faction.
      npc.SetFactionRank(&templateNPC, QRNActorBaseData::kNoRank);
    }
  }
}

TEST(QRNNPCTemplate, ALoopIsReportedAndKeptALevelledTemplateClearsUniqueAndSoundsComeAlong) {
  RegisterGameSettings();
  ReportCapture capture;
  int sent = 0;
  // Counts the events through a pointer to the test's own counter and keeps the form ID of the
  // latest one.
  struct Sink : QXTEventSource<NPCInitEvent>::Sink {
    int* count;
    uint32_t last = 0;
    explicit Sink(int* c) : count(c) {}
    QXEventResult ProcessEvent(const NPCInitEvent* event, QXTEventSource<NPCInitEvent>*) override {
      ++*count;
      last = event->m_npcFormID;
      return QXEventResult::Continue;
    }
  } sink(&sent);
  AIEventSourceTable::GetNPCInitSource().AddEventSink(&sink);
  QRNNPC a;
  a.SetFormID(0x9A0, false);
  a.SetEditorID("A");
  QRNNPC b;
  b.SetFormID(0x9A1, false);
  b.SetEditorID("B");
  // A and B name each other, the shortest loop between two NPCs.
  a.SetTemplate(&b);
  b.SetTemplate(&a);
  a.CopyFromTemplate(nullptr);
  EXPECT_EQ(capture.Count("template 'B' (000009A1) is invalid for actorbase 'A' (000009A0) [Looping]."), 1);
  EXPECT_EQ(a.GetTemplate(), &b);  // kept as read: nothing is taken from a loop
  EXPECT_EQ(sent, 0);
  // Breaks the loop, so the next copy from B can go through.
  b.SetTemplate(nullptr);

  // Sounds are taken when the NPC has none, whatever the bits.
  QRNNPC voice;
  b.SetSoundTemplate(&voice);
  a.SetTemplate(&b);
  a.CopyFromTemplate(nullptr);
  EXPECT_EQ(a.GetSoundTemplate(), &voice);
  // Two copies were asked of A, but only the one that succeeded sent an event.
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(sink.last, 0x9A0u);

  QRNLevCharacter list;
  list.SetFormID(0x9A2, false);
  QRNNPC unique;
  unique.SetFormID(0x9A3, false);
  unique.SetEditorID("U");
  unique.SetFlag(QRNActorBaseData::kUnique, true);
  // A levelled list can yield different NPCs, which does not go with being unique.
  unique.SetTemplate(&list);
  unique.CopyFromTemplate(nullptr);
  EXPECT_EQ(capture.Count("Unique ActorBase 'U' (000009A3) has a leveled template. Unique flag will be cleared."), 1);
  EXPECT_EQ(unique.GetActorBaseFlags() & QRNActorBaseData::kUnique, 0u);
  // The source outlives this test and the sink does not, so it has to be taken off before the
  // function returns.
  AIEventSourceTable::GetNPCInitSource().UnregisterSink(&sink);
  QRNNPC::DeleteDefaultNPC();
}
