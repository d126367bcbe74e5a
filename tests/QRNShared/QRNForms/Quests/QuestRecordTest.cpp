// Quests (QUST): the record read and written back byte for byte in both
// byte orders (stages with their items, objectives with their targets,
// reference and location aliases of every fill type, the two condition
// lists either side of NEXT), the reader's older and out-of-place forms,
// and the alias lookups, checks and flags that InitItem runs.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "Platform/Win32/Win32.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QRNQuestObjective.h"
#include "QRNShared/QRNForms/Quests/QRNQuestStage.h"
#include "QRNShared/QRNForms/Quests/VLTLocAlias.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

using world_record_test::Bits;

// Keeps the terminating zero that stored text carries. Z("") is therefore a one-byte sub-record,
// unlike the empty "" given to NEXT and ALED.
std::string Z(const char* text) { return std::string(text) + std::string(1, '\0'); }
std::string Word(bool big, uint32_t value) { return Layout(big).U32(value).Get(); }

// GetIsID (72) == 1 of form, running on subject (or on the quest alias third when runOn is 5).
std::string IsIDItem(bool big, uint32_t form, uint32_t runOn = 0, uint32_t third = 0xFFFFFFFFu) {
  // The item is 32 bytes long. The comparison value goes in as the bit pattern of 1.0f, so that it
  // is swapped like any other 32-bit field when big is set.
  return Layout(big)
      .Raw(std::string(4, '\0')).U32(Bits(1.0f)).U16(72).U16(0).U32(form).U32(0).U32(runOn).U32(0).U32(third)
      .Get();
}

// Twelve bytes: 16-bit flags, the priority and a zero byte, then a float and a 32-bit type. The
// priority pair is written raw because single bytes have no byte order.
std::string QuestData(bool big, uint16_t flags, uint8_t priority, float value, uint32_t type) {
  return Layout(big).U16(flags).Raw(std::string{char(priority), 0}).U32(Bits(value)).U32(type).Get();
}

// Stage 10 has two items and stage 200 has none. Each QSDT opens an item, and the CTDA, CNAM and
// NAM0 after it belong to that item. The two bytes after the index in INDX are the stage's flags
// and a reserved byte, given as 4 and 7 so that a swap or a loss would show.
std::string Stages(bool big) {
  return Layout(big)
      .Chunk("INDX", Layout(big).U16(10).Raw(std::string{4, 7}).Get())
      .Chunk("QSDT", std::string(1, '\x01')).Chunk("CTDA", IsIDItem(big, 0x931)).Chunk("CNAM", Z("It begins"))
      .Chunk("NAM0", Word(big, 0x932))
      .Chunk("QSDT", std::string(1, '\0'))
      .Chunk("INDX", Layout(big).U16(200).Raw(std::string{2, 0}).Get())
      .Get();
}

// Objective 5 has a target with a condition; objective 9 has the OR flag, an empty text and no
// target. The indexes ascend, so sorting on load does not change the order of the bytes.
std::string Objectives(bool big) {
  return Layout(big)
      .Chunk("QOBJ", Layout(big).U16(5).Get()).Chunk("FNAM", Word(big, 0)).Chunk("NNAM", Z("Find him"))
      .Chunk("QSTA", Layout(big).U32(0).Raw(std::string{1, 0, 0, 0}).Get()).Chunk("CTDA", IsIDItem(big, 0x933))
      .Chunk("QOBJ", Layout(big).U16(9).Get()).Chunk("FNAM", Word(big, 1)).Chunk("NNAM", Z(""))
      .Get();
}

