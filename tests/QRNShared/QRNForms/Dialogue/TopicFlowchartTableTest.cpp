// A topic as a chart table: its rows (prompts in bold, markers, deleted infos
// left out), the row-to-info mapping that agrees with them, the fills and
// row colours, the caption, the sizing and the holders' text colours.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Flowchart/Flowchart.h"
#include "Platform/Flowchart/FlowchartTable.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/Dialogue/DialogueSubtypeTable.h"
#include "QRNShared/QRNForms/Dialogue/DialogueTableFit.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"

namespace {

// Only info D, 0x6B14, answers yes, which is where the "[S] " in front of its row text comes from.
bool SaysHasFragments(const QRNTopicInfo* info) { return info->GetFormID() == 0x6B14; }

class TopicFlowchartTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view = Add(new QRNQuest(), 0x6B01, "TftView");
    branch = Add(new VLTDialogueBranch(), 0x6B02, "TftBranch");
    topic = Add(new QRNTopic(), 0x6B03, "TftTopic");
    other = Add(new QRNTopic(), 0x6B04, "TftOther");
    // Both topics hang on the same branch, but only the first becomes its starting topic, so the
    // colour test can compare a starting topic's fill with an ordinary one's.
    topic->SetBranch(branch);
    other->SetBranch(branch);
    branch->SetStartingTopic(topic);
    topic->SetText("Hi");
    // A: prompt and line; B: deleted; C: goodbye, say once; D: plain, with fragments.
    infos.push_back(AddInfo(0x6B11, "Ask", "One", 0));
    infos.push_back(AddInfo(0x6B12, "", "Gone", 0));
    infos.push_back(AddInfo(0x6B13, "", "Two", QRNTopicInfo::kFlagGoodbye | QRNTopicInfo::kFlagSayOnce));
    infos.push_back(AddInfo(0x6B14, "", "Three", 0));
    // Setting the flag leaves B in the topic's list at index 1, so C and D keep indexes 2 and 3
    // although B gets no row.
    infos[1]->SetFlags(infos[1]->GetFlags() | QRNForm::kFlagDeleted);
    QRNTopicInfo::SetHasFragmentsFunction(&SaysHasFragments);
  }
  // The function is set on the class, not on one info, so it would outlast this fixture and reach
  // later tests if it stayed in place.
  void TearDown() override { QRNTopicInfo::SetHasFragmentsFunction(nullptr); }

  template <class Form>
  Form* Add(Form* form, uint32_t id, const char* editorID) {
    form->SetFormID(id, false);
    form->SetEditorID(editorID);
    handler->AddForm(form);
    return form;
  }
  // Each info gets a single response numbered 1, so it yields one row, or two when it also has a
  // prompt.
  QRNTopicInfo* AddInfo(uint32_t id, const char* prompt, const char* line, uint16_t flags) {
    auto* info = new QRNTopicInfo();
    info->SetFormID(id, false);
    topic->AddInfo(info);
    info->SetPrompt(prompt);
    info->SetInfoFlags(flags);
    QRNResponse response;
    response.m_responseNumber = 1;
    response.m_text.SetText(line);
    info->GetResponses().push_back(response);
    return info;
  }
  static std::vector<std::string> Texts(const FlowchartTable* table) {
    std::vector<std::string> rows;
    for (uint32_t row = 0; row < table->GetRowCount(); ++row) rows.push_back(table->GetCellText(1, row));
    return rows;
  }

  HandlerTestScope handler;
  Flowchart chart;
  QRNQuest* view = nullptr;
  VLTDialogueBranch* branch = nullptr;
  QRNTopic* topic = nullptr;
  QRNTopic* other = nullptr;
  std::vector<QRNTopicInfo*> infos;
};

}  // namespace

TEST_F(TopicFlowchartTableTest, RowsLeaveOutDeletedInfosAndTheRowMappingAgrees) {
  FlowchartTable* table = chart.CreateTable(0, 0, 150, 130);
  ASSERT_TRUE(topic->FillFlowchartTable(view, &chart, table, nullptr, false, false, true));
  // A gives two rows, its bold prompt and its line; B gives none; C's goodbye and say-once flags
  // become "GS|"; D gets the fragment marker. Four infos therefore still make four rows, but not
  // one row each.
  EXPECT_EQ(Texts(table), (std::vector<std::string>{"<b>Ask</b>", "One", "GS|Two", "[S] Three"}));
  // A prompt row maps to -1. The other rows map to positions in the topic's full list, deleted
  // infos included, so row 2 is index 2 and not 1. Rows past the end, 4 and 9 here, give 0, the
  // same result as row 1.
  const struct {
    uint32_t row;
    int32_t index;
  } cases[] = {{0, -1}, {1, 0}, {2, 2}, {3, 3}, {4, 0}, {9, 0}};
  for (const auto& entry : cases) EXPECT_EQ(topic->GetInfoIndexForRow(entry.row), entry.index) << entry.row;
  EXPECT_EQ(topic->GetInfoAt(uint32_t(topic->GetInfoIndexForRow(2))), infos[2]);
  EXPECT_EQ(table->GetCaption(), std::string("TftTopic: <b>Hi</b>"));
  // Without show-all text the rows keep one line and the table its size.
  EXPECT_EQ(table->GetCellStyle(1, 1), kFlowchartStyleHeader);
  EXPECT_EQ(table->GetRight(), 150.0f);
  EXPECT_EQ(table->GetBottom(), 130.0f);
}

