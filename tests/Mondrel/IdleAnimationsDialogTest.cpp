// The idle animations dialog (302) on loaded idles, driven headless: the
// tree's items and texts, moving siblings, deleting a subtree, copy and
// paste, duplicating, the refused drops, a drop onto an action, the roots
// added by path, the pane saved by the close button and the title of an
// idle that another user holds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/QRNForms/Actors/IdleTreeManagerDialog.h"
#include "Mondrel/QRNForms/Character/IdleAnimationsDialog.h"
#include "Mondrel/QRNForms/Character/QRNIdleForm_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/Actors/IdleTreeManager.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/FormOperationsTestSupport.h"
#include "QRNShared/QRNForms/Character/QRNIdleForm.h"
#include "QRNShared/QRNForms/Character/VLTAction.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

using Dialog = IdleAnimationsDialog;
using Tree = IdleTreeManagerDialog;

// Form IDs of the two actions. The rows name them as parents of RootIdle and OtherRoot, so in this
// data an idle's parent may be an action as well as another idle.
constexpr uint32_t kAction = 0x900;
constexpr uint32_t kOtherAction = 0x901;
// The graph path that a row gets unless it names another. The dialog shows the same text on the
// top item of the tree, and FindRoot and AddRoot take it as the key.
constexpr const char* kGraph = "Actors\\Character\\Behaviors\\0_Master.hkx";

// Used by a single row, so that one drop can be tried from one graph's tree into another's.
constexpr const char* kOtherGraph = "Actors\\Character\\Behaviors\\1_Other.hkx";

// One idle record to be written. The parent is an action, an idle or 0 for a loose idle; previous
// is the sibling just before it, with 0 for a first child.
struct Row {
  uint32_t formID;
  const char* editorID;
  uint32_t parent;
  uint32_t previous;
  uint8_t flags;
  const char* graph = kGraph;
};

// Action 0x900 with RootIdle > First, Second, Third; action 0x901 with
// OtherRoot; one loose idle; and a loose idle of another behaviour graph.
std::string Plugin(FixtureBuilder& b) {
  // The previous column fixes the order of siblings: Second names First (0x911) and Third names
  // Second (0x912). A new row under RootIdle has to join this chain, and the child lists expected
  // by the tests change with it.
  const std::vector<Row> rows = {{0x910, "RootIdle", kAction, 0, 0},   {0x911, "First", 0x910, 0, 0},
                                 {0x912, "Second", 0x910, 0x911, 0},   {0x913, "Third", 0x910, 0x912, 0},
                                 {0x930, "OtherRoot", kOtherAction, 0, 0}, {0x940, "Loose", 0, 0, 1},
                                 {0x950, "OtherGraphLoose", 0, 0, 1, kOtherGraph}};
  std::string idles;
  for (const Row& row : rows) {
    std::string body = b.Text("EDID", row.editorID) + b.Text("DNAM", row.graph) + b.Text("ENAM", "Idle");
    // Parent and previous go in as two 32-bit values in that order; for Second these are 0x910 and
    // 0x911.
    body += b.Sub().Chunk("ANAM", b.Sub().U32(row.parent).U32(row.previous).Get()).Get();
    // The four bytes come from a character list because zero bytes would end an ordinary C string
    // early. The flags are the third byte, and the 16-bit 5 after them is the replay delay that
    // the cancel test expects to find unchanged.
    body += b.Sub().Chunk("DATA", std::string({char(0), char(0), char(row.flags), char(0)}) + b.Sub().U16(5).Get()).Get();
    idles += b.Record("IDLE", row.formID, body);
  }
  const std::string actions =
      b.Record("AACT", kAction, b.Text("EDID", "ActionIdle") + FreshKeywordSubRecords(b)) +
      b.Record("AACT", kOtherAction, b.Text("EDID", "ActionOther") + FreshKeywordSubRecords(b));
  return b.File(b.Group(0, CodeOf("AACT"), actions) + b.Group(0, CodeOf("IDLE"), idles));
}

// The cast gives null for a form that is not an idle, such as action 0x900. The tests use the
// result unchecked, so they pass only IDs of idle rows.
QRNIdleForm* Idle(uint32_t formID) { return dynamic_cast<QRNIdleForm*>(QRNForm::LookupByID(formID)); }

// Names the children in list order, so one comparison checks both which children there are and how
// they are ordered.
std::vector<std::string> Children(const QRNIdleForm* idle) {
  std::vector<std::string> names;
  for (uint32_t i = 0; i < idle->GetChildCount(); ++i) names.push_back(idle->GetChild(i)->GetFormEditorID());
  return names;
}

// The text the tree shows for an item.
std::string ItemText(HWND tree, HTREEITEM item) {
  char text[260] = "";
  TVITEMA query = {};
  query.mask = TVIF_TEXT;
  query.hItem = item;
  query.pszText = text;
  query.cchTextMax = sizeof text;
  SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query));
  return text;
}

