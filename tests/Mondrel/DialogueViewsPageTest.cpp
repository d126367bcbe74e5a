// The quest window's dialogue views page by messages: the list and the
// drawing of the selected view, the menu's commands by what was hit and the
// view's category, nothing without an edited view, Create branch placing
// the starting table by the click, a refused topic deletion keeping the
// topic in its quest and on the chart, walk-away and invisible-continue
// marks, a branch removal that asks only with connected branches, an arrow
// drawn to a branch box linking its starting topic, a refused squeeze of a
// table, and leaving an unchanged view touching nothing; the picker
// commands answered as a user would, a moved table's outline colours, and
// the depot sync before a view of a master is read.

#include "Mondrel/QRNForms/Dialogue/VLTDialogueView_Editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Mondrel/QRNForms/Quests/QRNQuest_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/FlowchartWindowData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "ModalDialogScript.h"
#include "Platform/Perforce/PerforceClient.h"
#include "Platform/Perforce/PerforceLocalDepot.h"
#include "Platform/Win32/Win32Menu.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/FormOperationsTestSupport.h"
#include "QRNShared/QRNForms/Dialogue/DialogueSubtypeTable.h"
#include "QRNShared/QRNForms/Dialogue/DialogueViewBox.h"
#include "QRNShared/QRNForms/Dialogue/DialogueViewFolders.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueView.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace {

using E = VLTDialogueViewEditor;
// The quest record is written into Views.qdp under this ID and looked up by it after the load, so
// both uses must share the constant.
constexpr uint32_t kQuestID = 0x8D4;

// Each message box is kept as "caption: text" in the order raised, which lets a test compare the
// whole list and so also notice a box too many.
std::vector<std::string> g_viewBoxes;
// What the next message boxes answer. It is global and outlives a test, so TearDown puts IDYES
// back after a test that chose IDNO.
int g_viewAnswer = IDYES;
// Takes the place of the real message box: it records the text and returns at once, so no test
// waits for a user.
int RecordViewBox(HWND, LPCSTR text, LPCSTR caption, UINT, void*) {
  g_viewBoxes.push_back(std::string(caption) + ": " + text);
  return g_viewAnswer;
}
// Returns 0, no command chosen, when the menu would pop up. Run sends the wanted command itself
// afterwards.
UINT DismissMenu(HMENU, int, int, HWND, void*) { return 0; }

// Version control on while it lives, so that another user's stamp holds a form.
class HeldByOthersScope {
 public:
  // The earlier setting is read before version control is switched on, so that the destructor can
  // put it back. The tests pair user 5 with the stamp 0x07000000, which then counts as another
  // user's.
  HeldByOthersScope() : m_previous(QRNLoadSettings::bUseVersionControl.GetBool()) {
    m_services.m_currentUser = 5;
    QRNLoadSettings::bUseVersionControl.SetBool(true);
  }
  // The setting is restored in the destructor's body, which runs before m_services is destroyed,
  // so version control is not left on by this scope once its services are gone.
  ~HeldByOthersScope() { QRNLoadSettings::bUseVersionControl.SetBool(m_previous); }

 private:
  FakeVersionControl m_services;
  bool m_previous;
};

