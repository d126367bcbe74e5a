// The dialogue panel on the quest window's dialogue tabs, driven by
// messages on a fixture quest: the topic list waits for a branch, priority
// edits (fine differences, fractions, words, large numbers), Ctrl+Right that
// tests every check-out before moving, the starting topic kept, a branch
// delete that stops at a topic held elsewhere, the branch copy written back
// only when changed, column sorts and widths, label edits cut at 64 bytes,
// the topic dialog, and speaker mode's subtype rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Mondrel/DialogClassSupport.h"
#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/QRNForms/Dialogue/DialoguePanel.h"
#include "Mondrel/QRNForms/Dialogue/TopicInfoListColumns.h"
#include "Mondrel/QRNForms/Dialogue/VLTDialogueBranch_Editor.h"
#include "Mondrel/QRNForms/Quests/QRNQuest_Editor.h"
#include "Mondrel/VersionControlUsers.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/FlowchartWindowData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/DialogFramework/QRNObjectGroup.h"
#include "Mondrel/misc/DialogFramework/QRNSubWindow.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Mondrel/Resources/EditorResources.h"
#include "QRNShared/QRNForms/Dialogue/DialogueSubtypeTable.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace {

namespace P = DialoguePanel;
using Editor = QRNQuestEditor;
constexpr uint32_t kQuestID = 0x8C0;
// Stamp for a form that is to count as checked out by another user. It has this effect in the
// tests together with version control, which HoldElsewhere switches on.
constexpr uint32_t kOtherUserStamp = 0x07000000;

std::vector<std::string> g_boxes;
// Takes the place of the real message box, so no test waits for a click. Each box is kept as
// "caption: text" and answered with OK.
int RecordBox(HWND, LPCSTR text, LPCSTR caption, UINT, void*) {
  g_boxes.push_back(std::string(caption) + ": " + text);
  return IDOK;
}

