// A perk tree node's box on the tree's chart: place, text, fill and the
// chart's failures.

#include "QRNShared/misc/VLTSkillPerkTreeNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Flowchart/Flowchart.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/misc/FlowchartPerkTreeChart.h"

namespace {

// The window's chart over a real flowchart; one named call can be made to fail.
class RecordingChart : public FlowchartPerkTreeChart {
 public:
  // The base class is constructed before the chart member, so the pointer passed here is only an
  // address to keep at that moment, not yet a Flowchart to call.
  RecordingChart() : FlowchartPerkTreeChart(&chart) {}
  HRESULT AddBox(float left, float top, float width, float height, FlowchartBox** box) override {
    // Call notes the name first. When that name is the failing one the base is not reached, so the
    // flowchart stays as it was and *box is not written.
    return Call("add") ? FlowchartPerkTreeChart::AddBox(left, top, width, height, box) : kFailure;
  }
  HRESULT MoveBox(FlowchartBox* box, float left, float top, float right, float bottom) override {
    return Call("move") ? FlowchartPerkTreeChart::MoveBox(box, left, top, right, bottom) : kFailure;
  }
  HRESULT SetItemData(FlowchartBox* box, uintptr_t data) override {
    return Call("data") ? FlowchartPerkTreeChart::SetItemData(box, data) : kFailure;
  }
  HRESULT SetText(FlowchartBox* box, const char* text) override {
    return Call("text") ? FlowchartPerkTreeChart::SetText(box, text) : kFailure;
  }
  HRESULT SetFillColor(FlowchartBox* box, uint32_t colour) override {
    return Call("fill") ? FlowchartPerkTreeChart::SetFillColor(box, colour) : kFailure;
  }
  HRESULT SetShapeSetting(FlowchartBox* box, int32_t value) override {
    return Call("shape") ? FlowchartPerkTreeChart::SetShapeSetting(box, value) : kFailure;
  }

  // Differs from E_POINTER, so a test can tell a failure injected here from one the chart reports
  // itself.
  static constexpr HRESULT kFailure = HRESULT(0x80070005L);
  Flowchart chart;
  // Holds one of the names the overrides pass to Call. Left as constructed it matches none of
  // them, and every call goes through.
  std::string failing;
  std::vector<std::string> calls;

 private:
  // Returns true when the call may go on to the base. The name is recorded before the comparison,
  // so a failing call also shows up in calls, as its last entry if the caller stops there.
  bool Call(const char* name) {
    calls.emplace_back(name);
    return failing != name;
  }
};

// Red goes in the low byte: Colour(192, 96, 96) is 0x6060C0. Nothing is masked, so a component
// above 255 would spill into the next one.
constexpr uint32_t Colour(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); }

struct Tree : ::testing::Test {
  HandlerTestScope handler;
  // The form gets its ID, editor ID and category before the handler is given it. The tests do not
  // delete it; TearDown clears the handler's data.
  ActorValueInfo* Skill(const char* editorID, uint32_t category) {
    auto* skill = new ActorValueInfo;
    skill->SetFormID(nextID++, false);
    skill->SetEditorID(editorID);
    skill->SetSkillCategory(category);
    handler->AddForm(skill);
    return skill;
  }
  QRNForm* Perk(const char* editorID) {
    QRNForm* perk = handler->CreateFormByType(kFormTypePERK);
    perk->SetFormID(nextID++, false);
    perk->SetEditorID(editorID);
    handler->AddForm(perk);
    return perk;
  }
  void TearDown() override { handler->ClearData(); }
  // Skill and Perk share this counter so their IDs cannot collide. Each test has its own fixture,
  // so it starts at 0x9B0 again.
  uint32_t nextID = 0x9B0;
};

}  // namespace

// The expected places follow left = 50 + 125 * gridX + 150 * horizontal and top = 10 + 100 * gridY
// + 50 * vertical. The offset is cut to a whole number before it is added: 0.333 * 150 is 49.95,
// taken as 49, which gives 99 to the right and 1 to the left. Cutting the sum instead would give 0
// for the left one.
TEST_F(Tree, TheBoxSitsAtItsGridPlaceMovedByTheOffsets) {
  struct Case {
    uint32_t gridX, gridY;
    float horizontal, vertical;
    float left, top;
  } const cases[] = {
      {0, 0, 0.0f, 0.0f, 50, 10},    {2, 3, 0.0f, 0.0f, 300, 310},  {1, 1, 0.5f, 0.0f, 250, 110},
      {1, 1, -0.5f, 0.0f, 100, 110}, {1, 1, 0.0f, 0.5f, 175, 135},  {1, 1, 0.0f, -0.5f, 175, 85},
      {0, 0, 0.333f, 0.0f, 99, 10},  {0, 0, -0.333f, 0.0f, 1, 10},
  };
  ActorValueInfo* skill = Skill("ZqPerkSkillPlace", 1);
  for (const Case& c : cases) {
    RecordingChart chart;
    VLTSkillPerkTreeNode node(4, skill);
    node.SetGrid(c.gridX, c.gridY);
    node.SetOffsets(c.horizontal, c.vertical);
    ASSERT_EQ(node.UpdateBox(&chart, skill), S_OK);
    FlowchartBox* box = node.GetBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(chart.chart.GetBoxCount(), 1u);
    EXPECT_EQ(box->GetLeft(), c.left) << c.gridX << " " << c.horizontal;
    EXPECT_EQ(box->GetTop(), c.top) << c.gridY << " " << c.vertical;
    EXPECT_EQ(box->GetRight(), c.left + 150);
    EXPECT_EQ(box->GetBottom(), c.top + 50);
    // The tag is the node's own address, which leads from a box back to its node.
    EXPECT_EQ(box->GetTag(), reinterpret_cast<uintptr_t>(&node));
    EXPECT_EQ(box->GetStyle(), 17);
    // A second update moves the same box.
    node.SetGrid(c.gridX + 1, c.gridY);
    // One grid column further is 125 to the right, so the left edge ends at left + 125 and the
    // right edge at left + 150 + 125. The node keeps its box, so "move" takes the place of "add"
    // in the second round, while the other four calls are repeated.
    ASSERT_EQ(node.UpdateBox(&chart, skill), S_OK);
    EXPECT_EQ(node.GetBox(), box);
    EXPECT_EQ(chart.chart.GetBoxCount(), 1u);
    EXPECT_EQ(box->GetLeft(), c.left + 125);
    EXPECT_EQ(box->GetRight(), c.left + 275);
    EXPECT_EQ(chart.calls, (std::vector<std::string>{"add", "data", "text", "fill", "shape", "move", "data", "text",
                                                      "fill", "shape"}));
    // No chart: the box is let go.
    EXPECT_EQ(node.UpdateBox(nullptr, skill), S_OK);
    EXPECT_EQ(node.GetBox(), nullptr);
  }
}

