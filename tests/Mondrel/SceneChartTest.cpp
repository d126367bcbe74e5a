// The scene chart on its own chart model: geometry and drawing (header
// heights, row and band heights, condition boxes, show-all tables, package
// texts, points past the last row and column), item bounds, stacking and
// floating tags, reading moves back, the menu by what was hit, and the
// commands that remove and insert phases, remove actors and paste actions.

#include "Mondrel/QRNForms/Quests/VLTScene_Editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/Win32/Win32.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionDialogue.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionPackage.h"
#include "QRNShared/QRNForms/Quests/VLTScenePhase.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/misc/LocalizedString.h"

namespace {

using Kind = VLTSceneAction::Kind;

// What the message box hook records and replies during a test. The shown texts let a test prove
// that a question was asked exactly once or not at all, and the answer stands in for the button
// pressed, so no test waits for a user.
struct Boxes {
  std::vector<std::string> shown;
  int answer = IDYES;
};

// The context is the address of the ChartWorld's boxes given to Win32SetMessageBoxHook, so the
// cast holds only while that world is alive and its hook is set.
int Answer(HWND, LPCSTR text, LPCSTR, UINT, void* context) {
  auto* boxes = static_cast<Boxes*>(context);
  boxes->shown.push_back(text);
  return boxes->answer;
}

// A quest with two reference aliases, a scene of it and the scene's chart.
struct ChartWorld {
  // Members are built in this order and destroyed in reverse, so the order is part of the setup:
  // the handler exists before the quest and scene are created, and the chart exists before the
  // layout that is given its address. The struct itself never deletes quest or scene; it hands
  // both to the handler in the constructor.
  ReportCapture capture;
  HandlerTestScope handler{0x1000};
  Boxes boxes;
  QRNQuest* quest = new QRNQuest();
  VLTScene* scene = new VLTScene();
  Flowchart chart;
  VLTSceneChart layout{scene, &chart};
  // The alias IDs in the order they were created, index 0 for ChartHeroZq and 1 for ChartGuardZq.
  // Tests name an actor by its index here, while the scene and its actions store the ID.
  std::vector<int32_t> aliases;

  ChartWorld() {
    handler->AddForm(quest);
    handler->AddForm(scene);
    quest->SetEditorID("ChartTestQuestZq");
    scene->SetEditorID("ChartTestSceneZq");
    // The link is set in both directions: the quest lists the scene, and the scene knows the quest
    // whose aliases its actors refer to.
    quest->AddScene(scene);
    scene->SetParentQuest(quest);
    for (const char* name : {"ChartHeroZq", "ChartGuardZq"}) {
      auto* alias = new VLTRefAlias(quest, quest->TakeNextAliasID());
      alias->SetName(name);
      quest->AddAlias(alias);
      aliases.push_back(alias->GetAliasID());
    }
    chart.SetClientSize(800, 600);
    // The hook keeps a pointer into this object, which is why the destructor has to take it away
    // again.
    Win32SetMessageBoxHook(&Answer, &boxes);
  }
  ~ChartWorld() {
    // The hook goes first, as it points at boxes. The layout then drops its references to the
    // chart's items before ClearAll removes them, so it is never left holding items that are gone.
    // The clipboard is static, shared by all charts, and would otherwise carry a copied action
    // into the next world.
    Win32SetMessageBoxHook(nullptr, nullptr);
    layout.ForgetItems();
    chart.ClearAll();
    VLTSceneChart::ClearClipboard();
  }
  // A phase of the width; "S" gives it a start condition, "C" a completion condition.
  VLTScenePhase* Phase(uint32_t width, const char* conditions = "") {
    auto* phase = new VLTScenePhase();
    phase->SetWidth(width);
    phase->SetScene(scene);
    // Any letter other than 'S' adds a completion condition, and a letter given twice adds two
    // conditions. The conditions are in place before the phase joins the scene.
    for (const char* c = conditions; *c != '\0'; ++c) {
      QRNCondition& list = *c == 'S' ? phase->GetStartConditions() : phase->GetCompletionConditions();
      list.AppendItem(QRNConditionItem());
    }
    // Index -1 appends, so phases stand in the scene in the order the test creates them.
    scene->InsertPhase(phase, -1);
    return phase;
  }
  // Takes the first count aliases as the scene's actors. The quest has two aliases, so count must
  // not exceed 2; the loop does not check this.
  void Actors(uint32_t count) {
    for (uint32_t a = 0; a < count; ++a) scene->AddActor(aliases[a]);
  }
  // The actor is an alias ID, not an index into aliases, and the phases are zero-based with the
  // end included: 0, 2 spans three phases. The action is filled in completely before the scene
  // gets it. The returned pointer is for looking at the action; it must not be deleted by the
  // test.
  VLTSceneAction* Action(uint32_t kind, int32_t actor, uint16_t start, uint16_t end) {
    std::unique_ptr<VLTSceneAction> action = VLTSceneAction::Create(kind);
    action->SetScene(scene);
    action->SetIndex(scene->NextActionIndex());
    action->SetActorAlias(actor);
    action->SetStartPhase(start);
    action->SetEndPhase(end);
    VLTSceneAction* added = action.release();
    scene->AddAction(added);
    return added;
  }
  // Chart items carry the address of the model object they show as their tag. Building the same
  // value here lets a test say "the user hit this phase, alias or action" without looking up the
  // item.
  uintptr_t Tag(const void* element) const { return reinterpret_cast<uintptr_t>(element); }
  // Unlike the actor parameter of Action, this one is the index into aliases.
  uintptr_t AliasTag(uint32_t actor) const { return Tag(quest->GetAliasByID(aliases[actor])); }
  // Gives left, top, right and bottom as whole numbers, dropping fractions, so that a box can be
  // compared as one string. A missing item gives "none", which lets a case expect that no box was
  // made.
  static std::string Bounds(const FlowchartBox* box) {
    if (box == nullptr) return "none";
    char text[96];
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", int(box->GetLeft()), int(box->GetTop()), int(box->GetRight()),
                  int(box->GetBottom()));
    return text;
  }
  // Puts a table's height to height, keeping its top.
  static void SetHeight(FlowchartBox* box, float height) {
    box->SetBounds(box->GetLeft(), box->GetTop(), box->GetRight(), box->GetTop() + height);
  }
};