// TearDown runs before the members are destroyed, so a dialog left open goes away while the forms
// its tree refers to are still loaded.
class IdleAnimationsDialogTest : public ::testing::Test {
 protected:
  // A failed load ends the setup with a fatal failure, and the test body is then not run.
  void SetUp() override {
    QRNIdleFormEditor::Install();
    FixtureBuilder b(false);
    m_data.WriteFile("Idles.qdp", Plugin(b));
    m_data.Select({}, "Idles.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
  }
  // Also reached when an assertion ends a test early. A test that closed its dialog itself leaves
  // nothing to destroy here.
  void TearDown() override {
    if (HWND open = Dialog::GetOpenDialog()) DestroyWindow(open);
  }
  // Keeps the tree handle that Select and Item work on, so it has to run before them, and again
  // after a dialog was closed and a new one is wanted.
  HWND Open(QRNIdleForm* idle) {
    HWND window = Dialog::Open(idle);
    m_tree = GetDlgItem(window, Dialog::kTree);
    return window;
  }
  // Moves the caret by message, which makes the tree notify the dialog of the new selection. Data
  // without an item would clear the selection.
  void Select(QRNForm* data) {
    SendMessageA(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(TreeViewFindItemByData(m_tree, data)));
  }
  // Searches afresh on each call, so the tests need not keep an idle's handle across a move or a
  // drop.
  HTREEITEM Item(void* data) const { return TreeViewFindItemByData(m_tree, data); }

  // Declared first, so it exists before the data is loaded and outlives the data folder.
  ReportCapture m_capture;
  DataFolderScope m_data;
  MessageBoxRecorder m_boxes;
  HWND m_tree = nullptr;
};

}  // namespace

TEST_F(IdleAnimationsDialogTest, OpensWithTheIdleSelectedAndNamesItsItems) {
  HWND window = Open(Idle(0x912));
  ASSERT_NE(window, nullptr);
  char title[64] = "";
  GetWindowTextA(window, title, sizeof title);
  EXPECT_STREQ(title, "Idle Animations");
  EXPECT_EQ(Tree::GetItemIdle(m_tree, Tree::GetSelectedItem(m_tree)), Idle(0x912));
  // The idles of the active file count as changed.
  EXPECT_EQ(ItemText(m_tree, Item(Idle(0x912))), "Second *");
  HTREEITEM action = Tree::GetParentItem(m_tree, Item(Idle(0x910)));
  EXPECT_EQ(Tree::GetItemKind(m_tree, action), Tree::ItemKind::kAction);
  EXPECT_EQ(ItemText(m_tree, action), "ActionIdle");
  // Loose idles hang under an item of their own, which in turn stands below the graph's top item.
  HTREEITEM loose = Tree::GetParentItem(m_tree, Item(Idle(0x940)));
  EXPECT_EQ(ItemText(m_tree, loose), "LOOSE");
  EXPECT_EQ(ItemText(m_tree, Tree::GetRootItem(m_tree, loose)), kGraph);
  // A second open brings the same dialog forward with the other idle selected.
  EXPECT_EQ(Dialog::Open(Idle(0x913)), window);
  EXPECT_EQ(Tree::GetItemIdle(m_tree, Tree::GetSelectedItem(m_tree)), Idle(0x913));
}

TEST_F(IdleAnimationsDialogTest, MovesSiblingsButNotPastTheEnds) {
  HWND window = Open(Idle(0x911));
  Dialog::MoveSelected(window, true);  // the first child does not move up
  EXPECT_EQ(Children(Idle(0x910)), (std::vector<std::string>{"First", "Second", "Third"}));
  Select(Idle(0x913));
  Dialog::MoveSelected(window, false);  // nor the last down
  EXPECT_EQ(Children(Idle(0x910)), (std::vector<std::string>{"First", "Second", "Third"}));
  // From First, Second, Third the move gives First, Third, Second. Two links change with it:
  // Third's previous goes from Second to First, and Second's from First to Third.
  Dialog::MoveSelected(window, true);
  EXPECT_EQ(Children(Idle(0x910)), (std::vector<std::string>{"First", "Third", "Second"}));
  EXPECT_EQ(Idle(0x913)->GetPrevious(), Idle(0x911));
  EXPECT_EQ(Idle(0x912)->GetPrevious(), Idle(0x913));
  EXPECT_EQ(Tree::GetItemIdle(m_tree, Tree::GetSelectedItem(m_tree)), Idle(0x913));
  // The items follow: Third's item now stands between First's and Second's.
  HTREEITEM next = reinterpret_cast<HTREEITEM>(
      SendMessageA(m_tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(Item(Idle(0x913)))));
  EXPECT_EQ(next, Item(Idle(0x912)));
}