// Sets up one quest with one branch, two topics and five infos under the first topic, then drives
// the real quest window with the messages its controls would send. The forms are created directly
// in the data handler, while the quest is loaded from a small plugin.
class DialoguePanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QRNQuestEditor::Install();
    VLTDialogueBranchEditor::Install();
    // Column widths outlive the windows, so they are reset before and after each test to keep one
    // test's widths out of the next.
    TopicInfoListColumns::ResetColumnWidths();
    P::ResetTopicColumnWidths();
    FixtureBuilder b(false);
    m_data.WriteFile("Quests.qdp", b.File(b.Group(0, CodeOf("QUST"), b.Record("QUST", kQuestID, b.Text("EDID", "Hunt")))));
    m_data.Select({}, "Quests.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
    m_quest = dynamic_cast<QRNQuest*>(QRNForm::LookupByID(kQuestID));
    ASSERT_NE(m_quest, nullptr);
    m_branch = dynamic_cast<VLTDialogueBranch*>(Create(kFormTypeDLBR, "HuntBranch"));
    m_branch->SetCategory(0);
    m_branch->SetQuest(m_quest);
    // HuntStart is made first and ends up as the branch's entry topic, which the deletion test
    // relies on.
    for (const char* name : {"HuntStart", "HuntMore"}) {
      auto* topic = dynamic_cast<QRNTopic*>(Create(kFormTypeDIAL, name));
      topic->SetBranch(m_branch);
      m_quest->AddTopic(topic);
      m_topics.push_back(topic);
    }
    // Each info is added at the end, so m_infos[k] starts in slot k and InfoOrder can name an info
    // by its first slot.
    for (uint32_t i = 0; i < 5; ++i) m_infos.push_back(m_topics[0]->CreateInfoAt(i));
    // Setting up the forms may mark them as altered. Clearing the marks lets a later IsAltered
    // speak only of what the test did.
    for (QRNForm* form : std::vector<QRNForm*>{m_quest, m_branch, m_topics[0], m_topics[1]}) form->SetAltered(false);
    for (QRNTopicInfo* info : m_infos) info->SetAltered(false);
    Win32SetMessageBoxHook(&RecordBox, nullptr);
    g_boxes.clear();
  }
  void TearDown() override {
    // Windows close first: the message box hook is then still in place for a box raised on
    // closing, and the widths that a closing panel stores are wiped by the resets below.
    QRNDialog::CloseAllFormDialogs();
    Win32SetMessageBoxHook(nullptr, nullptr);
    Win32SetKeyDown(VK_CONTROL, false);
    QRNLoadSettings::bUseVersionControl.SetBool(m_versionControl);
    TopicInfoListColumns::ResetColumnWidths();
    P::ResetTopicColumnWidths();
  }

  // The editor ID is set after the form has been added to the data. The result is the base type,
  // so callers cast it to the form they asked for.
  QRNForm* Create(uint8_t type, const char* editorID) {
    QRNForm* form = m_data->CreateFormByType(type);
    m_data->AddForm(form);
    form->SetEditorID(editorID);
    return form;
  }
  // The quest window on the tab of a kind.
  HWND OpenTab(int kind) {
    // Returns the window with the wanted tab shown, or null when the window did not open or has no
    // tab of that kind.
    QRNDialog::OpenFormDialog(m_quest, nullptr, false, 1);
    HWND dialog = QRNDialog::FindFormDialog(m_quest);
    if (dialog == nullptr) return nullptr;
    HWND tabs = GetDlgItem(dialog, Editor::kTabs);
    const int count = int(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int tab = 0; tab < count; ++tab) {
      // A tab's kind is kept in its item data and its place in the row need not equal the kind, so
      // the tabs are searched.
      if (reinterpret_cast<intptr_t>(TabControlGetItemData(tabs, tab)) != kind) continue;
      SendMessageA(tabs, TCM_SETCURSEL, WPARAM(tab), 0);
      // TCM_SETCURSEL does not notify the parent, so the selection change is sent by hand; without
      // it the tab's page would not be switched.
      NMHDR header = {tabs, UINT_PTR(Editor::kTabs), UINT(TCN_SELCHANGE)};
      SendMessageA(dialog, WM_NOTIFY, Editor::kTabs, reinterpret_cast<LPARAM>(&header));
      return dialog;
    }
    return nullptr;
  }
  // Most panel tests start here: kind 5 is the player dialogue tab, and selecting the branch is
  // what fills and enables the topic list.
  HWND OpenBranch() {
    HWND dialog = OpenTab(5);
    if (dialog != nullptr) ListViewSelectItemByData(GetDlgItem(dialog, P::kBranchList), m_branch, false);
    return dialog;
  }
  static int Rows(HWND dialog, int list) { return int(SendMessageA(GetDlgItem(dialog, list), LVM_GETITEMCOUNT, 0, 0)); }
  // Sends the notification a list view gives for a key press. It carries only the key itself; a
  // test that needs Ctrl sets that separately with Win32SetKeyDown.
  static void Key(HWND dialog, int list, WORD key) {
    NMLVKEYDOWN down{};
    down.hdr.hwndFrom = GetDlgItem(dialog, list);
    down.hdr.idFrom = UINT_PTR(list);
    down.hdr.code = LVN_KEYDOWN;
    down.wVKey = key;
    SendMessageA(dialog, WM_NOTIFY, WPARAM(list), LPARAM(&down));
  }
  // Serves both column clicks, where subItem is the column, and the start of a drag. No row is
  // named, so a drag takes the rows that are selected in the list.
  static void Notify(HWND dialog, int list, UINT code, int subItem) {
    NMLISTVIEW header{};
    header.hdr.hwndFrom = GetDlgItem(dialog, list);
    header.hdr.idFrom = UINT_PTR(list);
    header.hdr.code = code;
    header.iItem = -1;
    header.iSubItem = subItem;
    SendMessageA(dialog, WM_NOTIFY, WPARAM(list), LPARAM(&header));
  }
  // The panel takes over an edit when the focus leaves it, so the text is followed by
  // EN_KILLFOCUS.
  static void LeaveEdit(HWND dialog, int id, const char* text) {
    SetDlgItemTextA(dialog, id, text);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), LPARAM(GetDlgItem(dialog, id)));
  }
  // Returns the text as shown, cut to 255 characters by the buffer. The buffer starts out empty,
  // so a row that does not exist reads as an empty string.
  static std::string CellText(HWND dialog, int list, int row, int column) {
    char cell[256] = {};
    LVITEMA item = {};
    item.iSubItem = column;
    item.pszText = cell;
    item.cchTextMax = sizeof cell;
    SendMessageA(GetDlgItem(dialog, list), LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
    return cell;
  }
  // Writes, for each slot in turn, the original index of the info now in it: untouched infos give
  // "01234". An info that is not in m_infos adds no digit.
  std::string InfoOrder() const {
    std::string order;
    for (uint32_t i = 0; i < m_topics[0]->GetInfoCount(); ++i) {
      const QRNTopicInfo* info = m_topics[0]->GetInfoAt(i);
      for (size_t k = 0; k < m_infos.size(); ++k) {
        if (m_infos[k] == info) order += std::to_string(k);
      }
    }
    return order;
  }
  // Turns version control on for the whole program, not for this form alone. TearDown restores the
  // setting, while tests that go on using the form clear its stamp themselves.
  void HoldElsewhere(QRNForm* form) {
    QRNLoadSettings::bUseVersionControl.SetBool(true);
    form->SetStamp(kOtherUserStamp);
  }

  // Declared first and so destroyed last, after the other members.
  DataFolderScope m_data;
  VersionControlUsers m_users;
  // Read when the fixture is constructed, before a test can change the setting, so TearDown has
  // the true earlier value.
  bool m_versionControl = QRNLoadSettings::bUseVersionControl.GetBool();
  // The form pointers from here on are plain ones; the fixture does not delete what they point to.
  QRNQuest* m_quest = nullptr;
  VLTDialogueBranch* m_branch = nullptr;
  std::vector<QRNTopic*> m_topics;
  std::vector<QRNTopicInfo*> m_infos;
};

}  // namespace