// Every test starts from one quest with two branches, each with its starting topic. The view holds
// the north branch alone, and the north topic has one info, "Where?". The south branch stays
// outside the view so that tests can insert, lay out or link it.
class DialogueViewsPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QRNQuestEditor::Install();
    FixtureBuilder b(false);
    // Just the quest comes from a file; the view, branches, topics and info are created in memory
    // after the load. The depot test relies on this, as it takes the quest's file and gives it to
    // the view.
    m_data.WriteFile("Views.qdp",
                     b.File(b.Group(0, CodeOf("QUST"), b.Record("QUST", kQuestID, b.Text("EDID", "DvtQuestZq")))));
    m_data.Select({}, "Views.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
    // The cast gives null both for a missing form and for one that is no quest, so the assertion
    // below covers both.
    m_quest = dynamic_cast<QRNQuest*>(QRNForm::LookupByID(kQuestID));
    ASSERT_NE(m_quest, nullptr);
    m_view = Make<VLTDialogueView>(kFormTypeDLVW, "DvtViewZq");
    m_view->SetQuest(m_quest);
    m_north = MakeBranch("DvtNorthZq");
    m_south = MakeBranch("DvtSouthZq");
    m_northStart = MakeTopic("DvtNorthStartZq", m_north);
    m_southStart = MakeTopic("DvtSouthStartZq", m_south);
    // The starting topics are set last because a topic is made with its branch: the branch has to
    // exist first and is then pointed back at the topic.
    m_north->SetStartingTopic(m_northStart);
    m_south->SetStartingTopic(m_southStart);
    m_ask = MakeInfo(m_northStart, "Where?");
    m_view->AddBranch(m_north);
    // The altered marks are cleared after the last setup call. A mark found later was then set by
    // the page and not by building the forms, which the test of leaving a view unchanged depends
    // on.
    for (QRNForm* form : std::vector<QRNForm*>{m_view, m_north, m_south, m_northStart, m_southStart, m_ask})
      form->SetAltered(false);
    m_quest->SetAltered(false);
    // Both hooks are in place before any test opens the quest window, since a real box or popup
    // menu would stop the run.
    Win32SetMessageBoxHook(&RecordViewBox, nullptr);
    Win32SetPopupMenuHook(&DismissMenu, nullptr);
    g_viewBoxes.clear();
  }
  void TearDown() override {
    // The dialogs close while the hooks are still set, so a message box raised by the closing is
    // recorded and answered instead of shown.
    QRNDialog::CloseAllFormDialogs();
    Win32SetMessageBoxHook(nullptr, nullptr);
    Win32SetPopupMenuHook(nullptr, nullptr);
    g_viewAnswer = IDYES;
  }

  template <class Form>
  Form* Make(uint8_t type, const char* editorID) {
    // The type code has to be the one that creates a Form, because the cast result is used
    // straight away: Make<QRNTopic> goes with kFormTypeDIAL, for example.
    auto* form = dynamic_cast<Form*>(m_data->CreateFormByType(type));
    m_data->AddForm(form);
    form->SetEditorID(editorID);
    return form;
  }
  // The branch belongs to the quest but to no view yet; a test or SetUp adds it with AddBranch.
  VLTDialogueBranch* MakeBranch(const char* editorID) {
    auto* branch = Make<VLTDialogueBranch>(kFormTypeDLBR, editorID);
    branch->SetQuest(m_quest);
    return branch;
  }
  // The branch may be null, which gives a topic that belongs to the quest alone, as a topic view
  // needs.
  QRNTopic* MakeTopic(const char* editorID, VLTDialogueBranch* branch) {
    auto* topic = Make<QRNTopic>(kFormTypeDIAL, editorID);
    topic->SetBranch(branch);
    m_quest->AddTopic(topic);
    return topic;
  }
  QRNTopicInfo* MakeInfo(QRNTopic* topic, const char* line) {
    // Inserting at the current count appends: with one info present the new one gets index 1 and
    // the earlier infos keep theirs.
    QRNTopicInfo* info = topic->CreateInfoAt(topic->GetInfoCount());
    QRNResponse response;
    response.m_responseNumber = 1;
    response.m_text.SetText(line);
    info->GetResponses().push_back(response);
    return info;
  }

  // The quest window on its views page with the view selected.
  HWND OpenView() {
    QRNDialog::OpenFormDialog(m_quest, nullptr, false, 1);
    HWND dialog = QRNDialog::FindFormDialog(m_quest);
    // A null return tells the caller that the window or its tab is missing; the tests assert on it
    // before they use the dialog.
    if (dialog == nullptr) return nullptr;
    HWND tabs = GetDlgItem(dialog, QRNQuestEditor::kTabs);
    const int count = int(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int tab = 0; tab < count; ++tab) {
      // The tab is recognised by its item data and not by its position, so a change in the tab
      // order does not matter here.
      if (reinterpret_cast<intptr_t>(TabControlGetItemData(tabs, tab)) != QRNQuestEditor::kDialogueViewsTab) continue;
      // TCM_SETCURSEL changes the tab without sending TCN_SELCHANGE, so the notification is sent
      // by hand below. Without it the dialog would not learn that its page changed.
      SendMessageA(tabs, TCM_SETCURSEL, WPARAM(tab), 0);
      NMHDR header = {tabs, UINT_PTR(QRNQuestEditor::kTabs), UINT(TCN_SELCHANGE)};
      SendMessageA(dialog, WM_NOTIFY, QRNQuestEditor::kTabs, reinterpret_cast<LPARAM>(&header));
      // Selecting the row is what starts the editing of the view. m_view is read at this moment,
      // so a test can swap another view into it before calling OpenView.
      ListViewSelectItemByData(GetDlgItem(dialog, E::kViewList), m_view, false);
      return dialog;
    }
    return nullptr;
  }
  // The menu's context set as a right click would, then the command.
  static void Run(HWND dialog, int command, float x, float y, QRNForm* form, QRNTopic* destination = nullptr) {
    // The order matters: this call tells the page what was clicked and where, the hook closes the
    // menu unanswered, and the command sent next acts on that click. A destination stands for a
    // click on the link from the info to that topic.
    E::ShowDialogueViewMenu(dialog, x, y, form, destination);
    SendMessageA(dialog, WM_COMMAND, WPARAM(command), 0);
  }
  // The page edits a copy, so the tests look for boxes, tables and branches in this view and not
  // in m_view. It is null while no view is selected.
  VLTDialogueView* Working(HWND dialog) { return E::GetWorkingCopy(dialog); }

  // The form pointers below refer to forms created in or loaded into this data; the fixture never
  // deletes them itself.
  DataFolderScope m_data;
  QRNQuest* m_quest = nullptr;
  VLTDialogueView* m_view = nullptr;
  VLTDialogueBranch* m_north = nullptr;
  VLTDialogueBranch* m_south = nullptr;
  QRNTopic* m_northStart = nullptr;
  QRNTopic* m_southStart = nullptr;
  QRNTopicInfo* m_ask = nullptr;
};

}  // namespace

