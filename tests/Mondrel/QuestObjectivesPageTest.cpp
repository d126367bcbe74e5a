// The quest dialog's objectives page (3245) hosted by a test dialog: the
// objectives list and the shown objective's controls, Insert and Delete,
// the index and text edits, the OR box (disabled for the first objective)
// and the targets list's keys.

#include "Mondrel/QRNForms/Quests/QuestObjectivesPage.h"

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QRNQuestObjective.h"
#include "QRNShared/QRNForms/Quests/QRNQuestTarget.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace {

using Page = QuestObjectivesPage;
// Drives the page without a user: a small host dialog forwards its messages to the page, and the
// fixture's helpers send the notifications that keys, clicks and edits would cause. The tests then
// compare the controls with the quest's own objectives and targets. This global carries the quest
// to the dialog procedure, which has no other way to get it, so it must be set before the dialog
// is created and stay valid until the dialog is destroyed.
QRNQuest* g_pageQuest = nullptr;

// Stands in for the quest dialog. The extra list has to live as long as the window, so it is made
// at WM_INITDIALOG and dropped at WM_DESTROY; other messages go to the page, and the return value
// tells only whether the page handled them.
INT_PTR CALLBACK ObjectivesHostProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    QRNDialog::CreateExtraList(dialog);
    return TRUE;
  }
  if (message == WM_DESTROY) {
    QRNDialog::DestroyExtraList(dialog);
    return FALSE;
  }
  INT_PTR result = 0;
  return Page::HandleMessage(dialog, g_pageQuest, message, wParam, lParam, &result) ? TRUE : FALSE;
}

class QuestObjectivesPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the dialog exists, because creating it already sends messages that reach the page
    // with this quest.
    g_pageQuest = m_quest = new QRNQuest;
    // The gaps leave room for the tests: a new objective with index 0 sorts before 10, and 20 can
    // become 25 without changing rows.
    for (uint16_t index : {10, 20}) {
      auto* objective = new QRNQuestObjective;
      objective->SetIndex(index);
      objective->GetDisplayText().SetText(index == 10 ? "Find the key" : "Open the door");
      m_quest->AddObjective(objective);
    }
    // The page is a child template: the test dialog hosts it in a popup of its own.
    m_host = CreateWindowExA(0, "STATIC", "Quest", WS_POPUP, 0, 0, 800, 500, nullptr, nullptr, nullptr, nullptr);
    m_dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(Page::kTemplate), m_host, ObjectivesHostProc, 0);
    ASSERT_NE(m_dialog, nullptr);
    Page::Setup(m_dialog, m_quest);
  }
  // The windows go first, since destroying them still sends messages through the host procedure
  // with g_pageQuest. Only then can the global be cleared and the quest deleted.
  void TearDown() override {
    DestroyWindow(m_dialog);
    DestroyWindow(m_host);
    g_pageQuest = nullptr;
    delete m_quest;
  }
  // Sends the dialog the notification a list view gives its parent for a key press, so neither
  // focus nor a real keyboard is needed.
  void Key(int list, WORD key) {
    NMLVKEYDOWN down{};
    down.hdr.hwndFrom = GetDlgItem(m_dialog, list);
    down.hdr.idFrom = UINT_PTR(list);
    down.hdr.code = LVN_KEYDOWN;
    down.wVKey = key;
    SendMessageA(m_dialog, WM_NOTIFY, WPARAM(list), LPARAM(&down));
  }
  void Select(int list, int row) { ListViewSelectItem(GetDlgItem(m_dialog, list), row, false); }
  std::string Text(int id) {
    char text[300] = "";
    GetDlgItemTextA(m_dialog, id, text, sizeof text);
    return text;
  }
  // Setting the text does not move the focus, so the notification for leaving the field is sent by
  // hand after it.
  void Edit(int id, const char* text) {
    SetDlgItemTextA(m_dialog, id, text);
    SendMessageA(m_dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), LPARAM(GetDlgItem(m_dialog, id)));
  }
  int Rows(int list) { return int(SendMessageA(GetDlgItem(m_dialog, list), LVM_GETITEMCOUNT, 0, 0)); }

  QRNQuest* m_quest = nullptr;
  HWND m_host = nullptr;
  HWND m_dialog = nullptr;
};

}  // namespace