TEST_F(IdleAnimationsDialogTest, DeleteMarksTheSubtreeAndPastesMakeIndependentCopies) {
  HWND window = Open(Idle(0x913));
  SendMessageA(window, WM_COMMAND, Dialog::kCopyCommand, 0);
  Select(Idle(0x911));
  SendMessageA(window, WM_COMMAND, Dialog::kPasteCommand, 0);
  // Selecting First again makes it the target of the second paste, wherever the first paste left
  // the selection.
  Select(Idle(0x911));
  SendMessageA(window, WM_COMMAND, Dialog::kPasteCommand, 0);
  QRNIdleForm* first = Idle(0x911);
  // Fatal, because the lines below index both children.
  ASSERT_EQ(first->GetChildCount(), 2u);
  // Each paste makes a form of its own: the copies differ from each other and from the copied
  // Third, and the second is linked behind the first.
  EXPECT_NE(first->GetChild(0), first->GetChild(1));
  EXPECT_NE(first->GetChild(0), Idle(0x913));
  EXPECT_EQ(first->GetChild(1)->GetPrevious(), first->GetChild(0));
  // The pointer is still used after the delete, which works because deleting marks the form and
  // does not free it.
  QRNIdleForm* pasted = first->GetChild(0);
  // Deleting First marks it and both copies deleted; the items stay, shown with " D".
  Select(first);
  SendMessageA(window, WM_COMMAND, Dialog::kDeleteCommand, 0);
  EXPECT_TRUE(first->IsDeleted());
  EXPECT_TRUE(pasted->IsDeleted());
  EXPECT_TRUE(first->GetChild(1)->IsDeleted());
  ASSERT_NE(Item(pasted), nullptr);
  // Only the last two characters are compared, so the rest of the item's text does not matter
  // here.
  const std::string text = ItemText(m_tree, Item(first));
  EXPECT_EQ(text.substr(text.size() - 2), " D") << text;
  // The mark goes down to the children but not across to a sibling.
  EXPECT_FALSE(Idle(0x912)->IsDeleted());
}

// Neither RootIdle, whose parent is an action, nor Loose has a parent idle, so each attempt adds
// one report. The count is still 2 at the end, which shows that duplicating Second added none.
TEST_F(IdleAnimationsDialogTest, DuplicatesOnlyIdlesUnderAParent) {
  HWND window = Open(Idle(0x910));
  SendMessageA(window, WM_COMMAND, Dialog::kDuplicateCommand, 0);  // an action root
  Select(Idle(0x940));
  SendMessageA(window, WM_COMMAND, Dialog::kDuplicateCommand, 0);  // a loose idle
  EXPECT_EQ(m_capture.Count("Failed to duplicate selected item."), 2);
  Select(Idle(0x912));
  SendMessageA(window, WM_COMMAND, Dialog::kDuplicateCommand, 0);
  // The copy goes in before its original under a suffixed name, takes the selection and becomes
  // Second's previous.
  EXPECT_EQ(Children(Idle(0x910)), (std::vector<std::string>{"First", "SecondCOPY0000", "Second", "Third"}));
  QRNIdleForm* copy = Idle(0x910)->GetChild(1);
  EXPECT_EQ(Tree::GetItemIdle(m_tree, Tree::GetSelectedItem(m_tree)), copy);
  EXPECT_EQ(Idle(0x912)->GetPrevious(), copy);
  EXPECT_EQ(m_capture.Count("Failed to duplicate selected item."), 2);
}