// One layout situation: measure builds it in a fresh world and boils the results down to a string,
// which is compared with expected.
struct LayoutCase {
  const char* name;
  std::function<std::string(ChartWorld&)> measure;
  const char* expected;
};

TEST(SceneChartLayout, EdgeCasesOfTheGrid) {
  const LayoutCase cases[] = {
      {"no phases and no actors", [](ChartWorld& w) {
         EXPECT_TRUE(w.layout.Render());
         return "H=" + std::to_string(w.layout.GetHeaderHeight()) + " items=" + std::to_string(w.chart.GetItemCount());
       }, "H=50 items=0"},
      {"start conditions only", [](ChartWorld& w) {
         // The header is 50 high without conditions. The one condition box runs from 55 to 130,
         // and the header then ends 10 below it, at 140. The box is set in by 5 from its column,
         // which runs from 20 to 220.
         VLTScenePhase* phase = w.Phase(200, "S");
         w.layout.Render();
         return "H=" + std::to_string(w.layout.GetHeaderHeight()) + " start=" +
                ChartWorld::Bounds(w.layout.FindStartConditionBox(phase)) + " completion=" +
                ChartWorld::Bounds(w.layout.FindCompletionConditionBox(phase));
       }, "H=140 start=25,55,215,130 completion=none"},
      {"both kinds on one phase, completion only on the next", [](ChartWorld& w) {
         // The first phase stacks its two boxes, 55 to 130 and 140 to 215, so the header ends at
         // 225 for the whole chart. The second phase has no start conditions, so its completion
         // box moves up into the first place at 55 and doesn't leave a gap.
         VLTScenePhase* both = w.Phase(200, "SC");
         VLTScenePhase* completion = w.Phase(100, "C");
         w.layout.Render();
         return "H=" + std::to_string(w.layout.GetHeaderHeight()) + " both=" +
                ChartWorld::Bounds(w.layout.FindCompletionConditionBox(both)) + " only=" +
                ChartWorld::Bounds(w.layout.FindCompletionConditionBox(completion));
       }, "H=225 both=25,140,215,215 only=225,55,315,130"},
      {"dialogue table 80 high and a timer", [](ChartWorld& w) {
         w.Phase(200);
         w.Actors(1);
         VLTSceneAction* dialogue = w.Action(Kind::kDialogue, w.aliases[0], 0, 0);
         VLTSceneAction* timer = w.Action(Kind::kTimer, w.aliases[0], 0, 0);
         w.layout.Render();
         // Fixing the height after Render makes the result independent of how the table was
         // measured. The timer lies at 41 + 80 + 17 = 138 below the row's top, and the row is 138
         // + 44 + 17 = 199 high, so the height must be worked out from the table as it stands now.
         ChartWorld::SetHeight(w.layout.FindActionItem(dialogue), 80);
         return "R=" + std::to_string(w.layout.GetActorRowHeight(0)) +
                " timer=" + std::to_string(w.layout.GetActionTop(timer) - w.layout.GetActorRowTop(0));
       }, "R=199 timer=138"},
      {"second row below a row 100 high", [](ChartWorld& w) {
         w.Phase(200);
         w.Actors(2);
         VLTSceneAction* package = w.Action(Kind::kPackage, w.aliases[0], 0, 0);
         w.layout.Render();
         // The first row is 41 + 42 + 17 = 100 high. It starts at 60, 10 below the header, and the
         // second row follows after another gap of 10: 60 + 100 + 10 = 170.
         ChartWorld::SetHeight(w.layout.FindActionItem(package), 42);
         return "R=" + std::to_string(w.layout.GetActorRowHeight(0)) +
                " top=" + std::to_string(w.layout.GetActorRowTop(1));
       }, "R=100 top=170"},
      {"show-all table is its caption and rows", [](ChartWorld& w) {
         w.Phase(200);
         w.Actors(1);
         auto* topic = dynamic_cast<QRNTopic*>(w.handler->CreateFormByType(kFormTypeDIAL));
         w.handler->AddForm(topic);
         topic->CreateInfoAt(0);
         topic->CreateInfoAt(1);
         auto* dialogue = static_cast<VLTSceneActionDialogue*>(w.Action(Kind::kDialogue, w.aliases[0], 0, 0));
         dialogue->SetTopic(topic);
         w.scene->SetSceneFlag(VLTScene::kFlagShowAllText, true);
         w.layout.Render();
         const FlowchartTable* table = w.layout.FindActionItem(dialogue)->AsTable();
         // With show-all on, the table must be exactly as high as its caption and rows together,
         // so no text is cut off and no empty strip is left.
         float content = table->GetCaptionHeight();
         for (uint32_t r = 0; r < table->GetRowCount(); ++r) content += table->GetRowHeight(r);
         std::string got = std::string(table->GetBottom() - table->GetTop() == content ? "exact" : "differs") +
                           " rows=" + std::to_string(table->GetRowCount());
         // Without show-all the caption is 16 high.
         w.scene->SetSceneFlag(VLTScene::kFlagShowAllText, false);
         // The table pointer from the first Render is read again after this one, so the case also
         // relies on Render updating an action's existing item and not replacing it.
         w.layout.Render();
         return got + " caption=" + std::to_string(table->GetCaptionHeight());
       }, "exact rows=2 caption=16"},
      {"points past the last row and column", [](ChartWorld& w) {
         w.Phase(200);
         w.Phase(150);
         w.Actors(2);
         w.layout.Render();
         // The columns run from 20 to 220 and from 220 to 370. A point far right counts as the
         // last phase, while x = 20, exactly on the first column's left edge, is still outside and
         // gives -1. Rows behave alike: 9000 gives the last actor, and 60, the first row's top
         // edge, gives -1.
         return std::to_string(w.layout.GetPhaseAtX(5000)) + "," + std::to_string(w.layout.GetPhaseAtX(20)) + "," +
                std::to_string(w.layout.GetPhaseAtX(221)) + " " +
                std::to_string(w.layout.GetActorAtY(9000) == w.aliases[1]) + "," +
                std::to_string(w.layout.GetActorAtY(60));
       }, "1,-1,1 1,-1"},
  };
  for (const LayoutCase& c : cases) {
    // A new world for each case keeps phases, actors and the clipboard of one case out of the
    // next.
    ChartWorld world;
    EXPECT_EQ(c.measure(world), c.expected) << c.name;
  }
}

