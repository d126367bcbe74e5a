// The story manager window over a small tree: its rows and labels, OK after
// visiting every item changing nothing, the context menu of each kind of
// item, a quest's reset time, drags inside the tree and quests dropped from
// elsewhere, the search, and a branch deleted with its subtree.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/QRNForms/EditorDialogs.h"
#include "Mondrel/QRNForms/Quests/StoryManagerWindow.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "ModalDialogScript.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTStoryManagerBranchNode.h"
#include "QRNShared/QRNForms/Quests/VLTStoryManagerEventNode.h"
#include "QRNShared/QRNForms/Quests/VLTStoryManagerQuestNode.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QuillenStory/VLTStoryManager.h"
#include "QRNShared/RecordsTestSupport.h"

#include "Platform/Win32/Win32.h"

namespace {

using Window = StoryManagerWindow;
using Ids = std::vector<uint32_t>;

// Wraps one 32-bit value as a sub-record. The fields of the test tree used here are all of this
// shape.
std::string Word(const char (&code)[5], uint32_t value) { return Bytes().Chunk(code, Bytes().U32(value).Get()).Get(); }
// Places a node in the tree: PNAM names its parent and SNAM the sibling just before it. A first
// child passes 0 and gets no SNAM. Last is Link(0x992, 0x994): a child of Beta, right after Leaf.
std::string Link(uint32_t parent, uint32_t sibling) {
  return Word("PNAM", parent) + (sibling != 0 ? Word("SNAM", sibling) : std::string());
}

// An event node (SCPT) holding Alpha (random: a quest node with ScriptQuest
// at 24 hours, then Tail) and Beta (Leaf, Last); three quests of the
// script event, the kill event and none.
std::vector<TestRecord> Records() {
  // The children's order comes from the SNAM links. DNAM 1 is what makes Alpha a random node,
  // while Beta has no DNAM and shows as stacked. The quests' ENAM codes decide which of them the
  // quest node accepts, as its event node is of type SCPT.
  return {
      {"QUST", 0x9A0, "ScriptQuest", 0, Word("ENAM", MakeChunkID("SCPT"))},
      {"QUST", 0x9A1, "KillQuest", 0, Word("ENAM", MakeChunkID("KILL"))},
      {"QUST", 0x9A2, "FreeQuest", 0, ""},
      {"SMEN", 0x990, "", 0, Link(0x5B, 0) + Word("ENAM", MakeChunkID("SCPT"))},
      {"SMBN", 0x991, "Alpha", 0, Link(0x990, 0) + Word("DNAM", 1)},
      {"SMBN", 0x992, "Beta", 0, Link(0x990, 0x991)},
      {"SMQN", 0x993, "Quests", 0,
       Link(0x991, 0) + Word("QNAM", 1) + Word("NNAM", 0x9A0) + Word("FNAM", 1)},
      {"SMBN", 0x996, "Tail", 0, Link(0x991, 0x993)},
      {"SMBN", 0x994, "Leaf", 0, Link(0x992, 0)},
      {"SMBN", 0x995, "Last", 0, Link(0x992, 0x994)},
  };
}

QRNForm* Form(uint32_t id) { return QRNForm::LookupByID(id); }
// Gives null for a form that is not a branch node, as well as for an ID that is not found.
VLTStoryManagerBranchNode* Branch(uint32_t id) { return dynamic_cast<VLTStoryManagerBranchNode*>(Form(id)); }

std::string ItemText(HWND tree, HTREEITEM item) {
  // Starts empty, so a query that fails without touching the buffer reads as an empty label.
  // Labels are cut at 259 characters.
  char text[260] = "";
  TVITEMA data{};
  data.mask = TVIF_TEXT;
  data.hItem = item;
  data.pszText = text;
  data.cchTextMax = sizeof text;
  SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
  return text;
}

// The image index is how the window tells the kinds of item apart and marks search hits. A failed
// query leaves the 0 from the initialiser.
int ItemImage(HWND tree, HTREEITEM item) {
  TVITEMA data{};
  data.mask = TVIF_IMAGE;
  data.hItem = item;
  SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
  return data.iImage;
}

// The tree ignores the item for TVGN_ROOT and TVGN_CARET, which is why callers pass null with
// those codes.
HTREEITEM Next(HWND tree, HTREEITEM item, UINT code) {
  return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}

// Every row, depth first, indented two spaces a level.
void Rows(HWND tree, HTREEITEM item, int depth, std::vector<std::string>& rows) {
  // Walks the siblings in a loop and goes down into the children by recursion, so a parent's row
  // comes before its subtree. A null item adds nothing, which ends the recursion at the leaves. An
  // item at depth 2 is indented four spaces.
  for (; item != nullptr; item = Next(tree, item, TVGN_NEXT)) {
    rows.push_back(std::string(size_t(depth) * 2, ' ') + ItemText(tree, item));
    Rows(tree, Next(tree, item, TVGN_CHILD), depth + 1, rows);
  }
}

// What the popup hook saw: how often a menu was put up, and the IDs of the latest one. A count of
// 0 means that no menu was offered.
struct MenuRecord {
  int tracked = 0;
  Ids ids;
};

// Takes the place of showing the menu, which would otherwise wait for a user. A separator is
// recorded as ID 0, so the expected lists contain zeros. Returning 0 chooses nothing; a test sends
// the command itself afterwards.
UINT RecordMenu(HMENU menu, int, int, HWND, void* context) {
  auto* record = static_cast<MenuRecord*>(context);
  ++record->tracked;
  record->ids.clear();
  for (int i = 0; i < GetMenuItemCount(menu); ++i) record->ids.push_back(GetMenuItemID(menu, i));
  return 0;
}

// Version control with the current user in slot 5.
class UserFive : public QRNVersionControlServices {
 public:
  // The one answer the colour test depends on. The other overrides return neutral values so that
  // the class can be instantiated.
  uint8_t GetCurrentUser() const override { return 5; }
  const char* GetUserName(uint32_t) const override { return nullptr; }
  uint32_t GetDateStamp() const override { return 0; }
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

// Loads the small tree from a plugin file and opens its event node's window for each test. The
// helpers drive that window with the messages a user's actions would cause, so the tests go
// through its real handlers.
class StoryManagerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before a window is opened, because it sets up the editor's dialogs and their hooks
    // into the game data.
    RegisterEditorDialogs();
    // RightClick moves the real mouse pointer, so its position is kept here and put back in
    // TearDown.
    GetCursorPos(&m_cursor);
    m_data.WriteFile("Story.qdp", BuildDataFile(false, {}, Records()));
    m_data.Select({"Story.qdp"});
    ASSERT_TRUE(m_data->LoadFiles(false));
    m_event = dynamic_cast<VLTStoryManagerEventNode*>(Form(0x990));
    ASSERT_NE(m_event, nullptr);
    QRNDialog::OpenFormDialog(m_event, nullptr, false, 1);
    // The window is found again through the event node it was opened for. If this fails, the test
    // body is skipped but TearDown still runs.
    m_window = QRNDialog::FindFormDialog(m_event);
    ASSERT_NE(m_window, nullptr);
    m_tree = GetDlgItem(m_window, Window::kTree);
    // RightClick needs an item's rectangle, and a tree view gives none for an item under a
    // collapsed parent.
    Click(Window::kExpandAllButton);
  }
  void TearDown() override {
    // Runs before m_data is destroyed, so the windows are closed while the forms they show still
    // exist. The clipboard belongs to a singleton that outlives the test; a node left on it would
    // add a Paste command to the menus of the next test.
    Win32SetPopupMenuHook(nullptr, nullptr);
    QRNDialog::CloseAllFormDialogs();
    VLTStoryManager::GetSingleton().ClearClipboard();
    SetCursorPos(m_cursor.x, m_cursor.y);
  }