TEST_F(DialogueViewsPageTest, TheSelectedViewIsDrawnAndLeavingItUnchangedTouchesNothing) {
  HWND dialog = OpenView();
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(SendMessageA(GetDlgItem(dialog, E::kViewList), LVM_GETITEMCOUNT, 0, 0), 1);
  VLTDialogueView* working = Working(dialog);
  ASSERT_NE(working, nullptr);
  EXPECT_EQ(E::GetEditedView(dialog), m_view);
  Flowchart* chart = E::GetChart(dialog);
  ASSERT_NE(chart, nullptr);
  // One box is the north branch and one table its starting topic. The south branch has forms but
  // is not in the view, so it draws nothing.
  EXPECT_EQ(chart->GetBoxCount(), 1u);
  EXPECT_EQ(chart->GetTableCount(), 1u);
  FlowchartBox* table = m_northStart->GetViewNode(working);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(E::GetTableTopic(table), m_northStart);
  EXPECT_EQ(E::GetBoxBranch(m_north->GetViewBox(working)), m_north);
  // The tag is described by an eight-digit ID. The expected text takes the three characters at
  // position 5 of the tooltip: a tooltip starting "00000ABC" gives "ABC" and so "00000ABC".
  EXPECT_EQ(E::DescribeTag(table->GetTag()), "00000" + std::string(table->GetToolTip()).substr(5, 3));
  // Leaving the view unchanged stores nothing and leaves no item in any form.
  ListViewDeselectItemByData(GetDlgItem(dialog, E::kViewList), m_view);
  // Dropping the selection ends the editing: the working copy goes, the topic loses its node and
  // the chart is emptied, with no question asked and the stored view not marked altered.
  EXPECT_EQ(Working(dialog), nullptr);
  EXPECT_FALSE(m_view->IsAltered());
  EXPECT_EQ(m_northStart->GetViewNodeCount(), 0u);
  EXPECT_EQ(chart->GetItemCount(), 0u);
  EXPECT_TRUE(g_viewBoxes.empty());
}

TEST_F(DialogueViewsPageTest, TheMenuOffersByWhatWasHitAndTheViewsCategory) {
  HWND dialog = OpenView();
  ASSERT_NE(dialog, nullptr);
  VLTDialogueView* working = Working(dialog);
  ASSERT_NE(working, nullptr);
  // A view with a category and no branches, to compare with the working view: a click on the empty
  // chart offers topic commands and the type command here, and branch commands there.
  VLTDialogueView empty;
  empty.SetCategory(2);
  const struct {
    const VLTDialogueView* view;
    QRNForm* form;
    QRNTopic* destination;
    std::vector<int> ids;
  } cases[] = {
      {working, nullptr, nullptr, {E::kCreateBranchCommand, E::kInsertBranchCommand}},
      {&empty, nullptr, nullptr, {E::kAddTopicCommand, E::kInsertTopicCommand, E::kSetDialogueTypeCommand}},
      {working, m_northStart, nullptr, {E::kDeleteTopicCommand, E::kEditCommand, E::kNewInfoCommand}},
      {working, m_ask, nullptr,
       {E::kEditCommand, E::kNewInfoCommand, E::kDeleteInfoCommand, E::kCopyInfoCommand, E::kMoveToTopicCommand}},
      {working, m_north, nullptr,
       {E::kEditCommand, E::kAddTopicCommand, E::kRemoveBranchCommand, E::kDeleteBranchCommand}},
      {working, m_ask, m_southStart,
       {E::kBreakLinkCommand, E::kMarkWalkAwayCommand, E::kMarkInvisibleContinueCommand}},
  };
  // The lists are compared as vectors, so the order of the menu's commands counts as well as their
  // presence.
  for (const auto& entry : cases) EXPECT_EQ(E::GetMenuCommands(entry.view, entry.form, entry.destination), entry.ids);
  // With both flags set on the info, the same click on its link offers the two Unmark commands in
  // place of the Mark ones.
  m_ask->SetInfoFlags(QRNTopicInfo::kFlagWalkAway | QRNTopicInfo::kFlagSingleLinkTo);
  EXPECT_EQ(E::GetMenuCommands(working, m_ask, m_southStart),
            (std::vector<int>{E::kBreakLinkCommand, E::kUnmarkWalkAwayCommand, E::kUnmarkInvisibleContinueCommand}));
  // Without an edited view the commands and events do nothing.
  ListViewDeselectItemByData(GetDlgItem(dialog, E::kViewList), m_view);
  Run(dialog, E::kDeleteTopicCommand, 0, 0, m_northStart);
  EXPECT_FALSE(m_northStart->IsDeleted());
  // Starts as true so that the false checked below can come only from the handler, which refuses a
  // resize when no view is edited.
  bool allowed = true;
  FlowchartEvent event;
  event.dispatchId = kFlowchartDispatchTableResizing;
  event.allow = &allowed;
  E::HandleChartEvent(dialog, event);
  EXPECT_FALSE(allowed);
}