TEST(SceneChartLayout, PackageTextsFitEightyPercentOfTheTable) {
  ChartWorld w;
  w.Phase(120);
  w.Actors(1);
  auto* action = static_cast<VLTSceneActionPackage*>(w.Action(Kind::kPackage, w.aliases[0], 0, 0));
  QRNForm* shortPackage = w.handler->CreateFormByType(kFormTypePACK);
  QRNForm* longPackage = w.handler->CreateFormByType(kFormTypePACK);
  w.handler->AddForm(shortPackage);
  w.handler->AddForm(longPackage);
  shortPackage->SetEditorID("PkZq");
  longPackage->SetEditorID("ChartPackageWithAVeryLongEditorIDThatCannotFitZq");
  action->AddPackage(shortPackage);
  action->AddPackage(longPackage);
  ASSERT_TRUE(w.layout.Render());
  const FlowchartTable* table = w.layout.FindActionItem(action)->AsTable();
  ASSERT_EQ(table->GetRowCount(), 2u);
  const int32_t pixels = w.chart.DocToClient(table->GetRight(), 0).x - w.chart.DocToClient(table->GetLeft(), 0).x;
  // Texts may take 80 percent of the pixels left beside the first column, rounded down: with 70
  // pixels left the limit is 56. The widths go through DocToClient because the text is measured in
  // pixels, not in chart units.
  const int32_t limit = (pixels - int32_t(table->GetColumnWidth(0))) * 8 / 10;
  // Cells are addressed by column, then row: column 0 holds the form ID and column 1 the editor
  // ID. The short name fits and stays whole.
  EXPECT_STREQ(table->GetCellText(1, 0), "PkZq");
  const std::string cut = table->GetCellText(1, 1);
  ASSERT_GT(cut.size(), 3u);
  EXPECT_EQ(cut.substr(cut.size() - 3), "...");
  // What stands before the dots must be an unchanged beginning of the editor ID, so the text is
  // shortened at its end and nowhere else.
  EXPECT_EQ(cut.compare(0, cut.size() - 3, "ChartPackageWithAVeryLongEditorIDThatCannotFitZq", cut.size() - 3), 0);
  EXPECT_LT(VLTSceneChart::MeasureText(cut.c_str(), w.chart.GetFont()), limit);
  char id[16];
  std::snprintf(id, sizeof id, "%08X", longPackage->GetFormID());
  EXPECT_STREQ(table->GetCellText(0, 1), id);
  EXPECT_EQ(table->GetCellColor(1, 1), VLTSceneChart::kPackageCellColor);
  EXPECT_EQ(table->GetFillColor(), VLTSceneChart::kPackageTableColor);
}

