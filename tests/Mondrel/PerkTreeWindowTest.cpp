// The perk tree window's chart over a small tree built in code: its bands,
// boxes and arrows, the context menu's items for a band, a node and an
// arrow, new arrows that link nodes (and those refused), the wheel, the
// read-back of moved boxes into grid places, snapping and loosening, and a
// chart whose operations fail.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Mondrel/misc/PerkTree/PerkNodePositionVisitor.h"
#include "Mondrel/misc/PerkTree/VLTSkillPerkTreeEventSink.h"
#include "Mondrel/misc/PerkTree/VLTSkillPerkTreeWindow.h"
#include "Platform/Flowchart/Flowchart.h"
#include "Platform/Flowchart/FlowchartArrow.h"
#include "Platform/Win32/Win32Menu.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/misc/FlowchartPerkTreeChart.h"
#include "QRNShared/misc/VLTSkillPerkTreeNode.h"

namespace {

constexpr uint32_t kCommands[] = {40870, 40871, 40872, 40882, 40888, 40889, 40892, 40894, 40908, 40909};

// What each tracked popup showed: command -> enabled.
struct MenuRecord {
  std::vector<std::map<uint32_t, bool>> shown;
  static UINT Hook(HMENU menu, int, int, HWND, void* context) {
    auto* record = static_cast<MenuRecord*>(context);
    std::map<uint32_t, bool> items;
    for (uint32_t command : kCommands) {
      items[command] = (GetMenuState(menu, command, MF_BYCOMMAND) & (MF_DISABLED | MF_GRAYED)) == 0;
    }
    record->shown.push_back(items);
    return 0;
  }
};

// A chart whose box moves fail, for the handlers' failure path.
class FailingMoveChart : public FlowchartPerkTreeChart {
 public:
  explicit FailingMoveChart(Flowchart* chart) : FlowchartPerkTreeChart(chart) {}
  HRESULT MoveBox(FlowchartBox*, float, float, float, float) override { return E_FAIL; }
};

class PerkTreeWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_skill.EnsurePerkTree();
    m_root = m_skill.GetPerkTreeRoot();
    m_a = Node(1, 0, 0);
    m_b = Node(2, 1, 2);
    m_c = Node(3, 0, 1);
    m_root->AddChild(m_a);
    m_root->AddChild(m_b);
    m_a->AddChild(m_c);
    Win32SetPopupMenuHook(&MenuRecord::Hook, &m_menus);
    // The menu's owner.
    m_owner = CreateWindowExA(0, "Static", "PerkChartOwnerQ5", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr);
  }
  void TearDown() override {
    Win32SetPopupMenuHook(nullptr, nullptr);
    m_window.Detach();
    if (m_owner != nullptr) DestroyWindow(m_owner);
  }
  VLTSkillPerkTreeNode* Node(uint32_t index, uint32_t column, uint32_t row) {
    auto* node = new VLTSkillPerkTreeNode(index, &m_skill);
    node->SetGrid(column, row);
    return node;
  }
  VLTSkillPerkTreeEventSink& Sink() { return *m_window.GetSink(); }
  FlowchartArrow* ArrowFrom(const VLTSkillPerkTreeNode* from, const VLTSkillPerkTreeNode* to) const {
    for (uint32_t i = 0; i < m_chart.GetArrowCount(); ++i) {
      FlowchartArrow* arrow = m_chart.GetArrow(i);
      if (arrow->GetOrigin() == from->GetBox() && arrow->GetDestination() == to->GetBox()) return arrow;
    }
    return nullptr;
  }
  // The enabled commands of the last menu shown.
  std::vector<uint32_t> Enabled() const {
    std::vector<uint32_t> enabled;
    if (m_menus.shown.empty()) return enabled;
    for (const auto& [command, on] : m_menus.shown.back()) {
      if (on) enabled.push_back(command);
    }
    return enabled;
  }

  ReportCapture m_capture;
  ActorValueInfo m_skill{9, "AVPerkChartQ5"};
  VLTSkillPerkTreeNode* m_root = nullptr;
  VLTSkillPerkTreeNode* m_a = nullptr;
  VLTSkillPerkTreeNode* m_b = nullptr;
  VLTSkillPerkTreeNode* m_c = nullptr;
  Flowchart m_chart;
  VLTSkillPerkTreeWindow m_window{&m_skill};
  MenuRecord m_menus;
  HWND m_owner = nullptr;
};