// The steps build on each other. The refused drops must leave the tree as it was, because the
// later ones still expect Third under RootIdle and OtherRoot under its action.
TEST_F(IdleAnimationsDialogTest, RefusesDropsInsideItselfAndMakesAnActionRootOnAnActionItem) {
  Open(Idle(0x910));
  // Onto its own child.
  Dialog::DropIdle(m_tree, Item(Idle(0x910)), Item(Idle(0x912)), 2);
  EXPECT_TRUE(m_boxes.Shown("Cannot drag an idle inside itself."));
  EXPECT_EQ(m_boxes.m_boxes.back().caption, "Invalid Operation");
  // An idle with children cannot go to the loose idles.
  Dialog::DropIdle(m_tree, Item(Idle(0x910)), Item(Idle(0x940)), 2);
  EXPECT_TRUE(m_boxes.Shown("Cannot drag an idle with children to the LOOSE idles."));
  EXPECT_EQ(Children(Idle(0x910)), (std::vector<std::string>{"First", "Second", "Third"}));
  // Nor to another behaviour graph's tree.
  Dialog::DropIdle(m_tree, Item(Idle(0x913)), Item(Idle(0x950)), 0);
  EXPECT_TRUE(m_boxes.Shown("Cannot drag an idle to another root."));
  // The parent and the loose flag are checked as well as the box, since a refusal must come before
  // any change to the idle.
  EXPECT_EQ(Idle(0x913)->GetParent(), Idle(0x910));
  EXPECT_FALSE(Idle(0x913)->IsLoose());
  // OtherRoot leaves its action for the loose idles; Third then becomes that action's root.
  IdleTreeManager* manager = IdleTreeManager::GetSingleton();
  IdleTreeManager::IDLE_ANIM_ROOT* root = manager->FindRoot(kGraph);
  // Taken while OtherRoot still stands under the action. After the next drop the action can no
  // longer be reached from that idle.
  HTREEITEM otherAction = Tree::GetParentItem(m_tree, Item(Idle(0x930)));
  Dialog::DropIdle(m_tree, Item(Idle(0x930)), Item(Idle(0x940)), 0);
  EXPECT_TRUE(Idle(0x930)->IsLoose());
  EXPECT_FALSE(manager->IsActionRoot(Idle(0x930), root));
  Dialog::DropIdle(m_tree, Item(Idle(0x913)), otherAction, 2);
  EXPECT_TRUE(manager->IsActionRoot(Idle(0x913), root));
  // The manager keeps the tie between an action and its root idle; GetParent gives null for such
  // an idle, as it does for Third below.
  EXPECT_EQ(manager->FindActionForRoot(Idle(0x913), root), QRNForm::LookupByID(kOtherAction));
  EXPECT_EQ(Idle(0x913)->GetParent(), nullptr);
  EXPECT_EQ(Children(Idle(0x910)), (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(Tree::GetParentItem(m_tree, Item(Idle(0x913))), otherAction);
}

// The first path is known because the loaded idles use it. Each refusal returns null and shows
// exactly one box, and the size is asserted before the boxes are indexed.
TEST_F(IdleAnimationsDialogTest, AddRootRefusesAKnownRootAndAMissingFile) {
  HWND window = Open(nullptr);
  EXPECT_EQ(Tree::AddRoot(window, kGraph), nullptr);
  EXPECT_EQ(Tree::AddRoot(window, "Actors\\Nowhere\\Missing.hkx"), nullptr);
  ASSERT_EQ(m_boxes.m_boxes.size(), 2u);
  EXPECT_EQ(m_boxes.m_boxes[0].text, "Idle root already exists.");
  EXPECT_EQ(m_boxes.m_boxes[1].text, "Invalid behavior graph file.");
  EXPECT_EQ(m_boxes.m_boxes[1].caption, "Add Root Failure");
}

// The two halves use different idles, so the 77 saved into Third cannot disturb the check that
// Second still has the 5 from the plugin after 88 was typed and cancelled.
TEST_F(IdleAnimationsDialogTest, CloseSavesThePaneAndCancelDropsIt) {
  HWND window = Open(Idle(0x913));
  SetDlgItemTextA(window, QRNIdleFormEditor::kReplayDelayEdit, "77");
  SendMessageA(window, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(Dialog::GetOpenDialog(), nullptr);
  EXPECT_EQ(Idle(0x913)->GetReplayDelay(), 77);
  EXPECT_TRUE(Idle(0x913)->IsAltered());
  window = Open(Idle(0x912));
  SetDlgItemTextA(window, QRNIdleFormEditor::kReplayDelayEdit, "88");
  SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(Dialog::GetOpenDialog(), nullptr);
  EXPECT_EQ(Idle(0x912)->GetReplayDelay(), 5);
}

// An idle that another user holds puts the holder in the title and disables
// the close button; an idle free to edit gives them back.
TEST_F(IdleAnimationsDialogTest, AnIdleCheckedOutByAnotherUserNamesThemInTheTitleAndDisablesClose) {
  FakeVersionControl versionControl;  // the current user is Ada (3); Bryn is user 5
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  // Switches the setting off again even when the assertion below leaves the test early. Being
  // declared after the fake, it is destroyed first, so version control is off before the fake goes
  // away.
  struct VersionControlOff {
    ~VersionControlOff() { QRNLoadSettings::bUseVersionControl.SetBool(false); }
  } off;
  // The top byte holds the user number, here 5 for Bryn. The stamp is set before opening, since
  // the title is checked right after the dialog opens with Third selected.
  Idle(0x913)->SetStamp(0x05000000);
  HWND window = Open(Idle(0x913));
  ASSERT_NE(window, nullptr);
  char title[128] = "";
  GetWindowTextA(window, title, sizeof title);
  EXPECT_STREQ(title, "(00000913) 'Third' checked out by Bryn.");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, IDOK)));
  // Second carries no such stamp, so selecting it is enough to restore both the title and the
  // button, without reopening.
  Select(Idle(0x912));
  GetWindowTextA(window, title, sizeof title);
  EXPECT_STREQ(title, "Idle Animations");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, IDOK)));
}