TEST_F(DialogueViewsPageTest, CreateBranchPutsTheStartingTableByTheClick) {
  HWND dialog = OpenView();
  ASSERT_NE(dialog, nullptr);
  VLTDialogueView* working = Working(dialog);
  ASSERT_NE(working, nullptr);
  // The branch's ID typed, the topic's default ("%sTopic") kept.
  std::string offered;
  // Answers the first prompt. The offered text is read before it is overwritten, so the test can
  // check the default as well as the typed ID.
  auto name = [&](HWND prompt) {
    char text[64] = {};
    GetDlgItemTextA(prompt, QRNDialog::kTextInputEdit, text, sizeof text);
    offered = text;
    SetDlgItemTextA(prompt, QRNDialog::kTextInputEdit, "DvtCreatedZq");
    SendMessageA(prompt, WM_COMMAND, IDOK, 0);
  };
  auto ok = [](HWND prompt) { SendMessageA(prompt, WM_COMMAND, IDOK, 0); };
  {
    // The handlers answer the dialogs in turn: name takes the branch's prompt, ok accepts the
    // topic's prompt as it stands. Opened() then has to be 2.
    ModalDialogScript script({name, ok});
    Run(dialog, E::kCreateBranchCommand, 500, 300, nullptr);
    EXPECT_EQ(script.Opened(), 2);
  }
  // The branch prompt starts out with the quest's editor ID.
  EXPECT_EQ(offered, "DvtQuestZq");
  // The north branch is at index 0, so the created one is expected at index 1.
  ASSERT_EQ(working->GetBranches().size(), 2u);
  auto* branch = dynamic_cast<VLTDialogueBranch*>(working->GetBranches()[1]);
  ASSERT_NE(branch, nullptr);
  EXPECT_STREQ(branch->GetFormEditorID(), "DvtCreatedZq");
  auto* start = dynamic_cast<QRNTopic*>(branch->GetStartingTopic());
  ASSERT_NE(start, nullptr);
  EXPECT_STREQ(start->GetFormEditorID(), "DvtCreatedZqTopic");
  EXPECT_EQ(start->GetQuest(), m_quest);
  FlowchartBox* table = start->GetViewNode(working);
  ASSERT_NE(table, nullptr);
  // The click at 500, 300 is the corner of the branch's box, and the table sits 25 further in on
  // both axes: 500 + 25 = 525 and 300 + 25 = 325.
  EXPECT_EQ(table->GetLeft(), 525.0f);
  EXPECT_EQ(table->GetTop(), 325.0f);
  EXPECT_EQ(branch->GetViewBox(working)->GetLeft(), 500.0f);
}

TEST_F(DialogueViewsPageTest, ARefusedTopicDeletionKeepsTheTopicInItsQuestAndOnTheChart) {
  HWND dialog = OpenView();
  ASSERT_NE(dialog, nullptr);
  VLTDialogueView* working = Working(dialog);
  ASSERT_NE(working, nullptr);
  m_northStart->SetStamp(0x07000000);  // another user has it
  {
    // Version control is on for this block alone. Together with the stamp it makes the deletion
    // fail, and the checks below show that the topic was not taken out of its quest or off the
    // chart beforehand.
    HeldByOthersScope held;
    Run(dialog, E::kDeleteTopicCommand, 0, 0, m_northStart);
  }
  EXPECT_FALSE(m_northStart->IsDeleted());
  EXPECT_EQ(m_northStart->GetQuest(), m_quest);
  EXPECT_NE(m_northStart->GetViewNode(working), nullptr);
  EXPECT_EQ(E::GetChart(dialog)->GetTableCount(), 1u);
  // With the stamp cleared the same command goes through, which shows that the holder was the
  // reason for the refusal.
  m_northStart->SetStamp(0);
  {
    // The topic is used (its quest, its branch): the in-use question is answered OK.
    ModalDialogScript script({[](HWND used) { SendMessageA(used, WM_COMMAND, IDOK, 0); }});
    Run(dialog, E::kDeleteTopicCommand, 0, 0, m_northStart);
  }
  EXPECT_TRUE(m_northStart->IsDeleted());
  EXPECT_EQ(m_northStart->GetViewNode(working), nullptr);
  EXPECT_EQ(E::GetChart(dialog)->GetTableCount(), 0u);
}

TEST_F(DialogueViewsPageTest, WalkAwayAndInvisibleContinueMarksActOnTheClickedLink) {
  QRNTopic* third = MakeTopic("DvtThirdZq", m_north);
  // The links are added before the view is opened, so they are there when it is drawn. The clicked
  // topic is the middle one of three, so code that took the first or the last link would fail the
  // checks.
  for (QRNTopic* link : {m_southStart, third, m_northStart}) m_ask->AddLinkToTopic(link);
  HWND dialog = OpenView();
  ASSERT_NE(dialog, nullptr);
  Run(dialog, E::kMarkWalkAwayCommand, 0, 0, m_ask, third);
  EXPECT_NE(m_ask->GetInfoFlags() & QRNTopicInfo::kFlagWalkAway, 0);
  // The flag says that the info has a walk-away and the topic says which link it is; marking sets
  // both and unmarking clears both.
  EXPECT_EQ(m_ask->GetWalkAwayTopic(), third);
  Run(dialog, E::kUnmarkWalkAwayCommand, 0, 0, m_ask, third);
  EXPECT_EQ(m_ask->GetInfoFlags() & QRNTopicInfo::kFlagWalkAway, 0);
  EXPECT_EQ(m_ask->GetWalkAwayTopic(), nullptr);
  // No to the question changes nothing; Yes leaves exactly the clicked link.
  g_viewAnswer = IDNO;
  Run(dialog, E::kMarkInvisibleContinueCommand, 0, 0, m_ask, third);
  // All three links are still there after the No.
  EXPECT_EQ(m_ask->GetLinkToTopics().size(), 3u);
  g_viewAnswer = IDYES;
  Run(dialog, E::kMarkInvisibleContinueCommand, 0, 0, m_ask, third);
  ASSERT_EQ(m_ask->GetLinkToTopics().size(), 1u);
  EXPECT_EQ(m_ask->GetLinkToTopics()[0].m_form, third);
  EXPECT_NE(m_ask->GetInfoFlags() & QRNTopicInfo::kFlagSingleLinkTo, 0);
  // Two boxes for two attempts, the one answered No and the one answered Yes. The walk-away
  // commands before them raised none.
  EXPECT_EQ(g_viewBoxes, (std::vector<std::string>{"Continue?: This will remove all other links from this info.",
                                                   "Continue?: This will remove all other links from this info."}));
  // A refused check-out says so.
  g_viewBoxes.clear();
  m_ask->SetStamp(0x07000000);
  {
    HeldByOthersScope held;
    Run(dialog, E::kUnmarkInvisibleContinueCommand, 0, 0, m_ask, third);
  }
  // The flag stays set because the check-out failed before the info was changed; the box is the
  // one sign the user gets.
  EXPECT_NE(m_ask->GetInfoFlags() & QRNTopicInfo::kFlagSingleLinkTo, 0);
  EXPECT_EQ(g_viewBoxes, (std::vector<std::string>{"Failure: Checkout was unsuccessful."}));
  m_ask->SetStamp(0);
}

