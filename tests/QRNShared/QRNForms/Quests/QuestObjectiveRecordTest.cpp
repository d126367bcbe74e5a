// Quest objectives and their targets: the sub-records inside a quest record
// in both byte orders (a 4-byte QOBJ, targets without an alias left out),
// the quest's list sorted by index, the target list's moves and removals,
// copy and compare, and InitItem's alias check with its summary warning.

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QRNQuestObjective.h"
#include "QRNShared/QRNForms/Quests/QRNQuestTarget.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// The terminator is added by hand because std::string(text) stops before it, and text sub-records
// are stored with it: Z("x") is two bytes, and Z("") is one zero byte rather than nothing.
std::string Z(const char* text) { return std::string(text) + std::string(1, '\0'); }

// Loads an objective from chunks (a QUST record holding only them), its QSTA targets appended as the quest does.
void LoadObjective(const std::string& chunks, bool big, QRNQuestObjective& objective) {
  TemporaryWorkingFolder folder;
  record_test::LoadChunks(
      folder, "QUST", chunks,
      [&](QRNFile* file) {
        // FNAM and NNAM have no branch here because objective.Load reads on past QOBJ and takes
        // them itself.
        if (file->GetChunkType() == MakeChunkID("QOBJ")) {
          objective.Load(file);
        } else if (file->GetChunkType() == MakeChunkID("QSTA")) {
          // Allocated with new and handed over through AddTarget; nothing in this helper deletes
          // it.
          auto* target = new QRNQuestTarget;
          target->LoadChunk(file);
          objective.AddTarget(target);
        } else if (file->GetChunkType() == MakeChunkID("CTDA") && objective.GetTargetCount() != 0) {
          // A CTDA belongs to the target read last. The count test above keeps the index from
          // wrapping below zero, so a condition ahead of the first target is passed over.
          objective.GetTarget(objective.GetTargetCount() - 1)->GetConditions().LoadItem(file);
        }
      },
      big);
}

// Builds an 8-byte QSTA: the alias in the chosen byte order, then the flag byte and three zeros,
// which are single bytes and never swapped. Alias -1 is written as 0xFFFFFFFF.
std::string Target(bool big, int32_t alias, uint8_t flags) {
  return Layout(big).Chunk("QSTA", Layout(big).U32(uint32_t(alias)).Raw(std::string{char(flags), 0, 0, 0}).Get()).Get();
}

// The parameter is true for big-endian data and false for little-endian.
class QuestObjectiveRecord : public ::testing::TestWithParam<bool> {};

}  // namespace

TEST_P(QuestObjectiveRecord, TheObjectiveAndItsTargetsSaveBackAndATargetWithoutAliasIsLeftOut) {
  const bool big = GetParam();
  // Also serves as the start of the expected output, so index, OR flag and text must come back
  // byte for byte.
  const std::string head =
      Layout(big).Chunk("QOBJ", Layout(big).U16(20).Get()).Chunk("FNAM", Layout(big).U32(1).Get()).Chunk("NNAM", Z("Find the key")).Get();
  QRNQuestObjective objective;
  LoadObjective(head + Target(big, 3, 1) + Target(big, -1, 0) + Target(big, 7, 0), big, objective);
  EXPECT_EQ(objective.GetIndex(), 20);
  EXPECT_TRUE(objective.IsOrWithPrevious());
  EXPECT_STREQ(objective.GetDisplayText().GetText(), "Find the key");
  // All three targets are in memory, the one with alias -1 included; it is only saving that leaves
  // it out.
  ASSERT_EQ(objective.GetTargetCount(), 3u);
  EXPECT_EQ(objective.GetTarget(0)->GetAlias(), 3);
  EXPECT_EQ(objective.GetTarget(0)->GetFlags(), 1);
  const std::string saved = record_test::SavedChunks([&] { objective.Save(); }, big);
  // Targets 3 and 7 remain in their order, with nothing written in place of the middle one.
  const std::string expected = head + Target(big, 3, 1) + Target(big, 7, 0);
  EXPECT_TRUE(saved == expected) << FirstDifference(saved, expected);
}

// 0x00010005 is stored as 05 00 01 00 or as 00 01 00 05. Taking just the first two bytes would
// give 1 in the big-endian case, so the whole value has to be read before it is cut to 16 bits.
TEST_P(QuestObjectiveRecord, AFourByteQOBJGivesItsLow16Bits) {
  const bool big = GetParam();
  QRNQuestObjective objective;
  // Low half 5, high half 1.
  LoadObjective(Layout(big).Chunk("QOBJ", Layout(big).U32(0x00010005).Get()).Chunk("NNAM", Z("x")).Get(), big,
                objective);
  EXPECT_EQ(objective.GetIndex(), 5);
}

// Runs each TEST_P above twice, with the byte order as the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(BothByteOrders, QuestObjectiveRecord, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