TEST(SceneChartLayout, ItemsTheirBoundsLooksAndStacking) {
  ChartWorld w;
  VLTScenePhase* first = w.Phase(200);
  first->SetName("Greet");
  VLTScenePhase* second = w.Phase(100);
  w.Actors(1);
  // The label shows each behaviour's value as a letter: 0 is N, 1 is P and 2 is E. The values
  // differ between the behaviours so that a mix-up of two of them would show in the label, "D(N),
  // C(P), PD(N), OC(E)".
  w.scene->SetActorBehavior(w.aliases[0], VLTScene::kDeath, 0);
  w.scene->SetActorBehavior(w.aliases[0], VLTScene::kCombat, 1);
  w.scene->SetActorBehavior(w.aliases[0], VLTScene::kDialogue, 0);
  w.scene->SetActorBehavior(w.aliases[0], VLTScene::kObserveCombat, 2);
  VLTSceneAction* timer = w.Action(Kind::kTimer, w.aliases[0], 0, 1);
  ASSERT_TRUE(w.layout.Render());
  // Header 50; the row starts at 60 and holds one timer band: 41 + 44 + 17.
  EXPECT_EQ(ChartWorld::Bounds(w.layout.FindPhaseColumn(first)), "20,0,220,172");
  EXPECT_EQ(ChartWorld::Bounds(w.layout.FindPhaseColumn(second)), "220,0,320,172");
  EXPECT_EQ(ChartWorld::Bounds(w.layout.FindPhaseHeader(second)), "225,5,315,45");
  EXPECT_EQ(ChartWorld::Bounds(w.layout.FindPhaseTag(first)), "185,5,245,30");
  EXPECT_EQ(ChartWorld::Bounds(w.layout.FindActorLane(w.aliases[0])), "0,60,340,162");
  EXPECT_EQ(ChartWorld::Bounds(w.layout.FindActorLabel(w.aliases[0])), "35,65,340,89");
  // The timer spans both phases, so it runs from 10 inside the first column's left edge (20) to 10
  // inside the second's right edge (320). Its top is the row's 60 plus 41, and it is 44 high.
  EXPECT_EQ(ChartWorld::Bounds(w.layout.FindActionItem(timer)), "30,101,310,145");
  EXPECT_STREQ(w.layout.FindPhaseHeader(first)->GetText(), "Phase 1: Greet");
  EXPECT_STREQ(w.layout.FindPhaseHeader(second)->GetText(), "Phase 2");
  EXPECT_STREQ(w.layout.FindActorLabel(w.aliases[0])->GetText(), "ChartHeroZq: D(N), C(P), PD(N), OC(E)");
  struct Look {
    const FlowchartBox* box;
    uint32_t color;
    int32_t style;
    uintptr_t tag;
  };
  const Look looks[] = {
      {w.layout.FindActionItem(timer), 0x0000FFFF, 17, w.Tag(timer)},
      {w.layout.FindActorLane(w.aliases[0]), 0x00FFFFFF, 17, w.AliasTag(0)},
      {w.layout.FindActorLabel(w.aliases[0]), 0x00FFFFFF, 16, w.AliasTag(0)},
      {w.layout.FindPhaseHeader(first), 0x00CDCDCD, 2000, w.Tag(first)},
      {w.layout.FindPhaseColumn(first), 0x00CDCDCD, 17, w.Tag(first)},
      {w.layout.FindPhaseTag(first), 0x00A0C8C8, 17, w.Tag(first)},
  };
  // The header, column and tag of a phase share the phase's address as their tag, and an actor's
  // lane and label share the alias's. A click on any of them therefore leads to the same element.
  for (const Look& look : looks) {
    EXPECT_EQ(look.box->GetFillColor(), look.color) << look.box->GetText();
    EXPECT_EQ(look.box->GetStyle(), look.style) << look.box->GetText();
    EXPECT_EQ(look.box->GetTag(), look.tag) << look.box->GetText();
  }
  EXPECT_TRUE(w.layout.FindActorLabel(w.aliases[0])->IsTransparent());
  // Columns, headers, lanes, labels, tags, then the actions above them all.
  const std::vector<const FlowchartBox*> order = {
      w.layout.FindPhaseColumn(first), w.layout.FindPhaseColumn(second), w.layout.FindPhaseHeader(first),
      w.layout.FindPhaseHeader(second), w.layout.FindActorLane(w.aliases[0]), w.layout.FindActorLabel(w.aliases[0]),
      w.layout.FindPhaseTag(first), w.layout.FindPhaseTag(second), w.layout.FindActionItem(timer)};
  // The indices must run from 0 without a gap, so an extra item slipped in between these would
  // fail the test too.
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i]->GetZIndex(), int32_t(i)) << i;
  // The point lies in the first column, in the actor's lane and in the timer at once. The timer
  // has to be the one found, or a click would never reach an action.
  EXPECT_EQ(w.chart.GetItemAt(100, 120), w.layout.FindActionItem(timer));
}