  // Items carry their form's pointer as data, so they are found by form and not by label. Gives
  // null when the tree has no item for the form, which the tests use to check removal.
  HTREEITEM Item(uint32_t id) { return TreeViewFindItemByData(m_tree, Form(id)); }
  HTREEITEM RootItem() { return Next(m_tree, nullptr, TVGN_ROOT); }
  // Changing the selection also makes the window store the panel of the item being left. Many
  // tests select another item just to commit an edit.
  void Select(HTREEITEM item) { SendMessageA(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)); }
  void Command(uint32_t id) { SendMessageA(m_window, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
  // BN_CLICKED is 0, so this sends the same message as Command. The two names tell a button press
  // from a menu choice.
  void Click(int id) { SendMessageA(m_window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  std::vector<std::string> AllRows() {
    std::vector<std::string> rows;
    Rows(m_tree, RootItem(), 0, rows);
    return rows;
  }
  // A right click at the item (null: below every row); the menu offered.
  MenuRecord RightClick(HTREEITEM item) {
    // Besides returning the menu, the click makes the item the target of the commands sent next,
    // so tests call this before Command even when they ignore the result.
    RECT rect{0, 0, 0, 0};
    if (item != nullptr) {
      *reinterpret_cast<HTREEITEM*>(&rect) = item;
      // The message reads the item handle from the start of the rectangle it then fills in. TRUE
      // asks for the label's rectangle alone, so its centre lies on the text.
      SendMessageA(m_tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect));
    } else {
      GetClientRect(m_tree, &rect);
      // A strip two pixels high at the bottom of the tree. It is below the rows as long as the
      // tree is tall enough for all of them.
      rect.top = rect.bottom - 2;
    }
    POINT point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ClientToScreen(m_tree, &point);
    // The notification carries no position, so the pointer must already be on the spot when it is
    // sent.
    SetCursorPos(point.x, point.y);
    MenuRecord record;
    // The hook holds the address of a local, so it is removed again before this function returns.
    Win32SetPopupMenuHook(&RecordMenu, &record);
    NMHDR header{};
    header.hwndFrom = m_tree;
    header.idFrom = UINT_PTR(Window::kTree);
    header.code = NM_RCLICK;
    SendMessageA(m_window, WM_NOTIFY, WPARAM(Window::kTree), reinterpret_cast<LPARAM>(&header));
    Win32SetPopupMenuHook(nullptr, nullptr);
    return record;
  }

  DataFolderScope m_data;
  POINT m_cursor{};
  VLTStoryManagerEventNode* m_event = nullptr;
  HWND m_window = nullptr;
  HWND m_tree = nullptr;
};

}  // namespace

TEST_F(StoryManagerWindowTest, TheTreeShowsTheSubtreeAndOKAfterVisitingEveryItemChangesNothing) {
  const std::vector<std::string> expected = {
      "Stacked Event Node: Script Event", "  Random Branch Node: Alpha",  "    Stacked Quest Node: Quests",
      "      Quest: ScriptQuest",           "    Stacked Branch Node: Tail", "  Stacked Branch Node: Beta",
      "    Stacked Branch Node: Leaf",      "    Stacked Branch Node: Last"};
  EXPECT_EQ(AllRows(), expected);
  EXPECT_EQ(ItemImage(m_tree, RootItem()), Window::kImageEventNode);
  EXPECT_EQ(ItemImage(m_tree, Item(0x991)), Window::kImageBranchNode);
  EXPECT_EQ(ItemImage(m_tree, Item(0x993)), Window::kImageQuestNode);
  EXPECT_EQ(ItemImage(m_tree, Item(0x9A0)), Window::kImageQuest);
  // The combo box shows the node's event and cannot change it.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_window, Window::kEventCombo)));

  // Both the saved bytes and the altered flag are compared, since a panel could write back an
  // equal value and still mark its form. The two ID lists must keep the same order, because the
  // snapshots are matched by index.
  std::vector<std::string> before;
  for (uint32_t id : {0x990u, 0x991u, 0x992u, 0x993u, 0x994u, 0x995u, 0x996u, 0x9A0u}) {
    before.push_back(world_record_test::SavedSubRecords(*Form(id)));
  }
  // Each step loads one item's panel and stores the previous one; the return to the root stores
  // the last item's.
  for (uint32_t id : {0x991u, 0x993u, 0x9A0u, 0x996u, 0x992u, 0x994u, 0x995u}) Select(Item(id));
  Select(RootItem());
  SendMessageA(m_window, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_EQ(QRNDialog::FindFormDialog(m_event), nullptr);
  size_t index = 0;
  for (uint32_t id : {0x990u, 0x991u, 0x992u, 0x993u, 0x994u, 0x995u, 0x996u, 0x9A0u}) {
    EXPECT_EQ(world_record_test::SavedSubRecords(*Form(id)), before[index++]) << std::hex << id;
    EXPECT_FALSE(Form(id)->IsAltered()) << std::hex << id;
  }
}

TEST_F(StoryManagerWindowTest, EachKindOfItemOffersItsCommandsThenTheFormListItems) {
  const uint32_t useInfo = 40237;
  struct Case {
    const char* name;
    uint32_t id;  // 0: the event node
    Ids ids;
  };
  const Case cases[] = {
      {"a quest", 0x9A0, {Window::kEditQuest, Window::kCopy, Window::kCut, Window::kRemoveQuest, 0, useInfo}},
      {"the event node", 0, {Window::kNewBranchNode, Window::kNewQuestNode, Window::kDeleteNode, 0, useInfo}},
      {"a branch node", 0x992,
       {Window::kNewBranchNode, Window::kNewQuestNode, Window::kCopy, Window::kCut, Window::kDeleteNode, 0, useInfo}},
      {"a quest node", 0x993, {Window::kAddQuests, Window::kCopy, Window::kCut, Window::kDeleteNode, 0, useInfo}},
  };
  for (const Case& c : cases) {
    // The event node is reached through the root item, so its case uses ID 0.
    const MenuRecord menu = RightClick(c.id != 0 ? Item(c.id) : RootItem());
    EXPECT_EQ(menu.tracked, 1) << c.name;
    EXPECT_EQ(menu.ids, c.ids) << c.name;
  }
  // A copied quest is pasted onto quest nodes only; a copied node onto branch and event nodes only.
  RightClick(Item(0x9A0));
  // Paste goes in just before the separator. On a quest node that is index 4, after Add Quests,
  // Copy, Cut and Delete. On a branch node index 5 is still the separator, so nothing was added.
  Command(Window::kCopy);
  EXPECT_EQ(RightClick(Item(0x993)).ids.back(), useInfo);
  EXPECT_EQ(RightClick(Item(0x993)).ids[4], Window::kPaste);
  EXPECT_EQ(RightClick(Item(0x992)).ids[5], 0u);
  RightClick(Item(0x994));
  // Copying the leaf replaces the copied quest. The event node has no Copy or Cut, so its Paste is
  // at index 3, and the quest node's index 4 is the separator again.
  Command(Window::kCopy);
  EXPECT_EQ(RightClick(RootItem()).ids[3], Window::kPaste);
  EXPECT_EQ(RightClick(Item(0x993)).ids[4], 0u);
  // Below every row: no story manager command, no menu.
  EXPECT_EQ(RightClick(nullptr).tracked, 0);
}

TEST_F(StoryManagerWindowTest, AQuestsResetTimeIsStoredOnlyWhenChanged) {
  auto* node = dynamic_cast<VLTStoryManagerQuestNode*>(Form(0x993));
  auto* quest = dynamic_cast<QRNQuest*>(Form(0x9A0));
  // The edit shows days while the node stores hours: 24 / 24 is shown as 1.0000. Leaving the quest
  // without an edit must not mark the node as altered.
  Select(Item(0x9A0));
  char text[32] = "";
  GetDlgItemTextA(m_window, Window::kResetEdit, text, sizeof text);
  EXPECT_STREQ(text, "1.0000");
  Select(Item(0x993));
  EXPECT_FALSE(node->IsAltered());
  EXPECT_EQ(node->GetQuestResetHours(quest), 24.0f);
  Select(Item(0x9A0));
  // Nothing is stored while the text is being set. Selecting the quest node commits it as 0.5 * 24
  // = 12 hours, and the mark appears on the node that holds the quest.
  SetDlgItemTextA(m_window, Window::kResetEdit, "0.5000");
  Select(Item(0x993));
  EXPECT_EQ(node->GetQuestResetHours(quest), 12.0f);
  EXPECT_TRUE(node->IsAltered());
  EXPECT_EQ(ItemText(m_tree, Item(0x993)), "Stacked Quest Node: Quests *");
}

TEST_F(StoryManagerWindowTest, DragsRelinkTheNodesTheyPassAndRefuseWhatWouldLeaveTheTree) {
  VLTStoryManagerBranchNode* alpha = Branch(0x991);
  VLTStoryManagerBranchNode* beta = Branch(0x992);
  auto* tail = dynamic_cast<VLTStoryManagerNodeBase*>(Form(0x996));
  auto* last = dynamic_cast<VLTStoryManagerNodeBase*>(Form(0x995));
  // Alpha's last child just before Beta's last child: that one now follows Tail and is checked out.
  Window::DropItem(m_tree, Item(0x996), Item(0x995), 0, nullptr);
  // Beta's children go from Leaf, Last to Leaf, Tail, Last. Last now names Tail as its previous
  // sibling instead of Leaf, so its own record changes although it was not dragged.
  EXPECT_EQ(tail->GetParent(), beta);
  EXPECT_EQ(beta->IndexOfChild(tail), 1);
  EXPECT_EQ(last->GetPreviousSibling(), tail);
  EXPECT_TRUE(last->IsAltered());
  EXPECT_EQ(alpha->IndexOfChild(tail), -1);
  EXPECT_EQ(ItemText(m_tree, Next(m_tree, Item(0x994), TVGN_NEXT)), "Stacked Branch Node: Tail *");
  // Beta onto a node of its own subtree, and Alpha onto a quest: nothing moves.
  Window::DropItem(m_tree, Item(0x992), Item(0x994), 2, nullptr);
  Window::DropItem(m_tree, Item(0x991), Item(0x9A0), 2, nullptr);
  // Moving Beta under Leaf would cut the pair off from the root, and a quest cannot hold nodes, so
  // both parents stay as they were.
  EXPECT_EQ(beta->GetParent(), m_event);
  EXPECT_EQ(alpha->GetParent(), m_event);
  // A cut node pasted into its own subtree stays where it was.
  RightClick(Item(0x992));
  // Cutting leaves the node linked until a paste moves it, so a refused paste loses nothing.
  Command(Window::kCut);
  RightClick(Item(0x994));
  Command(Window::kPaste);
  EXPECT_EQ(beta->GetParent(), m_event);
  EXPECT_NE(Item(0x992), nullptr);

  // Quests dropped from the Object Window: one of another event is refused.
  auto* node = dynamic_cast<VLTStoryManagerQuestNode*>(Form(0x993));
  QXTArray<QRNForm*> dropped;
  // KillQuest belongs to another event and is left out; FreeQuest has no event and is accepted.
  // The refusal does not stop the quests after it, so the count goes from 1 to 2.
  dropped.Add(Form(0x9A1));
  dropped.Add(Form(0x9A2));
  Window::DropQuests(m_window, node, dropped);
  ASSERT_EQ(node->GetQuestCount(), 2u);
  EXPECT_EQ(node->GetQuest(1), Form(0x9A2));
  EXPECT_EQ(TreeViewFindItemByData(m_tree, Form(0x9A1)), nullptr);
  EXPECT_NE(TreeViewFindItemByData(m_tree, Form(0x9A2)), nullptr);
  // The picker hides KillQuest for its event. ScriptQuest has the right event but is already in
  // the node.
  EXPECT_FALSE(Window::QuestPickerFilter(Form(0x9A1), node));
  EXPECT_FALSE(Window::QuestPickerFilter(Form(0x9A0), node));
}

TEST_F(StoryManagerWindowTest, FindNextIgnoresCaseMovesOnAndStartsAgainOnNewText) {
  auto selected = [this] { return TreeViewGetItemData(m_tree, Next(m_tree, nullptr, TVGN_CARET)); };
  struct Step {
    const char* text;
    uint32_t found;
  };
  // The search matches names and not whole labels, or "Stacked" would make "ta" hit the root. From
  // the top it finds Tail, then Beta, and stays on Beta when nothing follows. Setting the same
  // text again does not restart the search, but a different text does: ALPHA goes back up to
  // Alpha, and "ta" after it begins with Tail again.
  for (const Step& step : {Step{"ta", 0x996}, Step{"ta", 0x992}, Step{"ta", 0x992}, Step{"ALPHA", 0x991},
                           Step{"ta", 0x996}}) {
    SetDlgItemTextA(m_window, Window::kSearchEdit, step.text);
    Click(Window::kFindNextButton);
    EXPECT_EQ(selected(), Form(step.found)) << step.text;
  }
  // Find All marks its hits by changing their image; the other items keep the image of their kind.
  SetDlgItemTextA(m_window, Window::kSearchEdit, "ta");
  Click(Window::kFindAllButton);
  for (uint32_t id : {0x996u, 0x992u}) EXPECT_EQ(ItemImage(m_tree, Item(id)), Window::kImageSearchHit) << id;
  EXPECT_EQ(ItemImage(m_tree, Item(0x991)), Window::kImageBranchNode);
  EXPECT_EQ(ItemImage(m_tree, Item(0x9A0)), Window::kImageQuest);
}

TEST_F(StoryManagerWindowTest, DeletingABranchDeletesItsSubtreeAndRemovesItsItem) {
  // Makes Beta the target of the delete command below.
  RightClick(Item(0x992));
  {
    // The deletion of a used node asks first (once for each node that has users).
    const ModalDialogScript::Step ok = [](HWND dialog) {
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    // The answers must be in place before the command, which does not return while a confirmation
    // is open. The block ends the script's life before the checks.
    ModalDialogScript script({ok, ok, ok, ok});
    Command(Window::kDeleteNode);
  }
  // Deleted forms can still be looked up by ID; they carry a flag instead of disappearing. The
  // tree item and the parent's link are what go away.
  for (uint32_t id : {0x992u, 0x994u, 0x995u}) EXPECT_TRUE(Form(id)->IsDeleted()) << std::hex << id;
  EXPECT_EQ(Item(0x992), nullptr);
  EXPECT_EQ(m_event->IndexOfChild(Branch(0x992)), -1);
  EXPECT_FALSE(Form(0x991)->IsDeleted());
}

TEST_F(StoryManagerWindowTest, TheQuestNodePanelShowsItsFlagsAndItsEditedCountGoesBackIntoTheNode) {
  auto* node = dynamic_cast<VLTStoryManagerQuestNode*>(Form(0x993));
  Select(Item(0x993));
  char text[64] = "";
  GetDlgItemTextA(m_window, VLTStoryManagerNodeBase::kDoAllBeforeRepeatingCheck, text, sizeof text);
  EXPECT_STREQ(text, "Do all before repeating");
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(m_window, VLTStoryManagerNodeBase::kSharesEventCheck)));
  // The reset time belongs to a quest within the node, so its edit is hidden while the node itself
  // is selected.
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(m_window, Window::kResetEdit)));
  EXPECT_EQ(IsDlgButtonChecked(m_window, VLTStoryManagerNodeBase::kStackedRadio), UINT(BST_CHECKED));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_window, VLTStoryManagerNodeBase::kMaxConcurrentEdit)));
  // CheckDlgButton changes the box without notifying the window, so the click is sent separately
  // to let the handler enable the edit.
  CheckDlgButton(m_window, VLTStoryManagerNodeBase::kMaxConcurrentCheck, BST_CHECKED);
  Click(VLTStoryManagerNodeBase::kMaxConcurrentCheck);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(m_window, VLTStoryManagerNodeBase::kMaxConcurrentEdit)));
  SetDlgItemTextA(m_window, VLTStoryManagerNodeBase::kMaxConcurrentEdit, "3");
  // No click is needed here, because the state of this box is read when the panel is stored.
  CheckDlgButton(m_window, VLTStoryManagerNodeBase::kSharesEventCheck, BST_CHECKED);
  // Leaving the node stores its panel. The flags must equal the one that was ticked, so no other
  // flag may be set along with it.
  Select(Item(0x991));
  EXPECT_EQ(node->GetMaxConcurrentQuests(), 3u);
  EXPECT_EQ(node->GetNodeFlags(), VLTStoryManagerNodeBase::kFlagSharesEvent);
  EXPECT_TRUE(node->IsAltered());
  // A branch node shows neither the counts nor the quest-node flags.
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(m_window, VLTStoryManagerNodeBase::kMaxConcurrentCheck)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(m_window, VLTStoryManagerNodeBase::kDoAllBeforeRepeatingCheck)));
  EXPECT_EQ(IsDlgButtonChecked(m_window, VLTStoryManagerNodeBase::kRandomRadio), UINT(BST_CHECKED));
}