// Reference aliases of the fill types that save without forms of their own (created object, linked child,
// external alias, unique actor) and location aliases (from a reference alias with keyword, from an event).
std::string Aliases(bool big) {
  // IDs run from 0 to 5 across both kinds, since reference aliases (ALST) and location aliases
  // (ALLS) share one numbering. Each alias runs from its opener to its ALED.
  Layout out(big);
  out.Chunk("ALST", Word(big, 0)).Chunk("ALID", Z("Boss")).Chunk("FNAM", Word(big, 0x142)).Chunk("ALFI", Word(big, 4))
      .Chunk("ALCO", Word(big, 0x934)).Chunk("ALCA", Word(big, 0x80000003u)).Chunk("ALCL", Word(big, 2))
      .Chunk("CTDA", IsIDItem(big, 0x935)).Chunk("ALDN", Word(big, 0x936)).Chunk("ALSP", Word(big, 0x937))
      .Chunk("ALSP", Word(big, 0x938)).Chunk("ALFC", Word(big, 0x939)).Chunk("ALPC", Word(big, 0x93A));
  // VTCK appears only in little-endian data and only for reference aliases; the location aliases
  // here have none in either byte order.
  if (!big) out.Chunk("VTCK", Word(big, 0x93B));
  out.Chunk("ALED", "");
  out.Chunk("ALLS", Word(big, 1)).Chunk("ALID", Z("Hideout")).Chunk("FNAM", Word(big, 0x10002))
      .Chunk("ALFA", Word(big, 0)).Chunk("KNAM", Word(big, 0x93C)).Chunk("ALED", "");
  // The one alias without an ALID. It still counts as an alias but has no name to be listed under.
  out.Chunk("ALST", Word(big, 2)).Chunk("FNAM", Word(big, 0)).Chunk("ALNA", Word(big, 0)).Chunk("ALNT", Word(big, 0));
  if (!big) out.Chunk("VTCK", Word(big, 0));
  out.Chunk("ALED", "");
  out.Chunk("ALST", Word(big, 3)).Chunk("ALID", Z("Other")).Chunk("FNAM", Word(big, 2)).Chunk("ALEQ", Word(big, 0x93D))
      .Chunk("ALEA", Word(big, 7));
  if (!big) out.Chunk("VTCK", Word(big, 0));
  out.Chunk("ALED", "");
  out.Chunk("ALST", Word(big, 4)).Chunk("ALID", Z("Smith")).Chunk("FNAM", Word(big, 0)).Chunk("ALUA", Word(big, 0x93E));
  if (!big) out.Chunk("VTCK", Word(big, 0));
  out.Chunk("ALED", "");
  // Uses the same event code as the quest's own ENAM in FullQuest.
  out.Chunk("ALLS", Word(big, 5)).Chunk("ALID", Z("Where")).Chunk("FNAM", Word(big, 0)).Chunk("ALFE", Word(big, 0x4C4C494B))
      .Chunk("ALFD", Word(big, 0x314C)).Chunk("CTDA", IsIDItem(big, 0x93F)).Chunk("ALED", "");
  return out.Get();
}

std::string FullQuest(bool big) {
  // NEXT is an empty marker that ends the first condition list and starts the second. The two
  // conditions name different forms (0x940 and 0x941), so a reader that mixed up the lists would
  // not save the same bytes. ANAM is 6, one above the highest alias ID in Aliases.
  return Layout(big)
             .Chunk("EDID", Z("MQ01")).Chunk("FULL", Z("The Road"))
             .Chunk("DNAM", QuestData(big, 0x0511, 40, 2.5f, 3)).Chunk("ENAM", Word(big, 0x4C4C494B))
             .Chunk("QTGL", Word(big, 0x930)).Chunk("FLTR", Z("Quests\\Main\\"))
             .Chunk("CTDA", IsIDItem(big, 0x940)).Chunk("NEXT", "").Chunk("CTDA", IsIDItem(big, 0x941))
             .Get() +
         Stages(big) + Objectives(big) + Layout(big).Chunk("ANAM", Word(big, 6)).Get() + Aliases(big);
}

// One load and save: in is what the reader gets, out is what the writer must produce. They differ
// where the reader accepts an older or shorter form, since the writer has only one.
struct QuestBytesCase {
  const char* name;
  std::string in;
  std::string out;
};

class QuestRecordBytes : public ::testing::TestWithParam<bool> {};

}  // namespace