TEST(SceneChartLayout, PhaseTagsShowOnlyOnceTheHeaderIsOutOfView) {
  ChartWorld w;
  VLTScenePhase* phase = w.Phase(201);
  w.Actors(1);
  w.layout.Render();
  FlowchartBox* tag = w.layout.FindPhaseTag(phase);
  // The header is 50 high and the first row starts at 60. A view scrolled to 59 leaves the tag
  // empty and transparent; at 60 the tag takes over for the header.
  w.layout.UpdateFloatingLabels(0, 59);
  EXPECT_STREQ(tag->GetText(), "");
  EXPECT_TRUE(tag->IsTransparent());
  w.layout.UpdateFloatingLabels(30, 60);
  EXPECT_STREQ(tag->GetText(), "1");
  EXPECT_FALSE(tag->IsTransparent());
  // Centred over the column (half width truncated) at the top of the view.
  EXPECT_EQ(ChartWorld::Bounds(tag), "105,65,135,90");
  // The label follows the horizontal scroll, its left edge going from 35 to 65, so the actor's
  // name stays in view. Its right edge and its height in the row stay put.
  EXPECT_EQ(ChartWorld::Bounds(w.layout.FindActorLabel(w.aliases[0])), "65,65,241,89");
}

// The edit changes chart items between Render and ApplyEdits, as a user's drag would, and leaves
// the scene untouched. ApplyEdits then has to carry the change over to the scene or refuse it.
struct MoveCase {
  const char* name;
  std::function<void(ChartWorld&, VLTSceneAction* moved)> edit;
  const char* expected;  // start-end:actor of the moved action, then the phase widths
};

TEST(SceneChartLayout, MovesAndResizesAreReadBack) {
  // Phases at 20, 220 and 420; the first actor has the moved timer in phase
  // 1 and a package in phases 2-3, the second a timer in phase 3.
  auto place = [](float left, float top, float right) {
    // A negative top keeps the item in its own row; otherwise top counts from the second actor's
    // row. The values are captured by copy because the returned function outlives this call.
    return [=](ChartWorld& w, VLTSceneAction* moved) {
      FlowchartBox* box = w.layout.FindActionItem(moved);
      const float y = top < 0 ? box->GetTop() : float(w.layout.GetActorRowTop(1)) + top;
      box->SetBounds(left, y, right, y + 44);
    };
  };
  const MoveCase cases[] = {
      {"dropped in another row", place(30, 45, 210), "0-0:1 200,200,200"},
      {"stretched over another kind", place(30, -1, 400), "0-1:0 200,200,200"},
      {"stretched in another row over a same-kind action", place(30, 45, 600), "0-0:0 200,200,200"},
      {"narrowed until the end comes before the start", place(250, -1, 260), "0-0:0 200,200,200"},
      {"wider header", [](ChartWorld& w, VLTSceneAction*) {
         FlowchartBox* header = w.layout.FindPhaseHeader(w.scene->GetPhaseAt(1));
         header->SetBounds(header->GetLeft(), header->GetTop(), header->GetRight() + 60, header->GetBottom());
       }, "0-0:0 200,260,200"},
  };
  // Three outcomes are worth tracing. Stretched to 400, the timer ends in the second column (220
  // to 420) and may overlap the package there, as that is another kind. Stretched to 600 in the
  // second row it would meet that actor's own timer in the third phase, so the whole move is
  // refused, row included. The widened header runs from 225 to 475, and with its inset of 5 on
  // both sides gives a phase 260 wide.
  for (const MoveCase& c : cases) {
    ChartWorld w;
    for (int j = 0; j < 3; ++j) w.Phase(200);
    w.Actors(2);
    VLTSceneAction* moved = w.Action(Kind::kTimer, w.aliases[0], 0, 0);
    w.Action(Kind::kPackage, w.aliases[0], 1, 2);
    w.Action(Kind::kTimer, w.aliases[1], 2, 2);
    ASSERT_TRUE(w.layout.Render());
    c.edit(w, moved);
    ASSERT_TRUE(w.layout.ApplyEdits()) << c.name;
    const int actor = moved->GetActorAlias() == w.aliases[1] ? 1 : 0;
    const std::string got = std::to_string(moved->GetStartPhase()) + "-" + std::to_string(moved->GetEndPhase()) + ":" +
                            std::to_string(actor) + " " + std::to_string(w.scene->GetPhaseAt(0)->GetWidth()) + "," +
                            std::to_string(w.scene->GetPhaseAt(1)->GetWidth()) + "," +
                            std::to_string(w.scene->GetPhaseAt(2)->GetWidth());
    EXPECT_EQ(got, c.expected) << c.name;
    // The item is back where the scene says it is.
    const FlowchartBox* box = w.layout.FindActionItem(moved);
    // This holds for refused moves as well: the item jumps back to its old place, and an accepted
    // one snaps to its phase and row, not to where it was dropped.
    EXPECT_EQ(int(box->GetLeft()), w.layout.GetPhaseX(moved->GetStartPhase()) + 10) << c.name;
    EXPECT_EQ(int(box->GetTop()), w.layout.GetActionTop(moved)) << c.name;
  }
}