TEST_F(DialogueViewsPageTest, RemovingABranchAsksOnlyWhenOthersAreConnected) {
  HWND dialog = OpenView();
  ASSERT_NE(dialog, nullptr);
  VLTDialogueView* working = Working(dialog);
  ASSERT_NE(working, nullptr);
  // The branch joins the working view's list first and is then laid out on the chart, the same two
  // steps for each branch a test adds by hand.
  working->AddBranch(m_south);
  E::LayoutBranch(working, E::GetChart(dialog), m_south, true);
  // No info links the two branches at this point, so the south branch goes without a question.
  Run(dialog, E::kRemoveBranchCommand, 0, 0, m_south);
  EXPECT_TRUE(g_viewBoxes.empty());
  EXPECT_FALSE(working->HasBranch(m_south));
  EXPECT_EQ(m_south->GetViewBox(working), nullptr);
  // Linked both ways, removing one asks and, answered Yes, removes both.
  working->AddBranch(m_south);
  // The links run both ways, from the north info to the south topic and from a new south info
  // back. They are made before the layout, so the branch is drawn with its connections.
  m_ask->AddLinkToTopic(m_southStart);
  MakeInfo(m_southStart, "Back")->AddLinkToTopic(m_northStart);
  E::LayoutBranch(working, E::GetChart(dialog), m_south, true);
  Run(dialog, E::kRemoveBranchCommand, 0, 0, m_north);
  EXPECT_EQ(g_viewBoxes,
            (std::vector<std::string>{"警告: Removing this branch will also remove all connected branches. Continue?"}));
  // Both branches are gone although the command named the north one, and no box, table or arrow is
  // left behind.
  EXPECT_TRUE(working->GetBranches().empty());
  EXPECT_EQ(E::GetChart(dialog)->GetItemCount(), 0u);
}

TEST_F(DialogueViewsPageTest, AnArrowDrawnToABranchBoxLinksItsStartingTopicAndASqueezedTableIsRefused) {
  HWND dialog = OpenView();
  ASSERT_NE(dialog, nullptr);
  VLTDialogueView* working = Working(dialog);
  Flowchart* chart = E::GetChart(dialog);
  ASSERT_NE(working, nullptr);
  working->AddBranch(m_south);
  E::LayoutBranch(working, chart, m_south, true);
  // Counted after the layout, so that the later comparison measures the new link alone.
  const uint32_t arrows = chart->GetArrowCount();
  bool allowed = true;
  FlowchartEvent event;
  event.dispatchId = kFlowchartDispatchArrowCreated;
  event.item = m_northStart->GetViewNode(working);
  // Row 0 of the table is the topic's one info, m_ask, so that is the info which receives the
  // link. The target is the branch's box and not a table.
  event.row = 0;
  event.target = m_south->GetViewBox(working);
  event.allow = &allowed;
  E::HandleChartEvent(dialog, event);
  EXPECT_FALSE(allowed);  // the drawn arrow goes; the data's is drawn
  ASSERT_EQ(m_ask->GetLinkToTopics().size(), 1u);
  EXPECT_EQ(m_ask->GetLinkToTopics()[0].m_form, m_southStart);
  // Exactly one arrow more: the refused one does not stay beside the one drawn from the info's
  // link. That arrow ends at the starting topic's table, although the user dropped it on the box.
  EXPECT_EQ(chart->GetArrowCount(), arrows + 1);
  EXPECT_EQ(chart->GetRowArrows(m_northStart->GetViewNode(working)->AsTable(), 0)[0]->GetDestination(),
            m_southStart->GetViewNode(working));
  // A branch without a starting topic links nothing.
  m_south->SetStartingTopic(nullptr);
  allowed = true;
  // The same event is sent again with only the starting topic taken away, so the count has to stay
  // at the one link made before.
  E::HandleChartEvent(dialog, event);
  EXPECT_EQ(m_ask->GetLinkToTopics().size(), 1u);
  // A table whose right edge is not beyond its left is refused.
  FlowchartBox* table = m_northStart->GetViewNode(working);
  // The left and right edges are both 40, a width of 0, which the handler refuses. With the right
  // edge at 240 below, the width is 200 and the resize is allowed.
  table->SetBounds(40, 40, 40, 90);
  FlowchartEvent resize;
  resize.dispatchId = kFlowchartDispatchTableResizing;
  resize.item = table;
  allowed = true;
  resize.allow = &allowed;
  E::HandleChartEvent(dialog, resize);
  EXPECT_FALSE(allowed);
  table->SetBounds(40, 40, 240, 90);
  allowed = true;
  E::HandleChartEvent(dialog, resize);
  EXPECT_TRUE(allowed);
  // An accepted resize marks the working view as modified.
  EXPECT_TRUE(working->IsModified());
}