TEST_F(DialoguePanelTest, ThePlayerTabListsTopicsOnlyForTheSelectedBranch) {
  HWND dialog = OpenTab(5);
  ASSERT_NE(dialog, nullptr);
  // Without a branch the topic list is empty and disabled.
  EXPECT_EQ(Rows(dialog, P::kBranchList), 1);
  EXPECT_EQ(Rows(dialog, P::kTopicList), 0);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, P::kTopicList)));
  EXPECT_EQ(CellText(dialog, P::kBranchList, 0, 0), "HuntBranch");
  EXPECT_EQ(CellText(dialog, P::kBranchList, 0, 2), "T");
  ListViewSelectItemByData(GetDlgItem(dialog, P::kBranchList), m_branch, false);
  ASSERT_EQ(Rows(dialog, P::kTopicList), 2);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, P::kTopicList)));
  // HuntMore stands first although it was created second, as the rows are in editor ID order. Row
  // 1 is therefore HuntStart, and the "<" there marks the starting topic.
  EXPECT_EQ(CellText(dialog, P::kTopicList, 0, 0), "HuntMore (Custom)");
  EXPECT_EQ(CellText(dialog, P::kTopicList, 1, 1), "<");
  ListViewSelectItemByData(GetDlgItem(dialog, P::kTopicList), m_topics[0], false);
  EXPECT_EQ(P::GetCurrentTopic(dialog), m_topics[0]);
  EXPECT_EQ(Rows(dialog, P::kInfoList), 5);
  char counter[32] = {};
  GetDlgItemTextA(dialog, P::kTopicTextCounter, counter, sizeof counter);
  // The topic has no text yet, so the counter shows 0 of 80.
  EXPECT_STREQ(counter, "(0/80)");
  // Nothing was changed by looking.
  QRNDialog::CloseAllFormDialogs();
  // Selecting a row fills working copies, and closing the window gives them a chance to be written
  // back; unchanged ones must leave the forms unmarked.
  EXPECT_FALSE(m_branch->IsAltered());
  EXPECT_FALSE(m_topics[0]->IsAltered());
}

TEST_F(DialoguePanelTest, APriorityEditReachesTheTopicOnlyAsAClampedNumber) {
  HWND dialog = OpenBranch();
  ASSERT_NE(dialog, nullptr);
  ListViewSelectItemByData(GetDlgItem(dialog, P::kTopicList), m_topics[0], false);
  struct Case {
    const char* text;
    int stored;
    bool altered;
  };
  // 50.00001 is too near the stored 50 to count as a change. 50.5 is stored, but the test compares
  // whole numbers, so only the altered mark shows it. "12abc" is refused as a whole, not read as
  // 12, while 150 and -3 are brought to the limits 100 and 0.
  const Case cases[] = {{"50.00001", 50, false}, {"50.5", 50, true}, {"abc", 50, false},
                        {"12abc", 50, false},    {"", 50, false},    {"150", 100, true},
                        {"-3", 0, true},         {"70", 70, true}};
  for (const Case& c : cases) {
    // Each round starts again from an unaltered 50, so the cases do not depend on their order.
    m_topics[0]->SetPriority(50.0f);
    m_topics[0]->SetAltered(false);
    ASSERT_EQ(P::GetCurrentTopic(dialog), m_topics[0]) << c.text;
    LeaveEdit(dialog, P::kPriorityEdit, c.text);
    EXPECT_EQ(int(m_topics[0]->GetPriority()), c.stored) << c.text;
    EXPECT_EQ(m_topics[0]->IsAltered(), c.altered) << c.text;
    // Selects the topic again for the next round, which begins by requiring it to be the current
    // one.
    ListViewSelectItemByData(GetDlgItem(dialog, P::kTopicList), m_topics[0], false);
  }
}

// Infos 0 and 2 are selected in every round. Moving them to the bottom leaves 1, 3, 4 in front and
// keeps the two in their own order, hence "13402". That round comes last because the refused
// rounds expect the untouched order.
TEST_F(DialoguePanelTest, CtrlRightTestsEveryCheckOutBeforeMovingTheSelectedInfos) {
  struct Case {
    int held;  // -1: none
    const char* order;
  };
  // A held selected info, or the last info held when moving to the bottom: nothing moves.
  for (const Case& c : {Case{2, "01234"}, Case{4, "01234"}, Case{-1, "13402"}}) {
    HWND dialog = OpenBranch();
    ASSERT_NE(dialog, nullptr);
    ListViewSelectItemByData(GetDlgItem(dialog, P::kTopicList), m_topics[0], false);
    HWND infos = GetDlgItem(dialog, P::kInfoList);
    ListViewSelectItem(infos, 0, false);
    // The last argument adds row 2 to the selection; with false it would replace row 0.
    ListViewSelectItem(infos, 2, true);
    if (c.held >= 0) HoldElsewhere(m_infos[size_t(c.held)]);
    Win32SetKeyDown(VK_CONTROL, true);
    Key(dialog, P::kInfoList, VK_RIGHT);
    Win32SetKeyDown(VK_CONTROL, false);
    EXPECT_EQ(InfoOrder(), c.order) << c.held;
    // Info 0 could be checked out in every round. It stays unaltered when info 2 or 4 is held,
    // which shows that nothing is changed before all the tests have passed.
    EXPECT_EQ(m_infos[0]->IsAltered(), c.held < 0) << c.held;
    EXPECT_EQ(m_topics[0]->GetInfoCount(), 5u);
    // The hold and the setting are undone before the window closes, so the next round starts with
    // only its own info held.
    if (c.held >= 0) m_infos[size_t(c.held)]->SetStamp(0);
    QRNLoadSettings::bUseVersionControl.SetBool(m_versionControl);
    QRNDialog::CloseAllFormDialogs();
  }
  // The moved infos keep their topic and their slots are numbered again.
  for (uint32_t i = 0; i < m_topics[0]->GetInfoCount(); ++i) EXPECT_EQ(m_topics[0]->GetInfoAt(i)->GetInfoIndex(), i);
}

