// The quest voice count window: rows, total, single instance and refresh.

#include "Mondrel/misc/Reports/QuestVoiceCountDialog.h"

#include <gtest/gtest.h>

#include "QRNShared/DataHandlerTestSupport.h"

#include <string>
#include <vector>

namespace {

// Replaces the voice line counter and the message box with test functions, then reads the window's
// list row by row. The counter multiplies the length of a quest's editor ID by this variable, so
// expected counts can be worked out by hand, and changing it between steps shows whether the
// window counted anew or kept old numbers. The fixture installs both replacements and takes them
// out again, since they are global and would reach into later tests.
int32_t s_linesPerQuest = 3;
// "MQ01" has 4 characters, so at 3 lines it counts 12.
int32_t CountByEditorIDLength(QRNForm* quest) {
  return static_cast<int32_t>(std::string(quest->GetFormEditorID()).size()) * s_linesPerQuest;
}

// Receives the pointer given when the hook was set, counts the question there and answers Yes
// without showing a box.
int AnswerYes(HWND, LPCSTR, LPCSTR, UINT, void* asked) {
  ++*static_cast<int*>(asked);
  return IDYES;
}

// The row goes in as the message's wParam and the column in iSubItem. The buffer starts empty for
// each column, so a cell that is not filled reads as "".
std::vector<std::string> Row(HWND list, int index) {
  std::vector<std::string> texts;
  for (int sub = 0; sub < 3; ++sub) {
    char text[260] = {};
    LVITEMA item = {};
    item.iSubItem = sub;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    SendMessageA(list, LVM_GETITEMTEXTA, index, (LPARAM)&item);
    texts.emplace_back(text);
  }
  return texts;
}

// Creates the window modeless, so the call returns at once and the test can send messages to it.
// The result may be nullptr when the window ends itself during creation.
HWND Open() {
  return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kQuestVoiceCountDialogResource), nullptr,
                            QuestVoiceCountDlgProc, 0);
}

// The order of the members matters: capture is built before handler and destroyed after it, so it
// is there for the handler's whole life.
struct QuestFixture {
  ReportCapture capture;
  HandlerTestScope handler;
  int asked = 0;
  QuestFixture() {
    // Set again for each test, because the variable keeps the value an earlier test gave it.
    s_linesPerQuest = 3;
    SetQuestVoiceLineCounter(CountByEditorIDLength);
    Win32SetMessageBoxHook(AnswerYes, &asked);
  }
  ~QuestFixture() {
    // The hook holds a pointer to asked, so it has to be removed before the fixture is gone.
    Win32SetMessageBoxHook(nullptr, nullptr);
    SetQuestVoiceLineCounter(nullptr);
    handler->ClearData();
  }
  void AddQuest(const char* editorID, uint32_t formID) {
    QRNForm* quest = handler->CreateFormByType(77);
    quest->SetFormID(formID, false);
    quest->SetEditorID(editorID);
    handler->AddForm(quest);
  }
};

}  // namespace

TEST(QuestVoiceCountDialog, ListsEveryQuestThenTheTotalAndAllowsOneWindow) {
  QuestFixture f;
  f.AddQuest("MQ01", 0x1234);
  f.AddQuest("Side", 0xABCDEF);
  HWND window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetQuestVoiceCountWindow(), window);
  HWND list = GetDlgItem(window, kQuestVoiceCountListItem);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);
  // IDs are shown as eight hex digits with leading zeros, and both names have 4 characters, hence
  // 12 each and 24 in the total row.
  EXPECT_EQ(Row(list, 0), (std::vector<std::string>{"MQ01", "00001234", "12"}));
  EXPECT_EQ(Row(list, 1), (std::vector<std::string>{"Side", "00ABCDEF", "12"}));
  EXPECT_EQ(Row(list, 2), (std::vector<std::string>{"-- TOTAL --", "--", "-- 24 --"}));

  // A second window ends at once and leaves the open one alone.
  HWND second = Open();
  EXPECT_EQ(GetQuestVoiceCountWindow(), window);
  // Either outcome is accepted: no window at all, or a handle that is hidden or already destroyed.
  if (second != nullptr) {
    EXPECT_FALSE(IsWindowVisible(second));
    if (IsWindow(second)) DestroyWindow(second);
  }
  // Asked again after the second window is destroyed, since its end must not clear the record of
  // the first.
  EXPECT_EQ(GetQuestVoiceCountWindow(), window);

  // Refresh asks first, then counts again.
  s_linesPerQuest = 1;
  SendMessageA(window, WM_COMMAND, kQuestVoiceCountRefreshButton, 0);
  EXPECT_EQ(f.asked, 1);
  // Both quests are counted at 1 line now: 4 + 4 = 8.
  EXPECT_EQ(Row(list, 2)[2], "-- 8 --");

  // Cancel has to destroy the window and clear the stored handle; otherwise the next opening would
  // be taken for a second window.
  SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(GetQuestVoiceCountWindow(), nullptr);

  // Opening again gives fresh counts.
  s_linesPerQuest = 2;
  window = Open();
  ASSERT_NE(window, nullptr);
  // 4 * 2 for each of the two quests gives 16.
  EXPECT_EQ(Row(GetDlgItem(window, kQuestVoiceCountListItem), 2)[2], "-- 16 --");
  DestroyWindow(window);
  // Destroying the window directly must clear the handle too, not only closing it through Cancel.
  EXPECT_EQ(GetQuestVoiceCountWindow(), nullptr);
}

TEST(QuestVoiceCountDialog, WithoutQuestsOnlyTheTotalRowShowsZero) {
  QuestFixture f;
  HWND window = Open();
  ASSERT_NE(window, nullptr);
  HWND list = GetDlgItem(window, kQuestVoiceCountListItem);
  // The total row is there even with an empty quest list, so the row count is 1 and not 0.
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(Row(list, 0), (std::vector<std::string>{"-- TOTAL --", "--", "-- 0 --"}));
  DestroyWindow(window);
}

// Until the dialogue export counts voice lines the quests are listed without
// a count and the total row says so, instead of a total of 0.
TEST(QuestVoiceCountDialog, WithoutACounterTheWindowSaysItCannotCount) {
  QuestFixture f;
  f.AddQuest("MQ01", 0x1234);
  // Undoes what the fixture's constructor installed, and does so before the window opens, as the
  // rows are filled on opening.
  SetQuestVoiceLineCounter(nullptr);
  EXPECT_FALSE(CanCountQuestVoiceLines());
  HWND window = Open();
  ASSERT_NE(window, nullptr);
  HWND list = GetDlgItem(window, kQuestVoiceCountListItem);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  // The count cell is empty and not "0", which would read as a quest without voice lines.
  EXPECT_EQ(Row(list, 0), (std::vector<std::string>{"MQ01", "00001234", ""}));
  EXPECT_EQ(Row(list, 1), (std::vector<std::string>{"-- TOTAL --", "--", kQuestVoiceCountUnavailableText}));
  DestroyWindow(window);
  // Shows that the answer follows the installed counter at once; the fixture removes it again at
  // the end.
  SetQuestVoiceLineCounter(CountByEditorIDLength);
  EXPECT_TRUE(CanCountQuestVoiceLines());
}