TEST_F(DialogueViewsPageTest, CopyAndDeleteInfoChangeTheTopicsRows) {
  HWND dialog = OpenView();
  ASSERT_NE(dialog, nullptr);
  VLTDialogueView* working = Working(dialog);
  ASSERT_NE(working, nullptr);
  Run(dialog, E::kCopyInfoCommand, 0, 0, m_ask);
  // The copy is appended to the same topic, so it is found at index 1 and the table grows to two
  // rows.
  ASSERT_EQ(m_northStart->GetInfoCount(), 2u);
  EXPECT_EQ(m_northStart->GetViewNode(working)->AsTable()->GetRowCount(), 2u);
  QRNTopicInfo* copy = m_northStart->GetInfoAt(1);
  {
    ModalDialogScript script({[](HWND used) { SendMessageA(used, WM_COMMAND, IDOK, 0); }});
    Run(dialog, E::kDeleteInfoCommand, 0, 0, copy);
  }
  EXPECT_TRUE(copy->IsDeleted());
  // The table is asked for again after the deletion instead of reusing an earlier pointer.
  FlowchartBox* table = m_northStart->GetViewNode(working);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->AsTable()->GetRowCount(), 1u);
  // The remaining row still holds the original's text, so the copy's row was the one removed.
  EXPECT_STREQ(table->AsTable()->GetCellText(1, 0), "Where?");
}

TEST_F(DialogueViewsPageTest, NewInfoAddsARowAndOpensTheNewInfosDialog) {
  HWND dialog = OpenView();
  ASSERT_NE(dialog, nullptr);
  VLTDialogueView* working = Working(dialog);
  ASSERT_NE(working, nullptr);
  // A click on the topic and a click on one of its infos must both append to that topic. The first
  // pass goes from 1 info to 2, the second from 2 to 3, and the new info is at index before.
  for (QRNForm* clicked : std::vector<QRNForm*>{m_northStart, m_ask}) {
    const uint32_t before = m_northStart->GetInfoCount();
    QRNForm* edited = nullptr;
    // The handler notes which form the dialog edits and then cancels. The info is expected to
    // remain all the same, since it was created before the dialog opened.
    ModalDialogScript script({[&edited](HWND used) {
      edited = QRNDialog::GetDialogForm(used);
      SendMessageA(used, WM_COMMAND, IDCANCEL, 0);
    }});
    Run(dialog, E::kNewInfoCommand, 0, 0, clicked);
    ASSERT_EQ(m_northStart->GetInfoCount(), before + 1) << clicked->GetFormEditorID();
    EXPECT_EQ(script.Opened(), 1);
    QRNTopicInfo* created = m_northStart->GetInfoAt(before);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(edited, created);
    EXPECT_EQ(m_northStart->GetViewNode(working)->AsTable()->GetRowCount(), before + 1);
  }
}

TEST_F(DialogueViewsPageTest, AFormListCommandRefreshesTheTopicsColours) {
  HWND dialog = OpenView();
  ASSERT_NE(dialog, nullptr);
  // A topic's table and a branch's box take their holder's colour again.
  const std::pair<QRNForm*, FlowchartBox*> items[] = {{m_northStart, m_northStart->GetViewNode(Working(dialog))},
                                                      {m_north, m_north->GetViewBox(Working(dialog))}};
  for (const auto& [form, item] : items) {
    ASSERT_NE(item, nullptr);
    // A colour set on purpose, so that the check below passes only if the command colours the item
    // again from the form's stamp.
    item->SetTextColor(0x123456);
    Run(dialog, 246, 0, 0, form);  // Check Out All Children: nothing to check out here
    EXPECT_EQ(item->GetTextColor(), DialogueViewBoxes::HolderColor(form->GetStamp())) << form->GetFormEditorID();
  }
}