TEST_F(PerkTreeWindowTest, TheChartShowsFiveBandsABoxPerNodeAndTheLinksBelowTheRoot) {
  ASSERT_TRUE(m_window.Attach(&m_chart, nullptr, nullptr));
  EXPECT_EQ(m_chart.GetBoxCount(), 5u + 3u);
  const char* texts[] = {"0", "25", "50", "75", "100"};
  for (uint32_t row = 0; row < 5; ++row) {
    FlowchartBox* band = m_window.GetBand(row);
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->GetTag(), row);
    EXPECT_STREQ(band->GetText(), texts[row]);
    EXPECT_EQ(band->GetTop(), 100.0f * float(row));
    EXPECT_EQ(band->GetBottom(), 100.0f * float(row) + 75.0f);
    // Largest column 1: 125 x 3.
    EXPECT_EQ(band->GetRight(), 375.0f);
  }
  ASSERT_NE(m_b->GetBox(), nullptr);
  EXPECT_EQ(m_b->GetBox()->GetLeft(), 175.0f);
  EXPECT_EQ(m_b->GetBox()->GetTop(), 210.0f);
  EXPECT_EQ(m_b->GetBox()->GetTag(), reinterpret_cast<uintptr_t>(m_b));
  EXPECT_EQ(m_chart.GetArrowCount(), 1u);
  EXPECT_NE(ArrowFrom(m_a, m_c), nullptr);
  EXPECT_EQ(m_root->GetBox(), nullptr);
  // Leaving releases the boxes.
  m_window.Detach();
  EXPECT_EQ(m_a->GetBox(), nullptr);
  EXPECT_TRUE(m_capture.m_reports.empty());
}

TEST_F(PerkTreeWindowTest, TheContextMenuEnablesWhatTheClickedItemTakes) {
  ASSERT_NE(m_owner, nullptr);
  ASSERT_TRUE(m_window.Attach(&m_chart, m_owner, nullptr));
  // A band: no node, its row; only the two commands the menu leaves alone stay enabled.
  Sink().OnBoxClicked(m_window.GetBand(2), VLTSkillPerkTreeEventSink::kMenuButton, 3, 4);
  ASSERT_EQ(m_menus.shown.size(), 1u);
  EXPECT_EQ(m_window.GetSelectedNode(), nullptr);
  EXPECT_EQ(m_window.GetSelectedRowValue(), 2u);
  EXPECT_EQ(Enabled(), (std::vector<uint32_t>{40870, 40894}));
  // A node's box: its commands and the loosening (it is aligned).
  Sink().OnBoxClicked(m_a->GetBox(), VLTSkillPerkTreeEventSink::kMenuButton, 3, 4);
  EXPECT_EQ(m_window.GetSelectedNode(), m_a);
  EXPECT_EQ(m_window.GetSelectedRowValue(), VLTSkillPerkTreeWindow::kNodeRowValue);
  EXPECT_EQ(Enabled(), (std::vector<uint32_t>{40870, 40871, 40872, 40882, 40888, 40889, 40894, 40909}));
  // An arrow: only the unlinking of the node commands.
  Sink().OnArrowClicked(ArrowFrom(m_a, m_c), VLTSkillPerkTreeEventSink::kMenuButton, 60, 70);
  EXPECT_EQ(m_window.GetSelectedNode(), m_a);
  EXPECT_EQ(m_window.GetSelectedChild(), m_c);
  EXPECT_EQ(m_window.GetSelectedRowValue(), VLTSkillPerkTreeWindow::kArrowRowValue);
  EXPECT_EQ(Enabled(), (std::vector<uint32_t>{40870, 40892, 40894}));
  // Another button opens nothing.
  Sink().OnBoxClicked(m_a->GetBox(), 0, 3, 4);
  Sink().OnArrowClicked(ArrowFrom(m_a, m_c), 2, 60, 70);
  EXPECT_EQ(m_menus.shown.size(), 3u);
}