TEST_F(StoryManagerWindowTest, ABranchOrQuestNodeOpensItsEventNodesWindowWithItSelected) {
  // Takes the window as a parameter because m_window and m_tree are no longer valid once the
  // dialogs are closed below.
  auto selected = [](HWND window) {
    HWND tree = GetDlgItem(window, Window::kTree);
    return TreeViewGetItemData(tree, Next(tree, nullptr, TVGN_CARET));
  };
  // The open window selects the node.
  QRNDialog::OpenFormDialog(Form(0x994), nullptr, false, 1);
  // A branch node gets no window of its own; the request goes to the window of the event node
  // above it.
  EXPECT_EQ(QRNDialog::FindFormDialog(Form(0x994)), nullptr);
  EXPECT_EQ(selected(m_window), Form(0x994));
  // A new window opens on it.
  QRNDialog::CloseAllFormDialogs();
  QRNDialog::OpenFormDialog(Form(0x993), nullptr, false, 1);
  HWND window = QRNDialog::FindFormDialog(m_event);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(selected(window), Form(0x993));
  // A quest is not a node of the tree, so no event node is found for it.
  EXPECT_EQ(Window::FindEventNodeAbove(Form(0x9A0)), nullptr);
}

TEST_F(StoryManagerWindowTest, ItemsCheckedOutAreDrawnGreenForTheUserAndRedForAnother) {
  UserFive services;
  QRNVersionControlServices::Install(&services);
  // The top byte of the stamp is the user's slot: 5u << 24 is 0x05000000, the current user, and 7
  // is someone else. The third item has no stamp and must keep the colour 0 it starts with.
  Form(0x991)->SetStamp(5u << 24);
  Form(0x992)->SetStamp(7u << 24);
  struct Case {
    uint32_t id;
    COLORREF colour;
  };
  for (const Case& c : {Case{0x991, RGB(0, 120, 0)}, Case{0x992, RGB(255, 0, 0)}, Case{0x996, 0}}) {
    NMTVCUSTOMDRAW draw{};
    draw.nmcd.hdr.hwndFrom = m_tree;
    draw.nmcd.hdr.idFrom = UINT_PTR(Window::kTree);
    draw.nmcd.hdr.code = NM_CUSTOMDRAW;
    draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    draw.nmcd.dwItemSpec = DWORD_PTR(Item(c.id));
    // The window answers by writing the colour into this structure, so it is filled by hand as the
    // tree would do before painting the item.
    SendMessageA(m_window, WM_NOTIFY, WPARAM(Window::kTree), reinterpret_cast<LPARAM>(&draw));
    EXPECT_EQ(draw.clrText, c.colour) << std::hex << c.id;
  }
  // The installed services are a local object, so they must be taken out before the test returns.
  // The loop uses EXPECT and not ASSERT, so a wrong colour cannot skip this.
  Form(0x991)->SetStamp(0);
  Form(0x992)->SetStamp(0);
  QRNVersionControlServices::Install(nullptr);
}