TEST_F(DialoguePanelTest, TheStartingTopicStaysAndABranchDeleteStopsAtATopicHeldElsewhere) {
  HWND dialog = OpenBranch();
  ASSERT_NE(dialog, nullptr);
  ListViewSelectItemByData(GetDlgItem(dialog, P::kTopicList), m_topics[0], false);
  // Deleting the entry topic by itself is refused with a box. Deleting it as part of its branch,
  // further down, is allowed.
  Key(dialog, P::kTopicList, VK_DELETE);
  EXPECT_FALSE(m_topics[0]->IsDeleted());
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0], "Failure: This is the entry topic for a branch and cannot be deleted.");
  // HuntMore is now held by someone else, so the branch's second topic cannot be deleted.
  HoldElsewhere(m_topics[1]);
  g_boxes.clear();
  // The first topic's deletion asks about its users; OK goes on.
  ModalDialogScript script({[](HWND inUse) { SendMessageA(inUse, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0); }});
  Key(dialog, P::kBranchList, VK_DELETE);
  // The topics are deleted one after another and the first failure ends the work. Nothing is
  // rolled back: HuntStart stays deleted while HuntMore and the branch remain.
  EXPECT_TRUE(m_topics[0]->IsDeleted());
  EXPECT_FALSE(m_topics[1]->IsDeleted());
  EXPECT_FALSE(m_branch->IsDeleted());
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0], "Operation failure: Can't delete all child topics.");
  m_topics[1]->SetStamp(0);
}

TEST_F(DialoguePanelTest, TheBranchCopyReachesTheBranchOnlyWhenItChanged) {
  struct Case {
    bool tickExclusive;
    bool altered;
  };
  for (const Case& c : {Case{false, false}, Case{true, true}}) {
    m_branch->SetAltered(false);
    HWND dialog = OpenBranch();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, VLTDialogueBranchEditor::kExclusiveBox)));
    // CheckDlgButton changes the box without sending a click, so the branch can learn of the tick
    // only when the copy is read back from the controls.
    if (c.tickExclusive) CheckDlgButton(dialog, VLTDialogueBranchEditor::kExclusiveBox, BST_CHECKED);
    // Leaving the row writes the copy back.
    ListViewSelectItem(GetDlgItem(dialog, P::kBranchList), -1, false);
    // Without a tick the copy equals the branch and is not written, so the branch keeps its
    // unaltered mark.
    EXPECT_EQ(m_branch->IsAltered(), c.altered);
    EXPECT_EQ((m_branch->GetBranchFlags() & VLTDialogueBranch::kFlagExclusive) != 0, c.tickExclusive);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, VLTDialogueBranchEditor::kExclusiveBox)));
    QRNDialog::CloseAllFormDialogs();
  }
}

TEST_F(DialoguePanelTest, EachTopicColumnSortsByItsOwnKeyAndKeepsItsOwnWidth) {
  // The values make the sort keys disagree: HuntStart leads by priority, HuntMore by text and by
  // editor ID. A column that used another column's key would put the wrong topic first.
  m_topics[0]->SetPriority(80.0f);
  m_topics[0]->SetText("Zebra");
  m_topics[1]->SetText("Apple");
  HWND dialog = OpenBranch();
  ASSERT_NE(dialog, nullptr);
  struct Case {
    int column;
    const char* first;
  };
  // Priority larger first; the display text by its text; the editor ID; "Starting" by its mark.
  for (const Case& c : {Case{3, "HuntStart (Custom)"}, Case{4, "HuntMore (Custom)"}, Case{0, "HuntMore (Custom)"},
                        Case{1, "HuntMore (Custom)"}}) {
    Notify(dialog, P::kTopicList, LVN_COLUMNCLICK, c.column);
    EXPECT_EQ(CellText(dialog, P::kTopicList, 0, 0), c.first) << c.column;
  }
  HWND topics = GetDlgItem(dialog, P::kTopicList);
  // Five different widths, so that a width stored under the wrong column shows up.
  const int widths[5] = {140, 31, 4, 42, 111};
  for (int column = 0; column < 5; ++column) SendMessageA(topics, LVM_SETCOLUMNWIDTH, WPARAM(column), widths[column]);
  HWND infos = GetDlgItem(dialog, P::kInfoList);
  SendMessageA(infos, LVM_SETCOLUMNWIDTH, 0, 260);   // "Info"
  SendMessageA(infos, LVM_SETCOLUMNWIDTH, 8, 77);    // "In Faction" shares "Is Voice Type"'s entry
  SendMessageA(infos, LVM_SETCOLUMNWIDTH, 9, 300);   // conditions
  // Closing the window closes the panel.
  QRNDialog::CloseAllFormDialogs();
  // This is a new window, so the widths it shows must come from what the closed panel stored.
  dialog = OpenBranch();
  ASSERT_NE(dialog, nullptr);
  topics = GetDlgItem(dialog, P::kTopicList);
  for (int column = 0; column < 5; ++column) {
    EXPECT_EQ(int(SendMessageA(topics, LVM_GETCOLUMNWIDTH, WPARAM(column), 0)), widths[column]) << column;
  }
  infos = GetDlgItem(dialog, P::kInfoList);
  EXPECT_EQ(int(SendMessageA(infos, LVM_GETCOLUMNWIDTH, 0, 0)), 260);
  // Columns 7 and 10 were not resized in this test and come back at 80 and 40.
  EXPECT_EQ(int(SendMessageA(infos, LVM_GETCOLUMNWIDTH, 7, 0)), 80);
  EXPECT_EQ(int(SendMessageA(infos, LVM_GETCOLUMNWIDTH, 9, 0)), 300);
  EXPECT_EQ(int(SendMessageA(infos, LVM_GETCOLUMNWIDTH, 10, 0)), 40);
  // The width of the first topic column is shared with the branch editor, which now reports the
  // 140 set here.
  EXPECT_EQ(VLTDialogueBranchEditor::GetTopicEditorIDColumnWidth(), 140);
}