TEST_P(QuestRecordBytes, RecordsLoadAndSaveBackAsTheLayoutSays) {
  const bool big = GetParam();
  const std::string edid = Layout(big).Chunk("EDID", Z("MQ02")).Get();
  // Also what a quest loaded without any DNAM writes: flags 1, with priority, value and type 0.
  const std::string dnam = Layout(big).Chunk("DNAM", QuestData(big, 1, 0, 0.0f, 0)).Get();
  const std::string next = Layout(big).Chunk("NEXT", "").Get();
  const std::string anam = Layout(big).Chunk("ANAM", Word(big, 0)).Get();
  const std::string objective = Layout(big).Chunk("QOBJ", Layout(big).U16(3).Get()).Get();
  // In the DATA case the flag byte 0x11 widens to 16 bits, 9 stays the priority, and of 0x0203
  // only the low byte 3 is kept as the type. In the 4-byte DNAM the byte 9 after the priority is
  // not kept and is saved as 0. The old stage item has NAM0 before CNAM; it is saved with CNAM
  // first. The short QSTA grows to eight bytes, 05 and seven zeros, in both byte orders.
  const QuestBytesCase cases[] = {
      {"every sub-record", FullQuest(big), FullQuest(big)},
      {"only EDID gains DNAM, NEXT and ANAM", edid, edid + dnam + next + anam},
      {"the older DATA becomes DNAM", edid + Layout(big).Chunk("DATA", Layout(big).Raw(std::string{0x11, 9, 0, 0}).U32(0).U32(0x0203).Get()).Get(),
       edid + Layout(big).Chunk("DNAM", QuestData(big, 0x11, 9, 0.0f, 3)).Get() + next + anam},
      {"a 4-byte DNAM keeps the value and type 0", edid + Layout(big).Chunk("DNAM", Layout(big).U16(0x100).Raw(std::string{5, 9}).Get()).Get(),
       edid + Layout(big).Chunk("DNAM", QuestData(big, 0x100, 5, 0.0f, 0)).Get() + next + anam},
      {"an old stage item's script sub-records are dropped",
       edid + dnam + next +
           Layout(big).Chunk("INDX", Layout(big).U16(1).Raw(std::string(2, '\0')).Get()).Chunk("QSDT", std::string(1, '\x02'))
               .Chunk("NAM0", Word(big, 0x950)).Chunk("SCHR", std::string(20, '\0')).Chunk("SCDA", "ab").Chunk("SCTX", "x")
               .Chunk("CNAM", Z("Failed")).Get() + anam,
       edid + dnam + next +
           Layout(big).Chunk("INDX", Layout(big).U16(1).Raw(std::string(2, '\0')).Get()).Chunk("QSDT", std::string(1, '\x02'))
               .Chunk("CNAM", Z("Failed")).Chunk("NAM0", Word(big, 0x950)).Get() + anam},
      // A one-byte QSTA fills the alias's first byte over zeros.
      {"a short QSTA", edid + dnam + next + objective + Layout(big).Chunk("FNAM", Word(big, 0)).Chunk("NNAM", Z("")).Chunk("QSTA", "\x05").Get() + anam,
       edid + dnam + next + objective + Layout(big).Chunk("FNAM", Word(big, 0)).Chunk("NNAM", Z(""))
           .Chunk("QSTA", std::string("\x05", 1) + std::string(7, '\0')).Get() + anam},
      // A QOBJ without its NNAM keeps what follows it; the objective saves an empty text.
      {"a QOBJ without NNAM", edid + dnam + next + objective + anam,
       edid + dnam + next + objective + Layout(big).Chunk("FNAM", Word(big, 0)).Chunk("NNAM", Z("")).Get() + anam},
  };
  for (const QuestBytesCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, like the quest, so that nothing carries over from the case before.
    ReportCapture capture;
    QRNQuest quest;
    ASSERT_TRUE(world_record_test::LoadOneRecord("QUST", c.in, quest, big));
    const std::string saved = world_record_test::SavedSubRecords(quest, big);
    // Compares with == and prints the first difference, because a dump of two whole binary strings
    // would be hard to read.
    EXPECT_TRUE(saved == c.out) << FirstDifference(saved, c.out);
  }
}