TEST_F(TopicFlowchartTableTest, TheStartingTopicAndTheSelectedInfoStandOut) {
  const uint16_t subtype = 1;
  other->SetSubtype(subtype);
  FlowchartTable* starting = chart.CreateTable(0, 0, 150, 130);
  FlowchartTable* plain = chart.CreateTable(0, 0, 150, 130);
  ASSERT_TRUE(topic->FillFlowchartTable(view, &chart, starting, infos[0], false, false, true));
  ASSERT_TRUE(other->FillFlowchartTable(view, &chart, plain, nullptr, false, false, true));
  EXPECT_EQ(starting->GetFillColor(), 0x80D7FFu);
  EXPECT_EQ(plain->GetFillColor(), 0xDCDCDCu);
  // A topic without infos still fills successfully, with no rows. As it has no text either, its
  // caption shows the subtype's name in brackets.
  EXPECT_EQ(plain->GetRowCount(), 0u);
  EXPECT_EQ(plain->GetCaption(), "TftOther (" + std::string(DialogueSubtypeTable::GetSubtype(subtype)->m_name) + ")");
  // Selecting A tints both of its rows, the prompt in a shade of its own. Once D is selected
  // instead, the prompt row falls back to the plain grey 0xDCDCDC and row 1 to white.
  const uint32_t colours[] = {0xDCC0C0, 0xE1C8DC, 0xFFFFFF, 0xFFFFFF};
  for (uint32_t row = 0; row < 4; ++row) EXPECT_EQ(starting->GetCellColor(1, row), colours[row]) << row;
  // Another selection and a refill without clearing recolour the same rows.
  ASSERT_TRUE(topic->FillFlowchartTable(view, &chart, starting, infos[3], false, false, false));
  const uint32_t again[] = {0xDCDCDC, 0xFFFFFF, 0xFFFFFF, 0xE1C8DC};
  for (uint32_t row = 0; row < 4; ++row) EXPECT_EQ(starting->GetCellColor(1, row), again[row]) << row;
}

TEST_F(TopicFlowchartTableTest, ShowAllTextFitsEveryRowAndALimitedTableNarrowsOnlyPastTheMaximum) {
  // The table's left edge is at 10, so a right edge of 210 means a width of 200. The table
  // reaching to 300 is cut to that; the one reaching to 180 is only 170 wide and keeps its edge.
  const struct {
    float right;
    float expectedRight;
  } cases[] = {{300.0f, 210.0f}, {180.0f, 180.0f}};
  for (const auto& entry : cases) {
    FlowchartTable* table = chart.CreateTable(10, 20, entry.right, 130);
    ASSERT_TRUE(topic->FillFlowchartTable(view, &chart, table, nullptr, true, true, true));
    EXPECT_EQ(table->GetRight(), entry.expectedRight);
    EXPECT_EQ(table->GetCellStyle(1, 0), kFlowchartStylePlain);
    // The expected height is measured with the chart's own font instead of being written as a
    // number, so the check holds whatever size that font has on the machine.
    const int32_t line = MeasureDialogueText("One", 100, chart.GetFont().face.c_str(), chart.GetFont().height,
                                             chart.GetFont().weight);
    EXPECT_EQ(table->GetRowHeight(1), float(line + 12));
    EXPECT_EQ(table->GetCaptionHeight(), int16_t(line + 12));
    float height = float(table->GetCaptionHeight());
    for (uint32_t row = 0; row < table->GetRowCount(); ++row) height += table->GetRowHeight(row);
    // A narrowed table takes the fitted height; one within the limit keeps its own.
    EXPECT_EQ(table->GetBottom(), entry.right > 210.0f ? 20.0f + height : 130.0f) << entry.right;
  }
}

TEST_F(TopicFlowchartTableTest, TheTableAndItsRowsTakeTheirHoldersColours) {
  FlowchartTable* table = chart.CreateTable(0, 0, 150, 130);
  topic->SetViewNode(view, table);
  // The top byte of a stamp is the user number, so user 7 holds this info. The topic and the other
  // infos have no holder and keep text colour 0.
  infos[0]->SetStamp(0x07000000);
  ASSERT_TRUE(topic->FillFlowchartTable(view, &chart, table, nullptr, false, false, true));
  EXPECT_EQ(table->GetTextColor(), 0u);
  // Another user's red on both rows of the held info.
  EXPECT_EQ(table->GetRowTextColor(0), 0x0000FFu);
  EXPECT_EQ(table->GetRowTextColor(1), 0x0000FFu);
  EXPECT_EQ(table->GetRowTextColor(2), 0u);
  // The chart is declared after the handler and so is destroyed before it. The topic gives up its
  // hold on the table here, while the chart still exists.
  topic->RemoveViewNode(view);
}