TEST_F(QuestObjectivesPageTest, TheFirstObjectiveIsShownWithItsOrBoxDisabledAndTheSecondCanBeORed) {
  ASSERT_EQ(Rows(Page::kObjectiveList), 2);
  EXPECT_EQ(Page::GetShownObjective(m_dialog), m_quest->GetObjectiveAt(0));
  EXPECT_EQ(Text(Page::kIndexEdit), "10");
  EXPECT_EQ(Text(Page::kTextEdit), "Find the key");
  // The first objective has no earlier one to be ORed with.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_dialog, Page::kOrBox)));
  Select(Page::kObjectiveList, 1);
  EXPECT_EQ(Text(Page::kTextEdit), "Open the door");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(m_dialog, Page::kOrBox)));
  CheckDlgButton(m_dialog, Page::kOrBox, BST_CHECKED);
  // CheckDlgButton changes only the box's state and notifies nobody, so the click has to be sent
  // as well.
  SendMessageA(m_dialog, WM_COMMAND, MAKEWPARAM(Page::kOrBox, BN_CLICKED), 0);
  EXPECT_TRUE(m_quest->GetObjectiveAt(1)->IsOrWithPrevious());
  Edit(Page::kTextEdit, "Open the gate");
  EXPECT_STREQ(m_quest->GetObjectiveAt(1)->GetDisplayText().GetText(), "Open the gate");
  Edit(Page::kIndexEdit, "25");
  // 25 still sorts after 10, so the edited objective is found at position 1 as before.
  EXPECT_EQ(m_quest->GetObjectiveAt(1)->GetIndex(), 25);
}

TEST_F(QuestObjectivesPageTest, TheObjectiveListHasTheIndexOrAndTextColumns) {
  HWND list = GetDlgItem(m_dialog, Page::kObjectiveList);
  const char* captions[] = {"目标序列", "", "Display Text"};
  const int widths[] = {100, 100, 600};
  for (int column = 0; column < 3; ++column) {
    // The list copies the caption into this buffer. It is cleared for each column, so a text from
    // the column before cannot pass for this one.
    char caption[64] = "";
    LVCOLUMNA info{};
    info.mask = LVCF_TEXT;
    info.pszText = caption;
    info.cchTextMax = sizeof caption;
    ASSERT_TRUE(SendMessageA(list, LVM_GETCOLUMNA, WPARAM(column), LPARAM(&info)));
    EXPECT_STREQ(caption, captions[column]) << column;
    EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, WPARAM(column), 0), widths[column]) << column;
  }
}

TEST_F(QuestObjectivesPageTest, InsertAddsAnObjectiveAndDeleteRemovesTheShownOne) {
  Key(Page::kObjectiveList, VK_INSERT);
  ASSERT_EQ(m_quest->GetObjectiveCount(), 3u);
  EXPECT_EQ(Rows(Page::kObjectiveList), 3);
  EXPECT_EQ(Page::GetShownObjective(m_dialog), m_quest->GetObjectiveAt(0));  // index 0 sorts first
  // The shown objective is the one just inserted, so the count falls back from 3 to 2.
  Key(Page::kObjectiveList, VK_DELETE);
  EXPECT_EQ(m_quest->GetObjectiveCount(), 2u);
  EXPECT_EQ(Rows(Page::kObjectiveList), 2);
}

TEST_F(QuestObjectivesPageTest, TargetKeysInsertMoveWithinTheEndsAndDelete) {
  // The first objective is the shown one, so the target keys below act on its targets.
  QRNQuestObjective* objective = m_quest->GetObjectiveAt(0);
  Key(Page::kTargetList, VK_INSERT);
  Key(Page::kTargetList, VK_INSERT);
  ASSERT_EQ(objective->GetTargetCount(), 2u);
  EXPECT_EQ(Rows(Page::kTargetList), 2);
  // The pointers identify the targets by object, as two freshly inserted ones need not differ in
  // content.
  QRNQuestTarget* first = objective->GetTarget(0);
  QRNQuestTarget* second = objective->GetTarget(1);
  Select(Page::kTargetList, 0);
  Key(Page::kTargetList, VK_LEFT);  // the first up: nothing
  EXPECT_EQ(objective->GetTarget(0), first);
  Select(Page::kTargetList, 1);
  Key(Page::kTargetList, VK_RIGHT);  // the last down: nothing
  EXPECT_EQ(objective->GetTarget(1), second);
  // Row 1 is still selected after the refused move, so this one swaps the two: the order becomes
  // second, first.
  Key(Page::kTargetList, VK_LEFT);
  EXPECT_EQ(objective->GetTarget(0), second);
  // The compass box goes to the selected target.
  CheckDlgButton(m_dialog, Page::kCompassBox, BST_CHECKED);
  SendMessageA(m_dialog, WM_COMMAND, MAKEWPARAM(Page::kCompassBox, BN_CLICKED), 0);
  // The flag lands on second although it now sits in row 0, which shows that the selection moves
  // along with the target.
  EXPECT_EQ(second->GetFlags(), QRNQuestTarget::kFlagCompassIgnoresLocks);
  Key(Page::kTargetList, VK_DELETE);
  // Selects the remaining target explicitly, so the last Delete does not depend on what is
  // selected after a removal.
  Select(Page::kTargetList, 0);
  Key(Page::kTargetList, VK_DELETE);
  EXPECT_EQ(objective->GetTargetCount(), 0u);
  // Removing the last target must give up the array as well, not just leave it empty.
  EXPECT_FALSE(objective->HasTargetArray());
}