TEST(SceneChartCommands, MenuOffersWhatTheHitAllows) {
  struct MenuCase {
    const char* name;
    int hit;  // 0 empty chart, 1 actor lane, 2 phase, 3 timer action
    float x;
    const char* expected;  // show, new actor, add phase, insert, submenu, D, P, T, copy, paste, edit, remove
  };
  const MenuCase cases[] = {
      {"empty chart", 0, 100, "1 110 00000 0 00"},
      {"actor row in a phase with a package", 1, 100, "1 000 11010 1 01"},
      {"actor row in a phase with a timer", 1, 300, "1 000 11100 1 01"},
      {"actor row left of the first column", 1, 10, "0 000 00000 0 00"},
      {"phase", 2, 100, "1 001 01110 0 11"},
      {"action", 3, 100, "1 000 00001 0 11"},
  };
  for (const MenuCase& c : cases) {
    ChartWorld w;
    VLTScenePhase* phase = w.Phase(200);
    w.Phase(200);
    w.Actors(1);
    w.Action(Kind::kPackage, w.aliases[0], 0, 0);
    VLTSceneAction* timer = w.Action(Kind::kTimer, w.aliases[0], 1, 1);
    w.layout.Render();
    // Indexed by the case's hit, in the order given at that field. Tag 0 stands for a click that
    // met no item.
    const uintptr_t items[] = {0, w.AliasTag(0), w.Tag(phase), w.Tag(timer)};
    const VLTSceneChart::MenuState s = w.layout.GetMenuState(items[c.hit], c.x, 80);
    std::string got;
    for (bool on : {s.m_show}) got += on ? "1" : "0";
    got += " ";
    // An actor has at most one action of a kind in a phase, which decides the new-action digits.
    // At x = 100 the first phase already has a package, so P is 0; at x = 300 the second has a
    // timer, so T is 0.
    for (bool on : {s.m_newActor, s.m_addPhase, s.m_insertPhase}) got += on ? "1" : "0";
    got += " ";
    for (bool on : {s.m_newActionMenu, s.m_newDialogue, s.m_newPackage, s.m_newTimer, s.m_copy}) got += on ? "1" : "0";
    got += std::string(" ") + (s.m_paste ? "1" : "0") + " " + (s.m_edit ? "1" : "0") + (s.m_remove ? "1" : "0");
    // When no menu is shown the other flags have no effect, so they are levelled out here and not
    // tested.
    if (!s.m_show) got = "0 000 00000 0 00";
    EXPECT_EQ(got, c.expected) << c.name;
  }
  // A copied timer cannot be pasted where the actor has a timer already.
  ChartWorld w;
  w.Phase(200);
  w.Actors(1);
  VLTSceneAction* timer = w.Action(Kind::kTimer, w.aliases[0], 0, 0);
  // This world is never rendered, so the menu's answers here must not depend on items being in the
  // chart.
  w.layout.CopyAction(timer);
  EXPECT_FALSE(w.layout.GetMenuState(w.AliasTag(0), 100, 80).m_paste);
  // The second copy replaces the timer on the clipboard. The first actor has no package in this
  // phase, so pasting becomes possible, while a new timer is still ruled out by the one it has.
  // The package belongs to an alias that is no actor of the scene and serves purely as something
  // to copy.
  w.layout.CopyAction(w.Action(Kind::kPackage, w.aliases[1], 0, 0));
  EXPECT_FALSE(w.layout.GetMenuState(w.AliasTag(0), 100, 80).m_newTimer);
  EXPECT_TRUE(w.layout.GetMenuState(w.AliasTag(0), 100, 80).m_paste);
}

