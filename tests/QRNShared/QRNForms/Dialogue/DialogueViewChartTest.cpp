// A dialogue view's chart from the game data: branch boxes round their
// topics' tables, info rows with their anchors and link arrows (styles and
// colours by selection, walk-away and single link), tooltips with and
// without holder and last user, refitting after a resize, links into a
// branch not in the view, and a quest's view items forgotten.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Flowchart/Flowchart.h"
#include "Platform/Flowchart/FlowchartTable.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/Dialogue/DialogueTableFit.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueView.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"

namespace {

// Version control whose current user is slot 5 "Ysolde"; slot 6 is "Marrec".
class ViewUsers : public QRNVersionControlServices {
 public:
  uint8_t GetCurrentUser() const override { return 5; }
  const char* GetUserName(uint32_t slot) const override {
    // Slots other than these two have no name and give null. The names appear in the tooltips as
    // the holder and as the last user.
    return slot == 5 ? "Ysolde" : slot == 6 ? "Marrec" : nullptr;
  }
  uint32_t GetDateStamp() const override { return 0; }
  // From here on the services are stubs that find nothing and store nothing; the holders and dates
  // in these tests come from the stamps set on the forms.
  QRNBitArrayFile* OpenSideFile(QRNFile*, QRNSideFile, bool*) override { return nullptr; }
  void CloseSideFile(QRNBitArrayFile*) override {}
  uint8_t GetCheckOutEntry(QRNBitArrayFile*, uint32_t) override { return 0; }
  void SetCheckOutEntry(QRNBitArrayFile*, uint32_t, uint8_t) override {}
  uint8_t GetVersionEntry(QRNBitArrayFile*, uint32_t) override { return 0; }
  void SetVersionEntry(QRNBitArrayFile*, uint32_t, uint8_t) override {}
  bool GetIDEntry(QRNBitArrayFile*, uint32_t) override { return false; }
  void SetIDEntry(QRNBitArrayFile*, uint32_t, bool) override {}
  QRNFile* GetPassFile(QRNVersionControl*, uint32_t) override { return nullptr; }
  bool OpenPassFile(QRNVersionControl*, QRNFile*) override { return false; }
  bool WriteFormToMaster(QRNVersionControl*, QRNForm*) override { return false; }
  QRNFile* GetCheckInMasterFile() const override { return nullptr; }
};

// Two branches linked both ways: DvcNorth (starting DvcNorthStart, with
// DvcNorthSide) and DvcSouth (starting DvcSouthStart). DvcNorthStart's infos:
// ask (prompt "Ask", to DvcNorthSide and DvcSouthStart), leave (walk-away to
// DvcNorthSide) and once (single link to DvcSouthStart); DvcSouthStart's back
// links to DvcNorthStart.
class DialogueViewChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installs a pointer to a member of the fixture, so TearDown has to take it out again before
    // the fixture is destroyed.
    QRNVersionControlServices::Install(&users);
    quest = Add(new QRNQuest(), 0x6C01, "DvcQuest");
    view = Add(new VLTDialogueView(), 0x6C02, "DvcView");
    view->SetQuest(quest);
    north = AddBranch(0x6C03, "DvcNorth");
    south = AddBranch(0x6C04, "DvcSouth");
    northStart = AddTopic(0x6C05, "DvcNorthStart", north);
    northSide = AddTopic(0x6C06, "DvcNorthSide", north);
    southStart = AddTopic(0x6C07, "DvcSouthStart", south);
    // The topics exist before the branches name them as starting topics, and all of them before
    // the infos, whose links point at topics.
    north->SetStartingTopic(northStart);
    south->SetStartingTopic(southStart);
    ask = AddInfo(northStart, 0x6C11, "Ask", "Where to?", 0, {northSide, southStart});
    leave = AddInfo(northStart, 0x6C12, "", "Bye", QRNTopicInfo::kFlagWalkAway, {northSide});
    // The walk-away topic is set in addition to the flag and the ordinary link to the same topic;
    // the chart is still expected to draw one arrow for this row.
    leave->SetWalkAwayTopic(northSide);
    once = AddInfo(northStart, 0x6C13, "", "Once", QRNTopicInfo::kFlagSingleLinkTo, {southStart});
    back = AddInfo(southStart, 0x6C14, "", "Back", 0, {northStart});
    // DvcSouth is left out on purpose, so its later presence in the view can come just from
    // following a link.
    view->AddBranch(north);
    // The selected info decides the line style of its arrows, so the first test starts with ask
    // selected.
    view->SetSelectedInfo(ask);
    chart.RegisterAnchorPattern(VLTDialogueView::kInAnchorPattern);
    chart.RegisterAnchorPattern(VLTDialogueView::kOutAnchorPattern);
  }
  void TearDown() override {
    // The forms point to boxes of the chart, and the chart is destroyed before the handler because
    // it is declared after it. Clearing here leaves no form with a pointer to a destroyed box. The
    // call must also cope with having been made already, as in the last test.
    QRNQuest::ClearDialogueViewBoxes(quest);
    QRNVersionControlServices::Install(nullptr);
  }

  template <class Form>
  Form* Add(Form* form, uint32_t id, const char* editorID) {
    // The IDs are given by the caller because the tooltips print them.
    form->SetFormID(id, false);
    form->SetEditorID(editorID);
    handler->AddForm(form);
    return form;
  }
  VLTDialogueBranch* AddBranch(uint32_t id, const char* editorID) {
    VLTDialogueBranch* branch = Add(new VLTDialogueBranch(), id, editorID);
    branch->SetQuest(quest);
    return branch;
  }
  QRNTopic* AddTopic(uint32_t id, const char* editorID, VLTDialogueBranch* branch) {
    QRNTopic* topic = Add(new QRNTopic(), id, editorID);
    topic->SetBranch(branch);
    quest->AddTopic(topic);
    return topic;
  }
  QRNTopicInfo* AddInfo(QRNTopic* topic, uint32_t id, const char* prompt, const char* line, uint16_t flags,
                        std::vector<QRNTopic*> links) {
    // An info is handed to its topic and not to the handler, and it gets no editor ID.
    auto* info = new QRNTopicInfo();
    info->SetFormID(id, false);
    topic->AddInfo(info);
    // An empty prompt adds no row to the table: ask takes two rows, leave and once take one each.
    info->SetPrompt(prompt);
    info->SetInfoFlags(flags);
    QRNResponse response;
    response.m_responseNumber = 1;
    response.m_text.SetText(line);
    info->GetResponses().push_back(response);
    for (QRNTopic* link : links) info->AddLinkToTopic(link);
    return info;
  }
  // Null when the topic has no node in this view.
  FlowchartTable* TableOf(QRNTopic* topic) {
    FlowchartBox* box = topic->GetViewNode(view);
    return box != nullptr ? box->AsTable() : nullptr;
  }

  ViewUsers users;
  HandlerTestScope handler;
  Flowchart chart;
  QRNQuest* quest = nullptr;
  VLTDialogueView* view = nullptr;
  VLTDialogueBranch* north = nullptr;
  VLTDialogueBranch* south = nullptr;
  QRNTopic* northStart = nullptr;
  QRNTopic* northSide = nullptr;
  QRNTopic* southStart = nullptr;
  QRNTopicInfo* ask = nullptr;
  QRNTopicInfo* leave = nullptr;
  QRNTopicInfo* once = nullptr;
  QRNTopicInfo* back = nullptr;
};

}  // namespace