TEST_F(DialoguePanelTest, ARenamedTopicKeepsSixtyFourBytesAndGivesAnEmptyTextTheSameName) {
  HWND dialog = OpenBranch();
  ASSERT_NE(dialog, nullptr);
  std::string name(70, 'x');
  // Builds the notification that ends a label edit. The topic travels in lParam, and the text lies
  // in a buffer that may be written to, because CutLabelText shortens a label in place.
  NMLVDISPINFOA edit{};
  edit.hdr.hwndFrom = GetDlgItem(dialog, P::kTopicList);
  edit.hdr.idFrom = P::kTopicList;
  edit.hdr.code = LVN_ENDLABELEDITA;
  edit.item.iItem = 0;
  edit.item.lParam = reinterpret_cast<LPARAM>(m_topics[1]);
  edit.item.pszText = name.data();
  SendMessageA(dialog, WM_NOTIFY, P::kTopicList, reinterpret_cast<LPARAM>(&edit));
  const std::string expected = name.substr(0, 64);
  EXPECT_EQ(std::string(m_topics[1]->GetFormEditorID()), expected);
  // The topic had no text before, so the cut name becomes its text too.
  EXPECT_EQ(std::string(m_topics[1]->GetText()), expected);
  EXPECT_TRUE(m_topics[1]->IsAltered());
  // A two-byte character across the cut: the text never ends inside one.
  char cut[8] = "ab\xC3\xA9";
  // 63 letters and one two-byte character make 65 bytes. A plain cut at 64 would keep half of the
  // character, so the whole character goes and 63 bytes remain.
  std::string longer(63, 'y');
  longer += "\xC3\xA9";
  P::CutLabelText(longer.data());
  EXPECT_EQ(std::strlen(longer.c_str()), 63u);
  P::CutLabelText(cut);
  // Four bytes are well under the limit, so the same character survives at the end of a short
  // text.
  EXPECT_STREQ(cut, "ab\xC3\xA9");
}