TEST_F(StoryManagerWindowTest, ACopiedNodePastesAsANewNodeAndACutQuestPastedIntoItsOwnNodeStays) {
  RightClick(Item(0x994));
  Command(Window::kCopy);
  RightClick(RootItem());
  Command(Window::kPaste);
  // The copy goes in as the last child: after Alpha at 0 and Beta at 1 it is at index 2, with Beta
  // as its previous sibling. The original Leaf stays under Beta, which still has two children.
  ASSERT_EQ(m_event->GetChildCount(), 3u);
  VLTStoryManagerNodeBase* duplicate = m_event->GetChild(2);
  EXPECT_NE(duplicate, Form(0x994));
  EXPECT_EQ(duplicate->GetParent(), m_event);
  EXPECT_EQ(duplicate->GetPreviousSibling(), Form(0x992));
  EXPECT_EQ(Branch(0x992)->GetChildCount(), 2u);
  EXPECT_NE(TreeViewFindItemByData(m_tree, duplicate), nullptr);
  auto* node = dynamic_cast<VLTStoryManagerQuestNode*>(Form(0x993));
  RightClick(Item(0x9A0));
  Command(Window::kCut);
  RightClick(Item(0x993));
  Command(Window::kPaste);
  // Pasting a cut quest where it already is must neither drop it nor add it twice, so the count
  // stays at 1 and the item remains.
  EXPECT_EQ(node->GetQuestCount(), 1u);
  EXPECT_NE(Item(0x9A0), nullptr);
}