TEST_F(DialogueViewChartTest, ABranchBoxHoldsItsTablesWithAnchorsArrowsAndALinkedBranchJoinsTheView) {
  FlowchartBox* box = north->CreateViewBox(&chart, view);
  ASSERT_NE(box, nullptr);
  // The tag is the address of the QRNForm base. The cast comes first because the address of a
  // derived object need not equal that of its base.
  EXPECT_EQ(box->GetTag(), reinterpret_cast<uintptr_t>(static_cast<QRNForm*>(north)));
  EXPECT_STREQ(box->GetText(), "DvcNorth");
  EXPECT_EQ(box->GetFillColor(), 0x60CCF0u);  // top level
  // The link to DvcSouthStart brought DvcSouth into the view with its box and table.
  EXPECT_TRUE(view->HasBranch(south));
  ASSERT_NE(south->GetViewBox(view), nullptr);
  FlowchartTable* start = TableOf(northStart);
  FlowchartTable* side = TableOf(northSide);
  FlowchartTable* southTable = TableOf(southStart);
  ASSERT_NE(start, nullptr);
  ASSERT_NE(side, nullptr);
  ASSERT_NE(southTable, nullptr);
  // Tables are counted apart from boxes: two branches and three topics.
  EXPECT_EQ(chart.GetBoxCount(), 2u);
  EXPECT_EQ(chart.GetTableCount(), 3u);
  EXPECT_STREQ(start->GetInAnchor(), "TableInPattern");
  EXPECT_EQ(start->GetTag(), reinterpret_cast<uintptr_t>(static_cast<QRNForm*>(northStart)));
  // Rows: ask's prompt, ask, leave, once; the info rows anchor outgoing arrows.
  ASSERT_EQ(start->GetRowCount(), 4u);
  // Row 0 is ask's prompt, which starts no arrow.
  EXPECT_STREQ(start->GetRowOutAnchor(0), "");
  for (uint32_t row = 1; row < 4; ++row) EXPECT_STREQ(start->GetRowOutAnchor(row), "TableOutPattern") << row;
  const struct {
    int32_t row;
    FlowchartTable* destination;
    int32_t lineStyle;
    uint32_t color;
  } arrows[] = {{1, side, 3, 0}, {1, southTable, 3, 0}, {2, side, 1, 0x0000FF}, {3, southTable, 1, 0x00FF00}};
  for (const auto& expected : arrows) {
    bool found = false;
    for (FlowchartArrow* arrow : chart.GetRowArrows(start, expected.row)) {
      // Row 1 has two arrows, so an arrow is recognised by its destination, not by its position;
      // found catches an arrow that is missing altogether.
      if (arrow->GetDestination() != expected.destination) continue;
      found = true;
      EXPECT_EQ(arrow->GetLineStyle(), expected.lineStyle) << expected.row;
      EXPECT_EQ(arrow->GetColor(), expected.color) << expected.row;
      EXPECT_EQ(arrow->GetSegmentCount(), 3) << expected.row;
      EXPECT_EQ(arrow->GetStyle(), 2) << expected.row;
    }
    EXPECT_TRUE(found) << expected.row;
  }
  // Two arrows from ask, one each from leave and once, and one back from DvcSouthStart make the
  // five counted below.
  EXPECT_EQ(chart.GetRowArrows(start, 1).size(), 2u);
  // The way back: DvcSouthStart's one row to DvcNorthStart.
  ASSERT_EQ(chart.GetRowArrows(southTable, 0).size(), 1u);
  EXPECT_EQ(chart.GetRowArrows(southTable, 0)[0]->GetDestination(), start);
  EXPECT_EQ(chart.GetArrowCount(), 5u);
  // Refreshing a table keeps the arrows there are; a new selection restyles them.
  view->SetSelectedInfo(leave);
  // The table is refreshed in place: start is still used after the call, and drawing the arrows
  // again would raise the count above five.
  northStart->CreateViewBox(&chart, view, false);
  EXPECT_EQ(chart.GetArrowCount(), 5u);
  EXPECT_EQ(chart.GetRowArrows(start, 1)[0]->GetLineStyle(), 1);
  EXPECT_EQ(chart.GetRowArrows(start, 2)[0]->GetLineStyle(), 3);
  // The arguments are column, then row: this is the text cell of leave, which is now the selected
  // info.
  EXPECT_EQ(start->GetCellColor(1, 2), 0xE1C8DCu);
}