TEST_F(DialoguePanelTest, TheTopicDialogRenamesOnlyToAFreeEditorIDAndSetsItsFlagAtOnce) {
  // The script has to exist before OpenTopicDialog is called, because that call does not return
  // until the dialog has closed. The steps inside run while the dialog is open.
  ModalDialogScript script({[&](HWND topicDialog) {
    // The flag changes at once; a taken editor ID keeps the dialog open.
    CheckDlgButton(topicDialog, P::kTopicFlagBox, BST_CHECKED);
    // CheckDlgButton only paints the tick; the click message is what makes the dialog change the
    // topic's flag.
    SendMessageA(topicDialog, WM_COMMAND, MAKEWPARAM(P::kTopicFlagBox, BN_CLICKED), 0);
    SetDlgItemTextA(topicDialog, P::kEditorIDEdit, "HuntMore");
    SendMessageA(topicDialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    // HuntMore belongs to the other topic, so OK was refused with a box and the window is still
    // there for a second try.
    EXPECT_TRUE(IsWindow(topicDialog));
    SetDlgItemTextA(topicDialog, P::kEditorIDEdit, "HuntOpening");
    SendMessageA(topicDialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  }});
  EXPECT_EQ(P::OpenTopicDialog(m_topics[0], nullptr), 1);
  EXPECT_EQ(script.Opened(), 1);
  ASSERT_EQ(g_boxes.size(), 1u);
  const std::string type = IFormFactory::GetFormFactory(kFormTypeDIAL)->GetName();
  EXPECT_EQ(g_boxes[0], "Form Editor ID Error: Form's ID is not unique!\nPrevious form is type " + type + ".");
  EXPECT_STREQ(m_topics[0]->GetFormEditorID(), "HuntOpening");
  EXPECT_EQ(m_topics[0]->GetTopicFlags() & 0x01, 0x01);
  EXPECT_TRUE(m_topics[0]->IsAltered());
}

namespace {

// What the drop target below has seen: how often it was asked about a form type, how many drops it
// took, and how many forms the last drop brought.
struct DropCount {
  int asked = 0;
  int taken = 0;
  uint32_t groupSize = 0;
};
// The window procedure reaches the running test's counts through this pointer. It is null outside
// the drag test, and both messages then go to the default procedure.
DropCount* g_drops = nullptr;

// Plays a window that accepts infos only: the low byte of wParam is the form type on offer, and
// the answer is 1 for INFO and 0 for others.
LRESULT CALLBACK InfoDropTargetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == QRNDialog::kAcceptsFormDropMessage && g_drops != nullptr) {
    ++g_drops->asked;
    return (wParam & 0xFF) == kFormTypeINFO ? 1 : 0;
  }
  if (message == P::kDropFormsMessage && g_drops != nullptr) {
    ++g_drops->taken;
    // The drop message itself is not read for the forms; they are in the shared drag group, so its
    // size is noted while the drop is being handled.
    g_drops->groupSize = ObjectWindow::GetDragGroup().GetCount();
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Mouse messages carry points relative to the window that receives them. A screen point left of or
// above the window turns negative, and the 16-bit signed casts keep that sign when the point is
// packed.
LPARAM ClientPoint(HWND window, POINT screen) {
  ScreenToClient(window, &screen);
  return MAKELPARAM(int16_t(screen.x), int16_t(screen.y));
}

}  // namespace

TEST_F(DialoguePanelTest, DraggedInfosGoToTheAcceptingWindowWithTheDropMessage) {
  HWND dialog = OpenBranch();
  ASSERT_NE(dialog, nullptr);
  ListViewSelectItemByData(GetDlgItem(dialog, P::kTopicList), m_topics[0], false);
  HWND infos = GetDlgItem(dialog, P::kInfoList);
  ListViewSelectItem(infos, 1, false);
  ListViewSelectItem(infos, 3, true);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = InfoDropTargetProc;
  wc.lpszClassName = "DialoguePanelTestDropTarget";
  RegisterClassA(&wc);
  // The target covers 1500 to 1600 across and 800 to 900 down, so the point 1550, 850 is its
  // middle. It is visible because a hidden window is not found under the pointer.
  HWND target = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 1500, 800, 100, 100, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(target, nullptr);
  DropCount drops;
  g_drops = &drops;
  // A drag starts only while the left button reads as down, as the second attempt at the end
  // shows.
  Win32SetKeyDown(VK_LBUTTON, true);
  Notify(dialog, P::kInfoList, LVN_BEGINDRAG, 0);
  EXPECT_EQ(ObjectWindow::GetDragGroup().GetCount(), 2u);
  EXPECT_EQ(GetCapture(), dialog);
  // The dialog has the capture, so moves and the release are sent to it, in its own coordinates,
  // even though the pointer is over the target.
  SendMessageA(dialog, WM_MOUSEMOVE, 0, ClientPoint(dialog, POINT{1550, 850}));
  // The cursor changes because the target said yes to an info; after the drop it is the arrow
  // again.
  EXPECT_EQ(GetCursor(), LoadEditorCursor(P::kDropCursor));
  SendMessageA(dialog, WM_LBUTTONUP, 0, ClientPoint(dialog, POINT{1550, 850}));
  Win32SetKeyDown(VK_LBUTTON, false);
  EXPECT_EQ(drops.taken, 1);
  EXPECT_EQ(drops.groupSize, 2u);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW));
  // Without the button down no drag starts.
  Notify(dialog, P::kInfoList, LVN_BEGINDRAG, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  // Cleared before the window is destroyed and before the local counts go out of scope.
  g_drops = nullptr;
  DestroyWindow(target);
  // The drag group is shared by the whole editor, so it is emptied for the tests that follow.
  ObjectWindow::GetDragGroup().Clear(true);
}

namespace {

// Offers every message to the panel first and returns the panel's result when it handled the
// message; the rest go to the default procedure. This lets a bare window host the panel without a
// quest dialog.
LRESULT CALLBACK SpeakerHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = 0;
  if (P::HandlePanelMessage(window, message, wParam, lParam, &result)) return result;
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

TEST_F(DialoguePanelTest, SpeakerModeShowsOneRowPerCombatSubtypeAndItsInfosByQuestPriority) {
  auto* other = dynamic_cast<QRNQuest*>(Create(kFormTypeQUST, "Raid"));
  ASSERT_NE(other, nullptr);
  m_quest->SetPriority(10);
  other->SetPriority(90);
  const uint16_t combat = DialogueSubtypeTable::GetCategory(3)->m_firstSubtype;
  std::vector<QRNTopicInfo*> said;
  // Two quests with two subtypes each give four topics, yet only two rows are expected, one per
  // subtype. said keeps the infos of the first subtype in quest order: said[0] from the quest of
  // priority 10, said[1] from the one of priority 90.
  for (QRNQuest* quest : {m_quest, other}) {
    for (uint16_t subtype : {combat, uint16_t(combat + 1)}) {
      auto* topic = dynamic_cast<QRNTopic*>(Create(kFormTypeDIAL, ""));
      topic->SetSubtype(subtype);
      quest->AddTopic(topic);
      QRNTopicInfo* info = topic->CreateInfoAt(0);
      if (subtype == combat) said.push_back(info);
    }
  }
  WNDCLASSA wc = {};
  wc.lpfnWndProc = SpeakerHostProc;
  wc.lpszClassName = "DialoguePanelTestSpeakerHost";
  RegisterClassA(&wc);
  HWND host = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 900, 600, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(host, nullptr);
  QRNSubWindow page;
  // The parent and the instance are set before CreateFromTemplate, so that the template's controls
  // are made for the host.
  page.m_parent = host;
  page.m_instance = GetModuleHandleA(nullptr);
  ASSERT_TRUE(page.CreateFromTemplate(P::kResource));
  // The host is a bare window with no extra list of its own, so the list and an empty quest filter
  // are attached before the panel is initialised on it.
  QRNDialog::CreateExtraList(host)->AddExtra(new DialogExtraQuestFilter());
  P::InitDialoguePanel(host, 3, true);
  // One row per subtype, named by it; the first row's infos come from the higher-priority quest first.
  ASSERT_EQ(Rows(host, P::kTopicList), 2);
  // In speaker mode a row's item data is the subtype number cast to a pointer, not a topic, so the
  // row is looked up by that number.
  const int row = ListViewFindItemByData(GetDlgItem(host, P::kTopicList), reinterpret_cast<void*>(uintptr_t(combat)));
  ASSERT_GE(row, 0);
  EXPECT_EQ(CellText(host, P::kTopicList, row, 0), DialogueSubtypeTable::GetSubtype(combat)->m_name);
  ListViewSelectItem(GetDlgItem(host, P::kTopicList), row, false);
  // The row stands for the topics of several quests, so there is no single current topic, and the
  // topic text edit is disabled as well.
  EXPECT_EQ(P::GetCurrentTopic(host), nullptr);
  ASSERT_EQ(Rows(host, P::kInfoList), 2);
  HWND infos = GetDlgItem(host, P::kInfoList);
  // The quest of priority 90 comes before the one of 10, the reverse of the order in which the
  // infos were made.
  EXPECT_EQ(ListViewGetItemData(infos, 0), said[1]);
  EXPECT_EQ(ListViewGetItemData(infos, 1), said[0]);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(host, P::kTopicText)));
  // Taken down from the inside out: the panel, its controls, the extra list and last the window,
  // whose handle the earlier steps still need.
  P::CloseDialoguePanel(host);
  EXPECT_EQ(FlowchartWindowData::Get(host), nullptr);
  page.DestroyControls();
  QRNDialog::DestroyExtraList(host);
  DestroyWindow(host);
}

