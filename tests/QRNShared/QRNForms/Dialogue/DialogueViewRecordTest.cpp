// Dialogue views: their records saved back byte for byte in both byte orders
// (with or without a quest, repeated branches kept), the quest, branches and
// topics resolved after loading with each missing one reported and dropped,
// copying, comparing and deleting branches, and the sample quest's view.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNFileTestSupport.h"
#include "QRNShared/QRNForms/Dialogue/DialogueRecordSupport.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueView.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"
#include "tools/SampleData/SampleDataBuilder.h"

using dialogue_test::Z;

namespace {

// EDID, QNAM (when given), a BNAM per branch, a TNAM per topic, ENAM, DNAM.
std::string View(bool big, uint32_t quest, std::initializer_list<uint32_t> branches,
                 std::initializer_list<uint32_t> topics, uint32_t category = 0, char showAll = 1) {
  Layout out(big);
  out.Chunk("EDID", Z("SampleView"));
  if (quest != 0) out.Chunk("QNAM", Layout(big).U32(quest).Get());
  for (uint32_t branch : branches) out.Chunk("BNAM", Layout(big).U32(branch).Get());
  for (uint32_t topic : topics) out.Chunk("TNAM", Layout(big).U32(topic).Get());
  return out.Chunk("ENAM", Layout(big).U32(category).Get()).Chunk("DNAM", std::string(1, showAll)).Get();
}

// A data handler (owning every form the test adds) with a quest 0x810, a
// topic 0x830 and the branches 0x840 and 0x841.
class DialogueViewReferences : public ::testing::Test {
 protected:
  QRNForm* add(QRNForm* form, uint32_t id) {
    form->SetFormID(id, false);
    handler->AddForm(form);
    return form;
  }
  // The view the record describes, added as 0x8F0 and initialised; null when the record does not load.
  VLTDialogueView* LoadView(const std::string& record) {
    auto view = std::make_unique<VLTDialogueView>();
    if (!world_record_test::LoadOneRecord("DLVW", record, *view)) return nullptr;
    add(view.get(), 0x8F0);
    view->InitItem();
    return view.release();
  }

  HandlerTestScope handler{0x1000};
  QRNForm* quest = add(new QRNQuest(), 0x810);
  QRNForm* topic = add(new QRNTopic(), 0x830);
  QRNForm* branch = add(new VLTDialogueBranch(), 0x840);
  QRNForm* other = add(new VLTDialogueBranch(), 0x841);
};

}  // namespace

TEST(DialogueViewRecord, ViewsSaveBackByteForByteInBothByteOrders) {
  for (bool big : {false, true}) {
    for (const std::string& record : {View(big, 0x810, {0x840, 0x841}, {}), View(big, 0, {0x840, 0x840}, {}),
                                      View(big, 0x810, {}, {0x830, 0x831}, 3, 0)}) {
      VLTDialogueView view;
      ASSERT_TRUE(world_record_test::LoadOneRecord("DLVW", record, view, big));
      const std::string saved = world_record_test::SavedSubRecords(view, big);
      EXPECT_TRUE(saved == record) << (big ? "big " : "little ") << FirstDifference(saved, record);
    }
  }
  // Unknown sub-records are skipped; a record of another type is refused.
  VLTDialogueView view;
  const std::string extra = Layout().Chunk("ZZZZ", "junk").Get();
  ASSERT_TRUE(world_record_test::LoadOneRecord("DLVW", View(false, 0, {0x840}, {}) + extra, view));
  EXPECT_TRUE(world_record_test::SavedSubRecords(view) == View(false, 0, {0x840}, {}));
  EXPECT_FALSE(world_record_test::LoadOneRecord("DLBR", View(false, 0, {}, {}), view));
}