// The picker commands, each answered as a user would: the row of the wanted
// form or item selected in list 1018, then OK (the pickers' template names
// the dialog class "SpeakerClass").
TEST_F(DialogueViewsPageTest, ThePickerCommandsTakeWhatThePickerChose) {
  HWND dialog = OpenView();
  ASSERT_NE(dialog, nullptr);
  VLTDialogueView* working = Working(dialog);
  ASSERT_NE(working, nullptr);
  // Builds the answer for one picker: select the row whose item data is the wanted form, then OK.
  // A negative row index would mean that the picker does not offer the form.
  const auto choose = [](void* data) {
    return [data](HWND picker) {
      HWND list = GetDlgItem(picker, 1018);
      EXPECT_GE(ListViewSelectItemByData(list, data, false), 0);
      SendMessageA(picker, WM_COMMAND, IDOK, 0);
    };
  };
  // Insert branch: a branch the view shows keeps its place; the south branch
  // joins the view with its box and table.
  FlowchartBox* northBox = m_north->GetViewBox(working);
  ASSERT_NE(northBox, nullptr);
  // The box is moved away from where it was drawn, so that inserting the same branch again would
  // show if it laid the branch out anew.
  northBox->SetBounds(700, 600, 1100, 800);
  {
    ModalDialogScript script({choose(m_north)}, {"SpeakerClass"});
    Run(dialog, E::kInsertBranchCommand, 0, 0, nullptr);
    EXPECT_EQ(script.Opened(), 1);
  }
  // Choosing a branch that is already in the view adds no second entry.
  EXPECT_EQ(working->GetBranches().size(), 1u);
  EXPECT_EQ(northBox->GetLeft(), 700.0f);
  EXPECT_EQ(northBox->GetTop(), 600.0f);
  {
    ModalDialogScript script({choose(m_south)}, {"SpeakerClass"});
    Run(dialog, E::kInsertBranchCommand, 0, 0, nullptr);
    EXPECT_EQ(script.Opened(), 1);
  }
  EXPECT_TRUE(working->HasBranch(m_south));
  EXPECT_NE(m_south->GetViewBox(working), nullptr);
  EXPECT_NE(m_southStart->GetViewNode(working), nullptr);
  // Move to topic: the info goes to the south branch's starting topic.
  {
    ModalDialogScript script({choose(m_southStart)}, {"SpeakerClass"});
    Run(dialog, E::kMoveToTopicCommand, 0, 0, m_ask);
    EXPECT_EQ(script.Opened(), 1);
  }
  // The move shows on both sides: the info names its new topic, the north topic has none left, and
  // the south table has gained the row.
  EXPECT_EQ(m_ask->GetTopic(), m_southStart);
  EXPECT_EQ(m_northStart->GetInfoCount(), 0u);
  EXPECT_EQ(m_southStart->GetViewNode(working)->AsTable()->GetRowCount(), 1u);
}