TEST_F(DialoguePanelTest, InsertOnTheTopicListTakesTheOnlySubtypeAsksForAnEditorIDAndFilesTheTopic) {
  // A dialog cannot be created from a template that names an unregistered window class, so the
  // class is registered before the key press that opens the prompt.
  RegisterDialogClassClone("SpeakerClass");
  HWND dialog = OpenBranch();
  ASSERT_NE(dialog, nullptr);
  // A player topic has one subtype to offer: the picker takes it at once; the editor ID is asked.
  ModalDialogScript script({[](HWND prompt) {
    SetDlgItemTextA(prompt, 1000, "HuntNew");
    SendMessageA(prompt, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  }});
  Key(dialog, P::kTopicList, VK_INSERT);
  // Just one modal dialog opened, the editor ID prompt; the subtype picker needed no window for
  // its single choice.
  EXPECT_EQ(script.Opened(), 1);
  // The list for this branch now holds the two fixture topics and the new one, which was added at
  // the end.
  const std::vector<QRNTopic*>* topics = m_quest->GetTopicList(0, m_branch);
  ASSERT_NE(topics, nullptr);
  ASSERT_EQ(topics->size(), 3u);
  QRNTopic* topic = topics->back();
  EXPECT_STREQ(topic->GetFormEditorID(), "HuntNew");
  EXPECT_EQ(topic->GetSubtype(), 0);
  EXPECT_EQ(topic->GetBranch(), m_branch);
  EXPECT_TRUE(topic->IsAltered());
  // The new topic is selected right after it is made, so the panel is ready to edit it.
  EXPECT_EQ(P::GetCurrentTopic(dialog), topic);
  EXPECT_EQ(Rows(dialog, P::kTopicList), 3);
}

TEST_F(DialoguePanelTest, ANewQuestsDialogueListsAreDisabledAndSayToConfirmTheQuestFirst) {
  FormDialogRequest request;
  // The request names a form type but no form, which opens the window for a quest that is still to
  // be created.
  request.m_formType = kFormTypeQUST;
  QRNDialog::OpenFormDialog(request, nullptr, false);
  ASSERT_FALSE(QRNDialog::GetOpenFormDialogs().IsEmpty());
  // No other form dialog has been opened in this test, so the first one in the list is the new
  // quest's.
  HWND dialog = *QRNDialog::GetOpenFormDialogs().begin();
  ASSERT_NE(dialog, nullptr);
  HWND tabs = GetDlgItem(dialog, Editor::kTabs);
  bool shown = false;
  for (int tab = 0; tab < int(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0)); ++tab) {
    if (reinterpret_cast<intptr_t>(TabControlGetItemData(tabs, tab)) != 5) continue;
    SendMessageA(tabs, TCM_SETCURSEL, WPARAM(tab), 0);
    NMHDR header = {tabs, UINT_PTR(Editor::kTabs), UINT(TCN_SELCHANGE)};
    SendMessageA(dialog, WM_NOTIFY, Editor::kTabs, reinterpret_cast<LPARAM>(&header));
    shown = true;
  }
  // Guards against a window without the player dialogue tab, where the checks below would look at
  // the wrong page.
  ASSERT_TRUE(shown);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, P::kBranchList)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, P::kTopicList)));
  // The single row is the notice to confirm the quest first, not a topic.
  ASSERT_EQ(Rows(dialog, P::kTopicList), 1);
  EXPECT_EQ(CellText(dialog, P::kTopicList, 0, 0), P::kUnconfirmedQuestText);
  // A confirmed quest's branch list takes branches.
  HWND confirmed = OpenTab(5);
  ASSERT_NE(confirmed, nullptr);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(confirmed, P::kBranchList)));
  EXPECT_NE(CellText(confirmed, P::kTopicList, 0, 0), P::kUnconfirmedQuestText);
}