TEST(QuestObjective, TheQuestKeepsItsObjectivesSortedAndANewOneGoesBeforeEqualIndexes) {
  QRNQuest quest;
  // The index is set before AddObjective so that the quest can use it to choose the place in its
  // list.
  auto add = [&](uint16_t index) {
    auto* objective = new QRNQuestObjective;
    objective->SetIndex(index);
    quest.AddObjective(objective);
    return objective;
  };
  add(10);
  add(30);
  QRNQuestObjective* second20 = add(20);
  // Added last but expected first of the pair: 10, 30, 20, 20 ends as 10, this one, second20, 30.
  QRNQuestObjective* first20 = add(20);
  ASSERT_EQ(quest.GetObjectiveCount(), 4u);
  EXPECT_EQ(quest.GetObjectiveAt(1), first20);
  EXPECT_EQ(quest.GetObjectiveAt(2), second20);
  // Adding also sets the objective's pointer back to its quest.
  EXPECT_EQ(first20->GetQuest(), &quest);
  // Removal goes by object and not by index, since second20 has the same index and must stay.
  quest.RemoveObjective(first20);
  EXPECT_EQ(quest.GetObjectiveCount(), 3u);
  EXPECT_EQ(quest.GetObjectiveAt(1), second20);
}

TEST(QuestObjective, TargetsMoveWithinTheEndsAndRemovingTheLastLetsTheArrayGo) {
  QRNQuestObjective objective;
  // The array does not exist until a first target is inserted, which the last line of this test
  // relies on for comparison.
  EXPECT_FALSE(objective.HasTargetArray());
  QRNQuestTarget* a = objective.InsertTargetAfter(nullptr);
  QRNQuestTarget* c = objective.InsertTargetAfter(a);
  // Inserting after a again pushes c back, so the order is a, b, c.
  QRNQuestTarget* b = objective.InsertTargetAfter(a);
  ASSERT_EQ(objective.GetTargetCount(), 3u);
  EXPECT_EQ(objective.GetTargetIndex(b), 1);
  objective.MoveTargetUp(a);    // first: nothing
  objective.MoveTargetDown(c);  // last: nothing
  EXPECT_EQ(objective.GetTargetIndex(a), 0);
  EXPECT_EQ(objective.GetTargetIndex(c), 2);
  // Swaps a with its neighbour: b, a, c. Moving c up afterwards gives b, c, a.
  objective.MoveTargetDown(a);
  EXPECT_EQ(objective.GetTargetIndex(a), 1);
  objective.MoveTargetUp(c);
  EXPECT_EQ(objective.GetTargetIndex(c), 1);
  // A target on the stack that was never inserted: RemoveTarget must find that it is not in the
  // list and leave it and the count alone.
  QRNQuestTarget stranger;
  objective.RemoveTarget(&stranger);
  EXPECT_EQ(objective.GetTargetCount(), 3u);
  objective.RemoveTarget(a);
  objective.RemoveTarget(b);
  objective.RemoveTarget(c);
  EXPECT_EQ(objective.GetTargetCount(), 0u);
  EXPECT_FALSE(objective.HasTargetArray());
}

TEST(QuestObjective, ACopyComparesEqualUntilATargetDiffers) {
  QRNQuestObjective source;
  source.SetIndex(4);
  source.GetDisplayText().SetText("Talk to the smith");
  source.InsertTargetAfter(nullptr)->SetAlias(2);
  QRNQuestObjective copy;
  copy.CopyFrom(source);
  EXPECT_FALSE(copy.IsDifferent(source));
  ASSERT_EQ(copy.GetTargetCount(), 1u);
  // The copy has target objects of its own, so the change below reaches the copy and not the
  // source.
  EXPECT_NE(copy.GetTarget(0), source.GetTarget(0));
  copy.GetTarget(0)->SetCompassMarkerIgnoresLocks(true);
  EXPECT_TRUE(copy.IsDifferent(source));
}

TEST(QuestObjective, AnUnknownAliasIsReportedDroppedAndSummarisedOnceAndASecondInitItemDoesNothing) {
  ReportCapture capture;
  QRNQuest quest;
  quest.SetEditorID("MQ01");
  quest.SetFormID(0x9A0, false);
  auto* objective = new QRNQuestObjective;
  objective->SetIndex(10);
  // The quest has no aliases at all, so 4 cannot be found.
  objective->InsertTargetAfter(nullptr)->SetAlias(4);
  objective->InsertTargetAfter(nullptr);  // no alias: no warning
  quest.AddObjective(objective);
  objective->InitItem(&quest);
  EXPECT_EQ(capture.Count("Unable to find alias 4 for quest target.", int(WarningCategory::Quests)), 1);
  // The summary comes once for the objective, after the message for the single target, and prints
  // the form ID as eight hex digits.
  EXPECT_EQ(capture.Count("Warnings were encountered initting quest targets for objective 10 on quest 'MQ01' "
                          "(000009A0).",
                          int(WarningCategory::Quests)),
            1);
  // The unknown alias is reset to -1, the same value that marks a target without an alias.
  EXPECT_EQ(objective->GetTarget(0)->GetAlias(), -1);
  // Compares the total number of reports, so a repeated InitItem may not add a message of any
  // kind.
  const size_t reports = capture.m_reports.size();
  objective->InitItem(&quest);
  EXPECT_EQ(capture.m_reports.size(), reports);

  // Without a quest the alias cannot be looked up either; the summary still appears, with UNKNOWN
  // in place of name and form ID.
  QRNQuestObjective orphan;
  orphan.SetIndex(3);
  orphan.InsertTargetAfter(nullptr)->SetAlias(1);
  orphan.InitItem(nullptr);
  EXPECT_EQ(capture.Count("Warnings were encountered initting quest targets for objective 3 on UNKNOWN quest."), 1);
}