TEST_F(DialogueViewChartTest, TooltipsNameTheFormTheHolderAndTheLastUser) {
  const struct {
    // From the top byte down: holder, last user, month count and day. 0x06059A0C gives slot 6
    // (Marrec), slot 5 (Ysolde), 0x9A = 154 = 12 * 12 + 10, which is October 2015 counted from
    // January 2003 as 1, and 0x0C = day 12.
    uint32_t stamp;
    const char* topicTip;
    const char* branchTip;
    // 0 when nobody holds the form, 0x007800 when the current user does and 0x0000FF when someone
    // else does.
    uint32_t color;  // the branch box's text colour
  } cases[] = {
      {0, "00006C06 - Custom", "00006C03 ", 0},
      {0x05000000, "00006C06 - Custom, in use by Ysolde", "00006C03 , in use by Ysolde", 0x007800},
      {0x06059A0C, "00006C06 - Custom, in use by Marrec\n\nLast User:Ysolde\nDate:10/12/2015\nFile:UNKNOWN",
       "00006C03 , in use by Marrec\n\nLast User:Ysolde\nDate:10/12/2015\nFile:UNKNOWN", 0x0000FF},
  };
  for (const auto& entry : cases) {
    northSide->SetStamp(entry.stamp);
    north->SetStamp(entry.stamp);
    // In the first round this is done before the branch has a box, so a topic's table can be made
    // on its own.
    FlowchartTable* table = northSide->CreateViewBox(&chart, view, false);
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->GetToolTip(), entry.topicTip);
    FlowchartBox* box = north->CreateViewBox(&chart, view);
    EXPECT_STREQ(box->GetToolTip(), entry.branchTip);
    EXPECT_EQ(box->GetTextColor(), entry.color);
    // Checked after the branch box was made again, so that step must keep the table and its
    // colour.
    EXPECT_EQ(table->GetTextColor(), entry.color);
  }
  northSide->SetStamp(0);
  north->SetStamp(0);
}