// The skill's editor ID is added in brackets only when the node has a perk and its skill is not
// the tree's. Categories 1, 2 and 3 raise red, blue and green, and 0 gives grey. A foreign skill
// gets the lighter shade, each component times 1.1875: 192 becomes 228 and 96 becomes 114.
TEST_F(Tree, TheTextAndFillFollowThePerkAndTheSkillsCategory) {
  ActorValueInfo* tree = Skill("ZqPerkSkillTree", 2);
  QRNForm* perk = Perk("ZqPerkBoxPerk");
  struct Case {
    uint32_t category;
    bool own;
    bool withPerk;
    const char* text;
    uint32_t fill;
  } const cases[] = {
      {1, true, true, "ZqPerkBoxPerk", Colour(192, 96, 96)},
      {1, false, true, "ZqPerkBoxPerk (ZqPerkSkillOther)", Colour(228, 114, 114)},
      {2, true, true, "ZqPerkBoxPerk", Colour(96, 96, 192)},
      {2, false, true, "ZqPerkBoxPerk (ZqPerkSkillOther)", Colour(114, 114, 228)},
      {3, true, true, "ZqPerkBoxPerk", Colour(96, 192, 96)},
      {3, false, false, "(invalid perk)", Colour(114, 228, 114)},
      {0, true, false, "(invalid perk)", Colour(192, 192, 192)},
      {0, false, true, "ZqPerkBoxPerk (ZqPerkSkillOther)", Colour(228, 228, 228)},
  };
  ActorValueInfo* other = Skill("ZqPerkSkillOther", 0);
  for (const Case& c : cases) {
    ActorValueInfo* skill = c.own ? tree : other;
    // The two skills are shared by all rows, so a category set here stays on that skill until a
    // later row replaces it.
    skill->SetSkillCategory(c.category);
    RecordingChart chart;
    VLTSkillPerkTreeNode node(1, tree);
    // Replaces the skill given to the constructor, while UpdateBox still gets the tree's skill to
    // compare with.
    node.SetSkill(skill);
    if (c.withPerk) node.SetPerk(perk);
    ASSERT_EQ(node.UpdateBox(&chart, tree), S_OK);
    ASSERT_NE(node.GetBox(), nullptr);
    EXPECT_STREQ(node.GetBox()->GetText(), c.text) << c.category << c.own;
    EXPECT_EQ(node.GetBox()->GetFillColor(), c.fill) << c.category << c.own;
  }
}

// The steps are listed in the order a first update makes them, because the expected calls are cut
// from this array.
TEST_F(Tree, AFailingChartCallIsReturnedAndNothingAfterItIsCalled) {
  ActorValueInfo* skill = Skill("ZqPerkSkillFail", 3);
  const char* const steps[] = {"add", "data", "text", "fill", "shape"};
  for (size_t i = 0; i < 5; ++i) {
    RecordingChart chart;
    chart.failing = steps[i];
    VLTSkillPerkTreeNode node(2, skill);
    EXPECT_EQ(node.UpdateBox(&chart, skill), RecordingChart::kFailure) << steps[i];
    // The range ends just after the failing step: for i = 2 it holds "add", "data" and "text".
    EXPECT_EQ(chart.calls, std::vector<std::string>(steps, steps + i + 1));
  }
  // A moved box that fails to move; a chart without a flowchart has no box to give.
  RecordingChart chart;
  VLTSkillPerkTreeNode node(2, skill);
  ASSERT_EQ(node.UpdateBox(&chart, skill), S_OK);
  // Set only after a successful update, since "move" is reached only by a node that already has a
  // box.
  chart.failing = "move";
  EXPECT_EQ(node.UpdateBox(&chart, skill), RecordingChart::kFailure);
  FlowchartPerkTreeChart empty(nullptr);
  VLTSkillPerkTreeNode lone(3, skill);
  // The error comes from the chart itself here, and the node is left without a box.
  EXPECT_EQ(lone.UpdateBox(&empty, skill), E_POINTER);
  EXPECT_EQ(lone.GetBox(), nullptr);
  EXPECT_EQ(empty.SetText(nullptr, "x"), E_POINTER);
}