TEST(SceneChartCommands, RemovingAndInsertingPhasesShiftsActions) {
  ChartWorld w;
  VLTScenePhase* middle = nullptr;
  for (int j = 0; j < 3; ++j) {
    VLTScenePhase* phase = w.Phase(200);
    if (j == 1) middle = phase;
  }
  w.Actors(1);
  VLTSceneAction* spanning = w.Action(Kind::kTimer, w.aliases[0], 0, 2);
  VLTSceneAction* only = w.Action(Kind::kPackage, w.aliases[0], 1, 1);
  VLTSceneAction* after = w.Action(Kind::kDialogue, w.aliases[0], 2, 2);
  w.layout.Render();
  const uint32_t items = w.chart.GetItemCount();
  // Removing phase 1 of 0 to 2 treats the three actions differently: the one spanning 0-2 shrinks
  // to 0-1, the one lying wholly in the removed phase goes with it, and the one at 2 moves down to
  // 1.
  EXPECT_TRUE(w.layout.RemoveItem(w.Tag(middle), true));
  EXPECT_EQ(w.scene->GetPhaseCount(), 2u);
  // After the removal the test passes this pointer on for its address alone and never reads
  // through it, since the action may no longer exist.
  EXPECT_EQ(w.scene->FindAction(only), nullptr);
  EXPECT_EQ(spanning->GetStartPhase(), 0);
  EXPECT_EQ(spanning->GetEndPhase(), 1);
  EXPECT_EQ(after->GetStartPhase(), 1);
  EXPECT_EQ(after->GetEndPhase(), 1);
  // Header, column and tag of the phase and the removed action's table left the chart.
  EXPECT_EQ(w.chart.GetItemCount(), items - 4);
  EXPECT_TRUE(w.boxes.shown.empty());

  // The commands act on whatever the click point names, so it has to be set before each
  // RunCommand. Inserting puts the new phase before the one clicked, here at index 0, and all
  // actions move up by one: 0-1 becomes 1-2 and 1 becomes 2.
  w.layout.SetClickPoint(w.Tag(w.scene->GetPhaseAt(0)), 30, 20);
  EXPECT_TRUE(w.layout.RunCommand(nullptr, VLTSceneChart::kInsertPhaseCommand));
  EXPECT_EQ(w.scene->GetPhaseCount(), 3u);
  EXPECT_EQ(w.scene->GetPhaseAt(0)->GetWidth(), VLTScenePhase::kDefaultWidth);
  EXPECT_EQ(spanning->GetStartPhase(), 1);
  EXPECT_EQ(spanning->GetEndPhase(), 2);
  EXPECT_EQ(after->GetStartPhase(), 2);

  // With no item under the click, adding puts the phase at the end, so no action has to shift.
  w.layout.SetClickPoint(0, 30, 20);
  EXPECT_TRUE(w.layout.RunCommand(nullptr, VLTSceneChart::kAddPhaseCommand));
  EXPECT_EQ(w.scene->GetPhaseCount(), 4u);
  EXPECT_EQ(spanning->GetEndPhase(), 2);
  EXPECT_NE(w.layout.FindPhaseHeader(w.scene->GetPhaseAt(3)), nullptr);
}