TEST_F(PerkTreeWindowTest, NewArrowsLinkNodesUnlessTheyRepeatReverseOrCloseACycle) {
  auto* d = Node(4, 1, 1);
  m_c->AddChild(d);
  ASSERT_TRUE(m_window.Attach(&m_chart, nullptr, nullptr));
  const struct {
    const char* name;
    FlowchartBox* origin;
    FlowchartBox* destination;
  } refused[] = {
      {"to itself", m_a->GetBox(), m_a->GetBox()},
      {"a repeat", m_a->GetBox(), m_c->GetBox()},
      {"a reverse", m_c->GetBox(), m_a->GetBox()},
      {"to an ancestor", d->GetBox(), m_a->GetBox()},
      {"from a band", m_window.GetBand(1), m_b->GetBox()},
      {"to a band", m_b->GetBox(), m_window.GetBand(3)},
  };
  for (const auto& r : refused) EXPECT_FALSE(Sink().OnArrowCreating(r.origin, r.destination)) << r.name;
  EXPECT_EQ(m_a->GetParents(), (std::vector<VLTSkillPerkTreeNode*>{m_root}));
  EXPECT_EQ(m_c->GetParents(), (std::vector<VLTSkillPerkTreeNode*>{m_a}));
  // A child of the root moves under its new parent.
  EXPECT_TRUE(Sink().OnArrowCreating(m_a->GetBox(), m_b->GetBox()));
  EXPECT_EQ(m_b->GetParents(), (std::vector<VLTSkillPerkTreeNode*>{m_a}));
  EXPECT_EQ(m_root->GetChildren(), (std::vector<VLTSkillPerkTreeNode*>{m_a}));
  // A node with another parent keeps it and gains one.
  EXPECT_TRUE(Sink().OnArrowCreating(m_b->GetBox(), d->GetBox()));
  EXPECT_EQ(d->GetParents(), (std::vector<VLTSkillPerkTreeNode*>{m_c, m_b}));
  // The walk still takes each node once.
  EXPECT_EQ(m_window.GetNodes().size(), 5u);
}

TEST_F(PerkTreeWindowTest, TheChartsArrowAndWheelEventsReachTheTree) {
  ASSERT_TRUE(m_window.Attach(&m_chart, nullptr, nullptr));
  // A drawn arrow is kept only when the tree takes the link.
  for (const bool expected : {true, false}) {
    bool allow = !expected;
    FlowchartEvent drawn;
    drawn.dispatchId = kFlowchartDispatchArrowCreated;
    drawn.item = m_a->GetBox();
    drawn.target = m_b->GetBox();
    drawn.allow = &allow;
    Sink().Invoke(drawn);
    EXPECT_EQ(allow, expected);
  }
  EXPECT_EQ(m_b->GetParents(), (std::vector<VLTSkillPerkTreeNode*>{m_a}));
  // The wheel zooms and refuses the chart's own scroll.
  const int32_t zoom = m_chart.GetZoomFactor();
  bool allow = true;
  FlowchartEvent wheel;
  wheel.dispatchId = kFlowchartDispatchMouseWheel;
  wheel.delta = -120;
  wheel.allow = &allow;
  Sink().Invoke(wheel);
  EXPECT_FALSE(allow);
  EXPECT_EQ(m_chart.GetZoomFactor(), zoom - Flowchart::kZoomStep);
}

TEST_F(PerkTreeWindowTest, TheWheelZoomsOneStepAndAMoveIsReadBack) {
  ASSERT_TRUE(m_window.Attach(&m_chart, nullptr, nullptr));
  const int32_t zoom = m_chart.GetZoomFactor();
  Sink().OnWheel(0);
  EXPECT_EQ(m_chart.GetZoomFactor(), zoom);
  Sink().OnWheel(-120);
  EXPECT_EQ(m_chart.GetZoomFactor(), zoom - Flowchart::kZoomStep);
  Sink().OnWheel(240);
  EXPECT_EQ(m_chart.GetZoomFactor(), zoom);

  const struct {
    int32_t value, place;
  } columns[] = {{87, 0}, {88, 1}, {212, 1}, {213, 2}, {-40, 0}}, rows[] = {{100, 0}, {101, 1}, {0, 0}, {-5, 0}, {10000, 4}};
  for (const auto& c : columns) EXPECT_EQ(PerkNodePositionVisitor::ColumnOfLeft(c.value), c.place) << c.value;
  for (const auto& r : rows) EXPECT_EQ(PerkNodePositionVisitor::RowOfTop(r.value), r.place) << r.value;

  // A loose node keeps where it was put; an aligned one snaps onto its new cell.
  m_b->SetAligned(false);
  m_b->GetBox()->SetBounds(88, 101, 238, 151);
  m_a->GetBox()->SetBounds(300, 250, 450, 300);
  m_chart.ScrollTo(20, 30);
  const float scrollX = m_chart.GetScrollX(), scrollY = m_chart.GetScrollY();
  FlowchartEvent moved;
  moved.dispatchId = kFlowchartDispatchItemsModified;
  moved.item = m_a->GetBox();
  m_chart.Fire(moved);
  EXPECT_EQ(m_b->GetGridX(), 1u);
  EXPECT_EQ(m_b->GetGridY(), 1u);
  EXPECT_FLOAT_EQ(m_b->GetHorizontalOffset(), -87.0f / 150.0f);
  EXPECT_FLOAT_EQ(m_b->GetVerticalOffset(), -9.0f / 50.0f);
  EXPECT_EQ(m_b->GetBox()->GetLeft(), 88.0f);
  EXPECT_EQ(m_a->GetGridX(), 2u);
  EXPECT_EQ(m_a->GetGridY(), 2u);
  EXPECT_EQ(m_a->GetHorizontalOffset(), 0.0f);
  EXPECT_EQ(m_a->GetBox()->GetLeft(), 300.0f);
  EXPECT_EQ(m_a->GetBox()->GetTop(), 210.0f);
  // The bands follow the largest column and the view stays where it was.
  EXPECT_EQ(m_window.GetBand(0)->GetRight(), 500.0f);
  EXPECT_EQ(m_chart.GetScrollX(), scrollX);
  EXPECT_EQ(m_chart.GetScrollY(), scrollY);
  // Neither boxes nor bands are made or deleted by the mouse.
  bool allow = true;
  FlowchartEvent deleting;
  deleting.dispatchId = kFlowchartDispatchDeletingItem;
  deleting.item = m_a->GetBox();
  deleting.allow = &allow;
  EXPECT_FALSE(m_chart.Fire(deleting));
}