TEST_F(DialogueViewsPageTest, ATopicViewTakesItsTypeAndItsTopicsFromThePickers) {
  const uint8_t kCombat = 3;
  const TopicCategory* combat = DialogueSubtypeTable::GetCategory(kCombat);
  ASSERT_NE(combat, nullptr);
  // A second view holding nothing: its type is chosen before anything goes in.
  auto* free = Make<VLTDialogueView>(kFormTypeDLVW, "DvtFreeViewZq");
  free->SetQuest(m_quest);
  // The topic has no branch and gets the first subtype of the combat category, so that the picker
  // can offer it once the view has that category.
  QRNTopic* loose = MakeTopic("DvtLooseZq", nullptr);
  loose->SetSubtype(combat->m_firstSubtype);
  // OpenView selects whatever m_view points to. The swap makes it open the second view, and the
  // swap back right after restores the fixture's member.
  std::swap(m_view, free);
  HWND dialog = OpenView();
  std::swap(m_view, free);
  ASSERT_NE(dialog, nullptr);
  VLTDialogueView* working = Working(dialog);
  ASSERT_NE(working, nullptr);
  // The item data is a plain number for a category and a form's address for a topic, so the helper
  // takes an integer wide enough for both.
  const auto chooseItem = [](uintptr_t item) {
    return [item](HWND picker) {
      HWND list = GetDlgItem(picker, 1018);
      EXPECT_GE(ListViewSelectItemByData(list, reinterpret_cast<void*>(item), false), 0);
      SendMessageA(picker, WM_COMMAND, IDOK, 0);
    };
  };
  {
    // The type has to be set before the two insertions below, as they take topics of the view's
    // category.
    ModalDialogScript script({chooseItem(kCombat)}, {"SpeakerClass"});
    Run(dialog, E::kSetDialogueTypeCommand, 0, 0, nullptr);
    EXPECT_EQ(script.Opened(), 1);
  }
  EXPECT_EQ(working->GetCategory(), uint32_t(kCombat));
  // Insert topic: the loose combat topic joins the view with its table.
  {
    ModalDialogScript script({chooseItem(reinterpret_cast<uintptr_t>(loose))}, {"SpeakerClass"});
    Run(dialog, E::kInsertTopicCommand, 0, 0, nullptr);
    EXPECT_EQ(script.Opened(), 1);
  }
  ASSERT_EQ(working->GetTopics().size(), 1u);
  EXPECT_EQ(working->GetTopics()[0], loose);
  EXPECT_NE(loose->GetViewNode(working), nullptr);
  // Add topic: a topic of the chosen subtype, its dialog answered, its table at the click.
  const size_t topics = m_quest->GetAllTopics().size();
  uintptr_t subtype = 0xFFFF;
  // Keeps the row the picker has already selected and notes its subtype, which the new topic is
  // compared with later.
  const auto chooseOffered = [&subtype](HWND picker) {
    HWND list = GetDlgItem(picker, 1018);
    EXPECT_GT(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
    subtype = reinterpret_cast<uintptr_t>(ListViewGetSelectedData(list));
    SendMessageA(picker, WM_COMMAND, IDOK, 0);
  };
  {
    // The second handler cancels the new topic's own dialog. The topic still counts in the quest
    // and in the view afterwards.
    ModalDialogScript script({chooseOffered,
                              [](HWND topicDialog) { SendMessageA(topicDialog, WM_COMMAND, IDCANCEL, 0); }},
                             {"SpeakerClass"});
    Run(dialog, E::kAddTopicCommand, 300, 200, nullptr);
    EXPECT_EQ(script.Opened(), 2);
  }
  ASSERT_EQ(m_quest->GetAllTopics().size(), topics + 1);
  ASSERT_EQ(working->GetTopics().size(), 2u);
  auto* added = dynamic_cast<QRNTopic*>(working->GetTopics()[1]);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(DialogueSubtypeTable::GetSubtype(added->GetSubtype())->m_category, kCombat);
  EXPECT_EQ(added->GetSubtype(), subtype);
  FlowchartBox* table = added->GetViewNode(working);
  ASSERT_NE(table, nullptr);
  // The table's corner is the click itself, 300 and 200. The offset of 25 seen with Create branch
  // does not apply, as no branch box surrounds this table.
  EXPECT_EQ(table->GetLeft(), 300.0f);
  EXPECT_EQ(table->GetTop(), 200.0f);
}

// A view of a master file whose charts go through Perforce syncs its depot
// file before the chart is read; a view of a plugin does not.
TEST_F(DialogueViewsPageTest, OpeningAViewOfAMasterSyncsItsDepotFileFirst) {
  // The destructor takes the connection away and resets the folders however the test ends,
  // including an early return from a failed assertion, so later tests do not meet this depot.
  struct DepotScope {
    ~DepotScope() {
      QRNVersionControlServices::GetPerforceClient().SetConnection(nullptr);
      DialogueViewFolders::Reset();
    }
  } scope;
  auto depot = std::make_unique<PerforceLocalDepot>((m_data.GetPath() / "store").string(),
                                                    (m_data.GetPath() / "work").string());
  // The plain pointer is taken before the depot is moved into the client, which owns it from then
  // on. It may be used only until scope removes the connection.
  PerforceLocalDepot* held = depot.get();
  QRNVersionControlServices::GetPerforceClient().SetConnection(std::move(depot));
  QRNFile* file = m_quest->GetFile(0);
  ASSERT_NE(file, nullptr);
  // The view was created in memory, so it is given the quest's file here; that file's flag then
  // decides whether the view counts as a master's.
  m_view->AddFile(file);
  char sync[96];
  // The ID is written as eight hexadecimal digits: 0x8D4 would become 000008D4.xml. The whole
  // command is 57 characters long and fits the buffer.
  std::snprintf(sync, sizeof sync, "sync //QRNVData/current/Source/DialogueViews/%08X.xml", m_view->GetFormID());
  // Counts the history entries equal to the whole command, so other depot commands and other
  // views' files are left out.
  const auto synced = [&] {
    const std::vector<std::string>& history = held->GetHistory();
    return std::count(history.begin(), history.end(), std::string(sync));
  };
  const bool master = file->GetStateFlag0();
  // The same view is opened twice with just the file's flag changed: first as a plugin's,
  // expecting no sync, then as a master's, expecting one.
  for (const bool asMaster : {false, true}) {
    file->SetStateFlag0(asMaster);
    const auto before = synced();
    HWND dialog = OpenView();
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(Working(dialog), nullptr);
    // The history keeps growing over both passes, so the difference is compared and not the total.
    EXPECT_EQ(synced() - before, asMaster ? 1 : 0) << asMaster;
    // The window is closed so that the next pass opens it, and reads the view, afresh.
    QRNDialog::CloseAllFormDialogs();
  }
  file->SetStateFlag0(master);
}

TEST_F(DialogueViewsPageTest, AMovedTableGivesEveryTableItsHoldersColourAsOutline) {
  HWND dialog = OpenView();
  ASSERT_NE(dialog, nullptr);
  VLTDialogueView* working = Working(dialog);
  Flowchart* chart = E::GetChart(dialog);
  ASSERT_NE(working, nullptr);
  working->AddBranch(m_south);
  E::LayoutBranch(working, chart, m_south, true);
  ASSERT_EQ(chart->GetTableCount(), 2u);
  // All frames start with the same colour while the text colours differ, 0xF0 for the first table
  // and 0xF1 for the second, so each outline can be traced to its own table.
  for (uint32_t i = 0; i < chart->GetTableCount(); ++i) {
    chart->GetTable(i)->SetFrameColor(0x123456);
    chart->GetTable(i)->SetTextColor(0x0000F0u + i);
  }
  FlowchartEvent moved;
  moved.dispatchId = kFlowchartDispatchTablesChanged;
  // The event names the south table alone, yet the loop below expects the north table's outline to
  // change too.
  moved.item = m_southStart->GetViewNode(working);
  E::HandleChartEvent(dialog, moved);
  for (uint32_t i = 0; i < chart->GetTableCount(); ++i) EXPECT_EQ(chart->GetTable(i)->GetFrameColor(), 0x0000F0u + i);
}