TEST(SceneChartCommands, RemovingAnActorWithActionsAsksOnce) {
  for (int answer : {IDNO, IDYES}) {
    ChartWorld w;
    w.Phase(200);
    w.Actors(2);
    VLTSceneAction* first = w.Action(Kind::kTimer, w.aliases[0], 0, 0);
    w.Action(Kind::kPackage, w.aliases[0], 0, 0);
    w.Action(Kind::kTimer, w.aliases[1], 0, 0);
    w.layout.Render();
    const uint32_t items = w.chart.GetItemCount();
    w.boxes.answer = answer;
    // The actor has two actions, yet one question must cover both. Answering no has to leave the
    // scene and the chart exactly as they were.
    EXPECT_TRUE(w.layout.RemoveItem(w.AliasTag(0), true));
    ASSERT_EQ(w.boxes.shown.size(), 1u);
    EXPECT_EQ(w.boxes.shown[0], "This will cause the deletion of one or more actions. Continue?");
    if (answer == IDNO) {
      EXPECT_EQ(w.scene->GetActorCount(), 2u);
      EXPECT_EQ(w.scene->GetActionCount(), 3u);
      EXPECT_EQ(w.chart.GetItemCount(), items);
      EXPECT_NE(w.scene->FindAction(first), nullptr);
    } else {
      EXPECT_EQ(w.scene->GetActorCount(), 1u);
      EXPECT_EQ(w.scene->GetActionCount(), 1u);
      // The four items are the actor's lane, its label and the tables or boxes of its two actions.
      EXPECT_EQ(w.chart.GetItemCount(), items - 4);
      EXPECT_EQ(w.layout.FindActorLane(w.aliases[0]), nullptr);
    }
  }
  // An actor without actions goes without a question; one whose alias is gone goes when the page fills.
  ChartWorld w;
  w.Phase(200);
  w.Actors(2);
  w.Action(Kind::kTimer, w.aliases[1], 0, 0);
  EXPECT_TRUE(w.layout.RemoveItem(w.AliasTag(0), true));
  // Deletes the second alias by its position while the scene still lists it as an actor with a
  // timer. DropActorsWithoutAlias then has to remove the actor and its action, again without a
  // question.
  w.quest->DeleteAliasAt(1);
  w.layout.DropActorsWithoutAlias();
  EXPECT_EQ(w.scene->GetActorCount(), 0u);
  EXPECT_EQ(w.scene->GetActionCount(), 0u);
  EXPECT_TRUE(w.boxes.shown.empty());
}

TEST(SceneChartCommands, PastedDialogueActionGetsCopiesOfTopicAndInfos) {
  // The keep-ID-tags setting is as it was before the paste, on or off.
  const bool keptTags = IsKeepingTagsOnCopy();
  for (bool keepTags : {false, true}) {
    ChartWorld w;
    w.Phase(200);
    w.Phase(200);
    w.Actors(2);
    auto* topic = dynamic_cast<QRNTopic*>(w.handler->CreateFormByType(kFormTypeDIAL));
    w.handler->AddForm(topic);
    topic->SetQuest(w.quest);
    // The topic owns its infos.
    topic->CreateInfoAt(0);
    topic->CreateInfoAt(1);
    auto* source = static_cast<VLTSceneActionDialogue*>(w.Action(Kind::kDialogue, w.aliases[0], 0, 0));
    source->SetTopic(topic);
    source->SetName("ChartLineZq");
    w.layout.Render();
    SetKeepTagsOnCopy(keepTags);
    w.layout.SetClickPoint(w.Tag(source), 50, 100);
    EXPECT_TRUE(w.layout.RunCommand(nullptr, VLTSceneChart::kCopyActionCommand));
    // The target is the second actor's row at x = 300, inside the second phase (220 to 420). The
    // pasted action must take its actor and phase from this point and not from its source, which
    // lies in phase 0 of the first actor.
    w.layout.SetClickPoint(w.AliasTag(1), 300, float(w.layout.GetActorRowTop(1) + 5));
    EXPECT_TRUE(w.layout.RunCommand(nullptr, VLTSceneChart::kPasteActionCommand));
    EXPECT_EQ(IsKeepingTagsOnCopy(), keepTags);
    // The setting is global and outlives this world. It is put back before the first ASSERT, as a
    // failing ASSERT leaves the function at once and would pass the changed setting on to later
    // tests.
    SetKeepTagsOnCopy(keptTags);
    ASSERT_EQ(w.scene->GetActionCount(), 2u);
    const auto* pasted = dynamic_cast<const VLTSceneActionDialogue*>(w.scene->GetActionAt(1));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetName(), "ChartLineZq");
    EXPECT_EQ(pasted->GetStartPhase(), 1);
    EXPECT_EQ(pasted->GetEndPhase(), 1);
    EXPECT_EQ(pasted->GetActorAlias(), w.aliases[1]);
    EXPECT_NE(pasted->GetIndex(), source->GetIndex());
    QRNTopic* copy = pasted->GetTopic();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, topic);
    EXPECT_EQ(copy->GetSubtype(), 14);
    ASSERT_EQ(copy->GetInfoCount(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
      // Both sides are checked because sharing or moving the infos would also give the copy two of
      // them. The copies must belong to the new topic while the originals still belong to theirs.
      EXPECT_NE(copy->GetInfoAt(i), topic->GetInfoAt(i));
      EXPECT_EQ(copy->GetInfoAt(i)->GetTopic(), copy);
      EXPECT_EQ(topic->GetInfoAt(i)->GetTopic(), topic);
    }
    EXPECT_EQ(topic->GetInfoCount(), 2u);
    EXPECT_EQ(source->GetTopic(), topic);
  }
  // Both worlds have been destroyed by now, so no data handler may be left behind for the tests
  // that follow.
  EXPECT_EQ(QRNDataHandler::GetSingletonOrNull(), nullptr);
}

}  // namespace