// A byte-exact round trip could still hide data attached to the wrong owner, so this test looks at
// the loaded objects themselves.
TEST_P(QuestRecordBytes, SubRecordsLandWithTheirOwners) {
  const bool big = GetParam();
  QRNQuest quest;
  ASSERT_TRUE(world_record_test::LoadOneRecord("QUST", FullQuest(big), quest, big));
  EXPECT_STREQ(quest.GetFullName(), "The Road");
  EXPECT_EQ(quest.GetQuestFlags(), 0x0511);
  EXPECT_EQ(quest.GetPriority(), 40);
  EXPECT_EQ(quest.GetScopeEvent(), 0x4C4C494Bu);
  EXPECT_EQ(quest.GetDialogueConditions().GetCount(), 1u);
  EXPECT_EQ(quest.GetStoryManagerConditions().GetCount(), 1u);
  ASSERT_EQ(quest.GetStageCount(), 2u);
  QRNQuestStage* stage = quest.GetStageAt(0);
  EXPECT_EQ(stage->GetIndex(), 10);
  EXPECT_EQ(stage->GetFlags(), 4);
  // The last byte of INDX is kept although it is only reserved; without it the record could not be
  // saved back unchanged.
  EXPECT_EQ(stage->GetReserved(), 7);
  ASSERT_EQ(stage->GetItemCount(), 2u);
  // The condition between QSDT and CNAM went to the item and not to one of the quest's two lists,
  // whose counts are checked above.
  EXPECT_EQ(stage->GetItem(0)->GetConditions().GetCount(), 1u);
  EXPECT_STREQ(stage->GetItem(0)->GetLogText().GetText(), "It begins");
  EXPECT_EQ(stage->GetItem(0)->GetNextQuestID(), 0x932u);
  ASSERT_EQ(quest.GetObjectiveCount(), 2u);
  ASSERT_EQ(quest.GetObjectiveAt(0)->GetTargetCount(), 1u);
  EXPECT_EQ(quest.GetObjectiveAt(0)->GetTarget(0)->GetConditions().GetCount(), 1u);
  ASSERT_EQ(quest.GetAliasCount(), 6u);
  VLTRefAlias* boss = quest.GetRefAliasByID(0);
  ASSERT_NE(boss, nullptr);
  EXPECT_STREQ(boss->GetName().c_str(), "Boss");
  EXPECT_EQ(boss->GetFillType(), VLTRefAlias::kCreateObject);
  EXPECT_TRUE(boss->IsCreatedInContainer());
  // Comes from ALFI and names alias 4, Smith.
  EXPECT_EQ(boss->GetForcedIntoAliasID(), 4);
  EXPECT_EQ(boss->GetConditions()->GetCount(), 1u);
  EXPECT_EQ(boss->GetSpells().size(), 2u);
  // ID 0 exists but is a reference alias, so the lookup for location aliases must return null
  // instead of an object of the other kind.
  EXPECT_EQ(quest.GetLocAliasByID(0), nullptr);
  VLTLocAlias* hideout = quest.GetLocAliasByID(1);
  ASSERT_NE(hideout, nullptr);
  EXPECT_EQ(hideout->GetFillType(), VLTLocAlias::kFromRefAlias);
  EXPECT_EQ(quest.GetRefAliasByID(3)->GetFillType(), VLTRefAlias::kFromExternalAlias);
  EXPECT_EQ(quest.GetRefAliasByID(4)->GetFillType(), VLTRefAlias::kUniqueActor);
  EXPECT_EQ(quest.GetLocAliasByID(5)->GetConditions()->GetCount(), 1u);
  // Looking up by name and by ID must lead to the same object.
  EXPECT_EQ(quest.GetAliasByName("Smith"), quest.GetAliasByID(4));
  // The unnamed linked child is left out of the pickers; the filter keeps one kind.
  EXPECT_EQ(quest.CollectNamedAliases(nullptr).size(), 5u);
  RefAliasOnly references;
  // Boss, Other and Smith; the filter leaves out the location aliases Hideout and Where.
  EXPECT_EQ(quest.CollectNamedAliases(&references).size(), 3u);
}