TEST_F(PerkTreeWindowTest, SnappingAndLooseningMoveTheSelectedNode) {
  ASSERT_TRUE(m_window.Attach(&m_chart, nullptr, nullptr));
  Sink().OnBoxClicked(m_b->GetBox(), VLTSkillPerkTreeEventSink::kMenuButton, 0, 0);
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(m_window.HandleCommand(40909));
    EXPECT_FALSE(m_b->IsAligned());
    EXPECT_GE(m_b->GetHorizontalOffset(), -0.125f);
    EXPECT_LE(m_b->GetHorizontalOffset(), 0.125f);
    EXPECT_GE(m_b->GetVerticalOffset(), -0.125f);
    EXPECT_LE(m_b->GetVerticalOffset(), 0.125f);
  }
  ASSERT_TRUE(m_window.HandleCommand(40908));
  EXPECT_TRUE(m_b->IsAligned());
  EXPECT_EQ(m_b->GetHorizontalOffset(), 0.0f);
  EXPECT_EQ(m_b->GetVerticalOffset(), 0.0f);
  EXPECT_EQ(m_b->GetBox()->GetLeft(), 175.0f);
  // Editing a node without a perk only refreshes its box.
  m_b->GetBox()->SetBounds(0, 0, 10, 10);
  ASSERT_TRUE(m_window.HandleCommand(40872));
  EXPECT_EQ(m_b->GetBox()->GetLeft(), 175.0f);
  // Without a selected node the commands do nothing.
  Sink().OnBoxClicked(m_window.GetBand(0), VLTSkillPerkTreeEventSink::kMenuButton, 0, 0);
  ASSERT_TRUE(m_window.HandleCommand(40909));
  EXPECT_TRUE(m_b->IsAligned());
  EXPECT_TRUE(m_capture.m_reports.empty());
}

TEST_F(PerkTreeWindowTest, AFailingChartIsReportedAndChangesNothingFurther) {
  FailingMoveChart failing(&m_chart);
  ASSERT_TRUE(m_window.Attach(&m_chart, nullptr, nullptr, &failing));
  Sink().OnBoxClicked(m_b->GetBox(), VLTSkillPerkTreeEventSink::kMenuButton, 0, 0);
  ASSERT_TRUE(m_window.HandleCommand(40908));
  EXPECT_EQ(m_capture.m_reports.size(), 1u);
  // A move read back stops at the failing box update, before the bands.
  const float right = m_window.GetBand(0)->GetRight();
  m_a->GetBox()->SetBounds(1000, 10, 1150, 60);
  FlowchartEvent moved;
  moved.dispatchId = kFlowchartDispatchItemsModified;
  m_chart.Fire(moved);
  EXPECT_EQ(m_capture.m_reports.size(), 2u);
  EXPECT_EQ(m_window.GetBand(0)->GetRight(), right);
  // Without a chart nothing is drawn.
  m_window.Detach();
  EXPECT_FALSE(m_window.Attach(nullptr, nullptr, nullptr));
  EXPECT_EQ(m_capture.m_reports.size(), 3u);
  EXPECT_TRUE(VLTSkillPerkTreeWindow::IsSkillActorValue(nullptr, nullptr) == false);
  EXPECT_FALSE(VLTSkillPerkTreeWindow::IsSkillActorValue(&m_skill, nullptr));
}

}  // namespace