TEST_F(DialogueViewChartTest, AResizedTableRefitsItsRowsAndTheBranchBoxFitsRoundItsTables) {
  north->CreateViewBox(&chart, view);
  FlowchartTable* start = TableOf(northStart);
  FlowchartTable* side = TableOf(northSide);
  // Fixed bounds make the result computable: start is 60 wide, while side reaches further up and
  // to the right.
  start->SetBounds(100, 100, 160, 200);
  side->SetBounds(300, 50, 400, 80);
  ASSERT_TRUE(northStart->RefitViewBox(&chart, view));
  const FlowchartFont& font = chart.GetFont();
  // Column 0 keeps its width, and the text column gets what is left of the 60.
  const float rowWidth = 60.0f - start->GetColumnWidth(0);
  float height = float(start->GetCaptionHeight());
  for (uint32_t row = 0; row < start->GetRowCount(); ++row) {
    // The text is measured at nine tenths of the column width, cut to a whole number, and with the
    // chart's own font; the row then gets 12 more than the measured height.
    const int32_t measured = MeasureDialogueText(start->GetCellText(1, row), int32_t(rowWidth * 0.9f), font.face.c_str(),
                                                 font.height, font.weight);
    EXPECT_EQ(start->GetRowHeight(row), float(measured + 12)) << row;
    height += start->GetRowHeight(row);
  }
  // A refit keeps the left, top and right edges and moves just the bottom, to the caption plus all
  // the rows.
  EXPECT_EQ(start->GetRight(), 160.0f);
  EXPECT_EQ(start->GetBottom(), 100.0f + height);
  north->FitViewBox(view);
  FlowchartBox* box = north->GetViewBox(view);
  // The box lies 25 outside the outermost table edges: 100 - 25 on the left, 50 - 25 at the top,
  // 400 + 25 on the right, and 100 + height + 25 at the bottom.
  EXPECT_EQ(box->GetLeft(), 75.0f);
  EXPECT_EQ(box->GetTop(), 25.0f);
  EXPECT_EQ(box->GetRight(), 425.0f);
  EXPECT_EQ(box->GetBottom(), 125.0f + height);
  // A topic without a table in the view is not refitted.
  QRNTopic loose;
  EXPECT_FALSE(loose.RefitViewBox(&chart, view));
}

TEST_F(DialogueViewChartTest, RemovedBoxesLeaveTheChartAndClearingTheQuestLeavesNoItemInAnyForm) {
  north->CreateViewBox(&chart, view);
  ASSERT_NE(south->GetViewBox(view), nullptr);
  // Removing the branch's box takes its topic's table along, so the counts fall from two boxes to
  // one and from three tables to two.
  south->RemoveViewBoxes(view, &chart, true);
  EXPECT_EQ(south->GetViewBox(view), nullptr);
  EXPECT_EQ(southStart->GetViewNode(view), nullptr);
  EXPECT_EQ(chart.GetBoxCount(), 1u);
  EXPECT_EQ(chart.GetTableCount(), 2u);
  // The chart is emptied first, so the call after it has to drop the forms' pointers without
  // relying on the boxes still being in the chart.
  chart.ClearAll();
  QRNQuest::ClearDialogueViewBoxes(quest);
  // The count covers the topics' nodes in all views, not just the one in view.
  for (QRNTopic* topic : {northStart, northSide, southStart}) EXPECT_EQ(topic->GetViewNodeCount(), 0u);
  EXPECT_EQ(north->GetViewBox(view), nullptr);
}