// Runs both tests of the fixture once per byte order.
INSTANTIATE_TEST_SUITE_P(BothByteOrders, QuestRecordBytes, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

// Read as target, 20 "a", 10 "b", 10 "c", the list becomes 0, 10 "c", 10 "b", 20 "a". An objective
// goes in front of those with an equal index, so "c", read after "b", ends up before it.
TEST(QuestRecord, ObjectivesSortByIndexAndATargetBeforeAnyObjectiveGetsObjectiveZero) {
  auto objective = [](uint16_t index, const char* text) {
    return Layout().Chunk("QOBJ", Layout().U16(index).Get()).Chunk("FNAM", Word(false, 0)).Chunk("NNAM", Z(text)).Get();
  };
  QRNQuest quest;
  // With no objective to attach to yet, the reader makes one with index 0 instead of dropping the
  // target.
  const std::string target = Layout().Chunk("QSTA", Layout().U32(2).Raw(std::string(4, '\0')).Get()).Get();
  ASSERT_TRUE(world_record_test::LoadOneRecord(
      "QUST", target + objective(20, "a") + objective(10, "b") + objective(10, "c"), quest));
  ASSERT_EQ(quest.GetObjectiveCount(), 4u);
  EXPECT_EQ(quest.GetObjectiveAt(0)->GetIndex(), 0);
  EXPECT_EQ(quest.GetObjectiveAt(0)->GetTargetCount(), 1u);
  EXPECT_STREQ(quest.GetObjectiveAt(1)->GetDisplayText().GetText(), "c");
  EXPECT_STREQ(quest.GetObjectiveAt(2)->GetDisplayText().GetText(), "b");
  EXPECT_STREQ(quest.GetObjectiveAt(3)->GetDisplayText().GetText(), "a");
}

TEST(QuestRecord, LoadedQuestsCheckTheirAliasesAndSaveWhatTheChecksLeft) {
  // Builds one whole alias from its opener to ALED, with fill put in between as ready-made
  // sub-records. The same lambda makes the input and the expected output, so only what the checks
  // change can differ.
  auto alias = [](const char* opener, uint32_t id, const char* name, const std::string& fill) {
    Layout out;
    // Turns the pointer back into a reference to a five-character array, four letters and the
    // terminator, as the string literals passed to Chunk elsewhere are. This holds only while each
    // opener is a four-letter literal.
    out.Chunk(*reinterpret_cast<const char(*)[5]>(opener), Word(false, id)).Chunk("ALID", Z(name))
        .Chunk("FNAM", Word(false, 2)).Raw(fill);
    // Only reference aliases carry a VTCK.
    if (std::string(opener) == "ALST") out.Chunk("VTCK", Word(false, 0));
    return out.Chunk("ALED", "").Get();
  };
  // B (1) is found near location alias C (2), which comes after it; D (3) forces into the location alias C
  // (it must name a reference alias); E's conditions test B, which precedes it.
  const std::string head = Layout().Chunk("EDID", Z("MQ03")).Chunk("DNAM", QuestData(false, 1, 0, 0.0f, 0))
                               .Chunk("ENAM", Word(false, 0x4C4C494B)).Chunk("NEXT", "").Chunk("ANAM", Word(false, 5)).Get();
  // C refers back to B, which comes before it, so this one passes the order check that B fails.
  const std::string c = alias("ALLS", 2, "C", Layout().Chunk("ALFA", Word(false, 1)).Get());
  // Runs on 5 with alias ID 1, which is B.
  const std::string e = alias("ALST", 4, "E", Layout().Chunk("CTDA", IsIDItem(false, 0, 5, 1)).Get());
  const std::string chunks = head +
                             alias("ALST", 1, "B", Layout().Chunk("ALFA", Word(false, 2)).Chunk("ALRT", Word(false, 0x960)).Get()) +
                             c + alias("ALST", 3, "D", Layout().Chunk("ALFI", Word(false, 2)).Get()) + e;
  // (The capture does not count warnings on the thread, so the summaries that follow a step's warnings stay out.)
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  // A complete plugin file with one quest, 0x8C0. It has no record for 0x960, so the reference
  // type that B names cannot be found.
  data.WriteFile("Quests.qdp", b.File(b.Group(0, CodeOf("QUST"), b.Record("QUST", 0x8C0, chunks))));
  data.Select({}, "Quests.qdp");
  // LoadFiles also runs the alias checks, so the warnings counted below are already captured when
  // it returns.
  ASSERT_TRUE(data->LoadFiles(false));
  auto* quest = dynamic_cast<QRNQuest*>(QRNForm::LookupByID(0x8C0));
  ASSERT_NE(quest, nullptr);
  EXPECT_EQ(capture.Count("Clearing invalid 'Starts Enabled' flag on event scoped quest 'MQ03' (000008C0).",
                          int(WarningCategory::Quests)), 1);
  // An ENAM makes the quest event scoped, and such a quest may not keep the flag, which DNAM sets
  // with its value 1.
  EXPECT_EQ(quest->GetQuestFlags() & QRNQuest::kFlagStartGameEnabled, 0);
  EXPECT_EQ(capture.Count("Alias 'B' 1 uses non-preceding or created alias 'C' 2. This alias cannot be filled.",
                          int(WarningCategory::Quests)), 1);
  EXPECT_EQ(capture.Count("Could not find loc ref type (00000960).", int(WarningCategory::Quests)), 1);
  // ID 2 does exist, but as location alias C, so it is refused just like an unknown ID and reset
  // to -1.
  EXPECT_EQ(capture.Count("Invalid ref alias ID 2 for force into alias. Data will be cleared.", int(WarningCategory::Quests)), 1);
  EXPECT_EQ(quest->GetAliasByID(3)->GetForcedIntoAliasID(), -1);
  EXPECT_EQ(capture.Count("Alias 'E'"), 0);
  // A second pass reports nothing again.
  const int reports = capture.Count("");
  quest->InitItem();
  EXPECT_EQ(capture.Count(""), reports);

  // Saved: the flag cleared, B without its lost ref type (so no fill sub-records), D without ALFI, C and E unchanged.
  ASSERT_TRUE(data->Save(nullptr));
  // Read back from disk, so this covers what is really in the file after the save.
  const std::string saved = data.ReadFile("Quests.qdp");
  // DNAM now has flags 0. B has lost both ALFA and ALRT, and D its ALFI, while names, IDs and FNAM
  // stay the same.
  const std::string expected = Layout().Chunk("EDID", Z("MQ03")).Chunk("DNAM", QuestData(false, 0, 0, 0.0f, 0))
                                   .Chunk("ENAM", Word(false, 0x4C4C494B)).Chunk("NEXT", "").Chunk("ANAM", Word(false, 5)).Get() +
                               alias("ALST", 1, "B", "") + c + alias("ALST", 3, "D", "") + e;
  // Searches instead of comparing, because the file also holds headers around these sub-records.
  EXPECT_NE(saved.find(expected), std::string::npos);
}

TEST(QuestRecord, AnEventScopedQuestLosesStartsEnabledAndAnUnknownEventAsWell) {
  // Both rows start with DNAM flags 1 and lose them. What differs is the event: a known one stays
  // without an invalid-event warning, an unknown one becomes kNoEvent with one warning.
  const struct {
    const char* name;
    uint32_t event;
    uint32_t eventAfter;
    int invalidWarnings;
  } cases[] = {
      {"a registered event stays", 0x4C4C494Bu /* KILL */, 0x4C4C494Bu, 0},
      {"an unknown event is dropped", 0x454E4F4Eu /* NONE */, QRNQuest::kNoEvent, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReportCapture capture;
    QRNQuest quest;
    const std::string head = Layout().Chunk("EDID", Z("MQ04")).Chunk("DNAM", QuestData(false, 1, 0, 0.0f, 0)).Get();
    const std::string tail = Layout().Chunk("NEXT", "").Chunk("ANAM", Word(false, 0)).Get();
    ASSERT_TRUE(world_record_test::LoadOneRecord("QUST", head + Layout().Chunk("ENAM", Word(false, c.event)).Get() + tail, quest));
    quest.InitItem();
    char invalid[96];
    // The form ID is taken from the loaded quest, so the text does not depend on which ID the
    // helper gave the record.
    std::snprintf(invalid, sizeof invalid, "Invalid event %08X for quest 'MQ04' (%08X)", c.event, quest.GetFormID());
    EXPECT_EQ(capture.Count(invalid, int(WarningCategory::Quests)), c.invalidWarnings);
    char clearing[128];
    std::snprintf(clearing, sizeof clearing, "Clearing invalid 'Starts Enabled' flag on event scoped quest 'MQ04' (%08X).",
                  quest.GetFormID());
    // Expected in both cases: an unknown event still costs the quest its flag, although the event
    // itself is dropped as well.
    EXPECT_EQ(capture.Count(clearing, int(WarningCategory::Quests)), 1);
    EXPECT_EQ(quest.GetScopeEvent(), c.eventAfter);
    // Saved without the flag, and without ENAM once the event is dropped.
    const std::string enam = c.eventAfter == QRNQuest::kNoEvent ? "" : Layout().Chunk("ENAM", Word(false, c.event)).Get();
    const std::string expected =
        Layout().Chunk("EDID", Z("MQ04")).Chunk("DNAM", QuestData(false, 0, 0, 0.0f, 0)).Get() + enam + tail;
    const std::string saved = world_record_test::SavedSubRecords(quest, false);
    EXPECT_TRUE(saved == expected) << FirstDifference(saved, expected);
  }
}

// A set OR flag joins a condition to the one after it. If the quest's last item kept the flag, the
// topic info's first condition would become an alternative to the quest's conditions instead of a
// further requirement.
TEST(QuestRecord, CombinedConditionsEndTheQuestsGroupBeforeTheTopicInfos) {
  QRNQuest quest;
  QRNConditionItem item;
  item.m_flags = QRNConditionItem::kFlagOr;
  quest.GetDialogueConditions().AppendItem(item);
  quest.GetDialogueConditions().AppendItem(item);
  QRNTopicInfo info;
  info.GetOrCreateConditions().AppendItem(item);
  // The result is a new list that the caller owns.
  const std::unique_ptr<QRNCondition> combined = quest.BuildCombinedConditions(&info);
  ASSERT_EQ(combined->GetCount(), 3u);
  EXPECT_EQ(combined->GetItem(0)->m_flags & QRNConditionItem::kFlagOr, QRNConditionItem::kFlagOr);
  // Only the last of the quest's items loses the flag; item 0 keeps it, so the two still form one
  // OR group.
  EXPECT_EQ(combined->GetItem(1)->m_flags & QRNConditionItem::kFlagOr, 0);
  EXPECT_EQ(combined->GetItem(2)->m_flags & QRNConditionItem::kFlagOr, QRNConditionItem::kFlagOr);
  // The quest's own list is left as it was; setting from null empties a list.
  EXPECT_EQ(quest.GetDialogueConditions().GetItem(1)->m_flags & QRNConditionItem::kFlagOr, QRNConditionItem::kFlagOr);
  // combined stays the owner of its list and deletes it at the end of the test, so the quest has
  // to hold items of its own.
  quest.SetStoryManagerConditions(combined.get());
  EXPECT_EQ(quest.GetStoryManagerConditions().GetCount(), 3u);
  quest.SetDialogueConditions(nullptr);
  EXPECT_EQ(quest.GetDialogueConditions().GetCount(), 0u);
}

TEST(QuestRecord, AliasesReadFromTheRecordReportWhatCannotWork) {
  const std::string head = Layout().Chunk("EDID", Z("MQ05")).Chunk("DNAM", QuestData(false, 0, 0, 0.0f, 0)).Chunk("NEXT", "")
                               .Chunk("ANAM", Word(false, 4)).Get();
  // Each row puts a single alias behind the same head. Location aliases are used for the fill,
  // FNAM and stray sub-record cases, a reference alias for the missing forced reference, where the
  // warning text is only the end of the message. The last row still expects the optional flag,
  // because FNAM was read before XXXX stopped the alias.
  const struct {
    const char* name;
    std::string alias;
    const char* warning;
    uint32_t flags;
  } cases[] = {
      {"a location alias without fill or conditions is forced to nothing",
       Layout().Chunk("ALLS", Word(false, 1)).Chunk("FNAM", Word(false, 0)).Chunk("ALED", "").Get(),
       "Alias 1 is non-optional and Forced to NONE. This quest cannot start.", 0},
      {"a two-byte FNAM keeps 16 flag bits",
       Layout().Chunk("ALLS", Word(false, 1)).Chunk("FNAM", Layout().U16(0x0002).Get()).Chunk("ALED", "").Get(), nullptr,
       VLTBaseAlias::kFlagOptional},
      {"an unnamed alias forced to a reference that is not there",
       Layout().Chunk("ALST", Word(false, 3)).Chunk("FNAM", Word(false, 2)).Chunk("ALFR", Word(false, 0x999)).Chunk("ALED", "").Get(),
       // (The form ID as the reader rewrote it for its file's place in the load order.)
       ") for unnamed Ref Alias 3.", VLTBaseAlias::kFlagOptional},
      {"an unknown sub-record ends a location alias",
       Layout().Chunk("ALLS", Word(false, 1)).Chunk("FNAM", Word(false, 2)).Chunk("XXXX", "").Chunk("ALED", "").Get(),
       "Loc Alias load abnormally terminated by invalid chunk.", VLTBaseAlias::kFlagOptional},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReportCapture capture;
    QRNQuest quest;
    ASSERT_TRUE(world_record_test::LoadOneRecord("QUST", head + c.alias, quest));
    quest.InitItem();
    // A null warning means that no message is looked for, not that the case must be silent.
    if (c.warning != nullptr) {
      EXPECT_EQ(capture.Count(c.warning, int(WarningCategory::Quests)), 1);
    }
    // The alias stays in the quest whatever was reported about it, even when its loading was cut
    // short.
    ASSERT_EQ(quest.GetAliasCount(), 1u);
    EXPECT_EQ(quest.GetAliasAt(0)->GetFlags(), c.flags);
  }
}

// In this short form INDX is one byte of index and one of flags, so 05 02 is stage 5 with flag 2.
// Read as the 16-bit index of the longer form, the same bytes would give 517.
TEST(QuestRecord, AnOlderRecordsTwoByteStageIndexHoldsTheIndexAndTheFlags) {
  TemporaryWorkingFolder folder;
  std::filesystem::create_directories(folder.GetPath() / "Data");
  const std::string chunks = Layout().Chunk("EDID", Z("MQ06")).Chunk("INDX", std::string{5, 2}).Get();
  // The record header is written by hand, with the size taken from the finished sub-records, and
  // the file holds nothing besides this one record.
  folder.Write("Data/Old.qdp",
               Layout().Sig("QUST").U32(uint32_t(chunks.size())).U32(0).U32(0x990).U32(0).U16(23).U16(0).Raw(chunks).Get());
  QRNFile file("Old.qdp");
  // The order matters: the file must be open and placed on a record before quest.Load can read
  // from it.
  ASSERT_TRUE(file.OpenForRead());
  ASSERT_TRUE(file.ReadNextRecord());
  QRNQuest quest;
  ASSERT_TRUE(quest.Load(&file));
  while (quest.GetFile(-1) == &file) quest.AddFile(nullptr);
  file.CloseQRN();
  ASSERT_EQ(quest.GetStageCount(), 1u);
  EXPECT_EQ(quest.GetStageAt(0)->GetIndex(), 5);
  EXPECT_EQ(quest.GetStageAt(0)->GetFlags(), QRNQuestStage::kFlagStartUpStage);
  // The short form has no byte for the reserved field, so it must be 0.
  EXPECT_EQ(quest.GetStageAt(0)->GetReserved(), 0);
}

TEST(QuestRecord, TheFormListShowsEditorIDFormIDAndPriority) {
  // A real list view that is never shown, as WS_VISIBLE is not given. LVS_REPORT is the style that
  // displays columns.
  HWND list = CreateWindowExA(0, "SysListView32", "", WS_POPUP | LVS_REPORT, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                              nullptr);
  QRNQuest quest;
  quest.SetPriority(50);
  quest.SetupListViewColumns(list);
  const char* titles[] = {"EditorID", "FormID", "Priority"};
  for (int index = 0; index < 3; ++index) {
    char title[32] = "";
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT;
    column.pszText = title;
    column.cchTextMax = sizeof title;
    // The message returns FALSE for a column that does not exist, so this also proves that three
    // columns were made.
    ASSERT_TRUE(SendMessageA(list, LVM_GETCOLUMNA, WPARAM(index), reinterpret_cast<LPARAM>(&column)));
    EXPECT_STREQ(title, titles[index]);
  }
  // The window was created without this style, so it must have been added by SetupListViewColumns.
  EXPECT_EQ(GetWindowLongPtrA(list, GWL_STYLE) & LVS_EDITLABELS, LVS_EDITLABELS);
  char text[16] = "";
  NMLVDISPINFOA info = {};
  info.item.mask = LVIF_TEXT;
  // Subitems count from 0, so 2 is the Priority column.
  info.item.iSubItem = 2;
  info.item.pszText = text;
  info.item.cchTextMax = sizeof text;
  // The quest writes into the buffer that pszText points to, within cchTextMax characters.
  quest.GetListViewItemText(&info);
  EXPECT_STREQ(text, "50");
  DestroyWindow(list);
}

TEST(QuestRecord, ATextGlobalThatIsNoGlobalIsDroppedAtInitItem) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  // A form that does exist but is a keyword, so the lookup fails on the type and not on a missing
  // ID.
  const std::string keyword = b.Record("KYWD", 0x8D0, Layout().Chunk("EDID", Z("NotAGlobal")).Get());
  const std::string quest = b.Record("QUST", 0x8C1,
                                     Layout().Chunk("EDID", Z("MQ07")).Chunk("DNAM", QuestData(false, 0, 0, 0.0f, 0))
                                         .Chunk("QTGL", Word(false, 0x8D0)).Chunk("QTGL", Word(false, 0)).Chunk("NEXT", "")
                                         .Chunk("ANAM", Word(false, 0)).Get());
  data.WriteFile("Globals.qdp", b.File(b.Group(0, CodeOf("KYWD"), keyword) + b.Group(0, CodeOf("QUST"), quest)));
  data.Select({}, "Globals.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* loaded = dynamic_cast<QRNQuest*>(QRNForm::LookupByID(0x8C1));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(capture.Count("Could not find text global (000008D0) for quest 'MQ07' (000008C1)", int(WarningCategory::Quests)), 1);
  // Neither entry is left, the keyword or the zero ID.
  EXPECT_EQ(loaded->GetTextGlobalCount(), 0u);
}

TEST(QuestRecord, AnAliasPackageOwnedByAnotherQuestIsDropped) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  // Alias Guard belongs to quest 0x8C2 and lists package 0x8E0.
  const std::string alias = Layout().Chunk("ALST", Word(false, 0)).Chunk("ALID", Z("Guard")).Chunk("FNAM", Word(false, 2))
                                .Chunk("ALPC", Word(false, 0x8E0)).Chunk("VTCK", Word(false, 0)).Chunk("ALED", "").Get();
  auto quest = [&](uint32_t id, const char* editorID, const std::string& aliases) {
    return b.Record("QUST", id, Layout().Chunk("EDID", Z(editorID)).Chunk("DNAM", QuestData(false, 0, 0, 0.0f, 0)).Chunk("NEXT", "")
                                    .Chunk("ANAM", Word(false, 1)).Get() + aliases);
  };
  // QNAM makes 0x8C3 the package's owner, which is the other quest. That quest is in the file too,
  // so the owner is found and merely does not match.
  const std::string package = b.Record("PACK", 0x8E0, Layout().Chunk("EDID", Z("OtherPACK")).Chunk("QNAM", Word(false, 0x8C3)).Get());
  // The packages come after the quests in the file, so the owner can only be checked once both
  // groups are loaded.
  data.WriteFile("Packages.qdp", b.File(b.Group(0, CodeOf("QUST"), quest(0x8C2, "MQ08", alias) + quest(0x8C3, "MQ09", "")) +
                                        b.Group(0, CodeOf("PACK"), package)));
  data.Select({}, "Packages.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* loaded = dynamic_cast<QRNQuest*>(QRNForm::LookupByID(0x8C2));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(capture.Count("Package 'OtherPACK' (000008E0) has a mismatched owner quest.", int(WarningCategory::Quests)), 1);
  // Only the package is taken out; the alias itself can still be found by its ID.
  EXPECT_TRUE(loaded->GetRefAliasByID(0)->GetPackages().empty());
}