TEST_F(DialogueViewReferences, ReferencesResolveAndEachMissingOneIsReportedAndDropped) {
  ReportCapture capture;
  const std::string record = View(false, 0x810, {0x840, 0x830, 0x841}, {0x830, 0x840});
  VLTDialogueView* view = LoadView(record);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetQuest(), quest);
  EXPECT_EQ(view->GetBranches(), (std::vector<QRNForm*>{branch, other}));
  EXPECT_EQ(view->GetTopics(), std::vector<QRNForm*>{topic});
  const int category = int(WarningCategory::Quests);
  EXPECT_EQ(capture.Count("Missing branch 00000830 in dialogue view SampleView (000008F0)", category), 1);
  EXPECT_EQ(capture.Count("Missing topic 00000840 in dialogue view SampleView (000008F0)", category), 1);

  auto* missing = new VLTDialogueView();
  ASSERT_TRUE(world_record_test::LoadOneRecord("DLVW", View(false, 0x830, {}, {}), *missing));
  add(missing, 0x8F1);
  missing->InitItem();
  EXPECT_EQ(missing->GetQuest(), nullptr);
  EXPECT_EQ(capture.Count("Missing quest 00000830 in dialogue view SampleView", category), 1);

  // A copy takes the lists and the quest (the data handler owns every view of the test).
  auto* copy = static_cast<VLTDialogueView*>(add(new VLTDialogueView(), 0x8F2));
  copy->CopyForm(view);
  EXPECT_EQ(copy->GetBranches(), view->GetBranches());
  EXPECT_EQ(copy->GetTopics(), view->GetTopics());
  EXPECT_EQ(copy->GetQuest(), quest);
  // Equal views differ once the chart changes; the quest is not compared.
  auto& a = *static_cast<VLTDialogueView*>(add(new VLTDialogueView(), 0x8F3));
  auto& b = *static_cast<VLTDialogueView*>(add(new VLTDialogueView(), 0x8F4));
  for (VLTDialogueView* each : {&a, &b}) {
    each->AddBranch(branch);
    each->AddTopic(topic);
  }
  b.SetQuest(quest);
  EXPECT_FALSE(a.IsDifferentForm(&b));
  b.SetModified(true);
  EXPECT_TRUE(b.IsDifferentForm(&a));
  b.SetModified(false);
  // A deleted branch leaves the view.
  EXPECT_EQ(b.RemoveBranch(branch), 0);
  EXPECT_EQ(b.RemoveBranch(branch), -1);
  EXPECT_TRUE(a.IsDifferentForm(&b));
  view->RemoveFormReferences(other);
  EXPECT_FALSE(view->HasBranch(other));
  // Copying an empty view drops the uses of the forms held before.
  copy->CopyForm(missing);
  EXPECT_TRUE(copy->GetBranches().empty());
  EXPECT_TRUE(copy->GetTopics().empty());
  handler->ClearData();
}

TEST_F(DialogueViewReferences, RepeatedBranchesAndTopicsStayAfterInitItemAndSaveBackByteForByte) {
  ReportCapture capture;
  const std::string record = View(false, 0x810, {0x840, 0x841, 0x840}, {0x830, 0x830});
  VLTDialogueView* view = LoadView(record);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetQuest(), quest);
  EXPECT_EQ(view->GetBranches(), (std::vector<QRNForm*>{branch, other, branch}));
  EXPECT_EQ(view->GetTopics(), (std::vector<QRNForm*>{topic, topic}));
  const std::string saved = world_record_test::SavedSubRecords(*view);
  EXPECT_TRUE(saved == record) << FirstDifference(saved, record);
  EXPECT_EQ(capture.Count("Missing"), 0);
  // A deleted branch leaves with every entry; the view stays a user of the others.
  view->RemoveFormReferences(branch);
  EXPECT_EQ(view->GetBranches(), std::vector<QRNForm*>{other});
  ASSERT_NE(other->GetUserList(false), nullptr);
  EXPECT_TRUE(other->GetUserList(false)->Contains(view));
  handler->ClearData();
}

TEST(DialogueViewRecord, TheSampleQuestHasAViewOfTheSampleBranch) {
  ReportCapture capture;
  DataFolderScope data;
  ASSERT_TRUE(SampleData::BuildSampleDataFolder("Data").m_ok);
  data.Select({SampleData::kMasterName});
  ASSERT_TRUE(data->LoadFiles(false));
  auto* view = dynamic_cast<VLTDialogueView*>(QRNForm::LookupByEditorID("SampleDLVW"));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetQuest(), QRNForm::LookupByEditorID("SampleQUST"));
  EXPECT_EQ(view->GetBranches(), std::vector<QRNForm*>{QRNForm::LookupByEditorID("SampleBranch")});
  EXPECT_TRUE(view->GetTopics().empty());
  EXPECT_EQ(capture.Count("dialogue view"), 0);
}