TEST_F(DialoguePanelTest, InsertOnTheInfoListMakesAnInfoAtTheSelectedRowAndOpensItsDialog) {
  HWND dialog = OpenBranch();
  ASSERT_NE(dialog, nullptr);
  ListViewSelectItemByData(GetDlgItem(dialog, P::kTopicList), m_topics[0], false);
  ListViewSelectItem(GetDlgItem(dialog, P::kInfoList), 2, false);
  int opened = 0;
  // Closes whatever dialog comes up and counts it. Three copies are given to the script because
  // the test does not fix how many dialogs follow one another, only that at least one opens.
  const auto cancel = [&](HWND window) {
    ++opened;
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
  };
  ModalDialogScript script({cancel, cancel, cancel});
  Key(dialog, P::kInfoList, VK_INSERT);
  EXPECT_GE(opened, 1);
  // The info was made before its dialog opened and stays when the dialog is cancelled, so the
  // topic now has six.
  ASSERT_EQ(m_topics[0]->GetInfoCount(), 6u);
  // The new info takes slot 2, where the selected info stood, and that one moves down to slot 3.
  QRNTopicInfo* created = m_topics[0]->GetInfoAt(2);
  // Not being among the fixture's five infos proves that slot 2 holds a new one and not a moved
  // one.
  EXPECT_EQ(std::find(m_infos.begin(), m_infos.end(), created), m_infos.end());
  EXPECT_TRUE(created->IsAltered());
  EXPECT_EQ(P::GetCurrentInfo(dialog), created);
  EXPECT_EQ(Rows(dialog, P::kInfoList), 6);
}

TEST_F(DialoguePanelTest, ABranchMovedToAnotherQuestShowsOnThatQuestsOpenDialogueTab) {
  auto* trap = dynamic_cast<QRNQuest*>(Create(kFormTypeQUST, "Trap"));
  ASSERT_NE(trap, nullptr);
  // The other quest's window on its player dialogue tab, then this quest's on the branch.
  QRNDialog::OpenFormDialog(trap, nullptr, false, 1);
  HWND other = QRNDialog::FindFormDialog(trap);
  ASSERT_NE(other, nullptr);
  HWND tabs = GetDlgItem(other, Editor::kTabs);
  for (int tab = 0; tab < int(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0)); ++tab) {
    if (reinterpret_cast<intptr_t>(TabControlGetItemData(tabs, tab)) != 5) continue;
    SendMessageA(tabs, TCM_SETCURSEL, WPARAM(tab), 0);
    NMHDR header = {tabs, UINT_PTR(Editor::kTabs), UINT(TCN_SELCHANGE)};
    SendMessageA(other, WM_NOTIFY, Editor::kTabs, reinterpret_cast<LPARAM>(&header));
  }
  // The branch list is refreshed only on a dialogue tab that is showing, so the other window must
  // really be on it before the move.
  ASSERT_EQ(Editor::GetOpenTabKind(other), 5);
  EXPECT_EQ(Rows(other, P::kBranchList), 0);
  HWND dialog = OpenBranch();
  ASSERT_NE(dialog, nullptr);
  // Stands ready for the quest picker: it selects the other quest by its item data and confirms.
  // The move command below returns only after the picker has closed.
  ModalDialogScript script({[&](HWND picker) {
    HWND list = GetDlgItem(picker, QRNDialog::kFormPickerList);
    ListViewSelectItemByData(list, trap, false);
    SendMessageA(picker, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }});
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(P::kMoveToQuestCommand, 0), 0);
  EXPECT_EQ(script.Opened(), 1);
  EXPECT_EQ(m_branch->GetQuest(), trap);
  // The command went to one window, but both are brought up to date: the branch leaves this list
  // and appears in the other quest's without that tab being reopened.
  EXPECT_EQ(Rows(dialog, P::kBranchList), 0);
  ASSERT_EQ(Rows(other, P::kBranchList), 1);
  EXPECT_EQ(CellText(other, P::kBranchList, 0, 0), "HuntBranch");
}
