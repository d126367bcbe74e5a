// The "Alias Use List" window: its columns and one row per alias of every
// quest in order, with the row texts of each column; rows that name the
// quest and alias by ID, made anew when the quest window's OK gives the quest
// new alias objects.

#include "Mondrel/QRNForms/Quests/QuestAliasUseList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/QRNForms/Quests/QRNQuest_Editor.h"
#include "Mondrel/misc/DialogFramework/ListViewDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTLocAlias.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// Asks the control for a cell as it would be displayed. The buffer starts zeroed, so a cell
// without text comes back as an empty string.
std::string CellText(HWND list, int row, int column) {
  char text[260] = {};
  LVITEMA item = {};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof(text);
  SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
  return text;
}

// Each row's quest and alias name, "quest/alias" a row.
std::vector<std::string> QuestsAndNames(HWND window) {
  // Column 0 holds the quest and column 2 the alias name. The rows are read afresh on each call,
  // so the same window can be checked before and after a change.
  HWND list = GetDlgItem(window, kListViewDialogList);
  std::vector<std::string> rows;
  const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) rows.push_back(CellText(list, row, 0) + "/" + CellText(list, row, 2));
  return rows;
}

}  // namespace

TEST(QuestAliasUseList, EveryAliasOfEveryQuestIsARowWithItsQuestKindNameReserveAndFill) {
  ReportCapture capture;
  HandlerTestScope handler{0x1000};
  auto* first = new QRNQuest();
  auto* second = new QRNQuest();
  first->SetFormID(0x900, false);
  first->SetEditorID("FirstQuest");
  second->SetFormID(0x901, false);
  second->SetEditorID("SecondQuest");
  handler->AddForm(first);
  handler->AddForm(second);
  // Alias IDs are unique only within their quest: Guard and Thief both have ID 0, so a row needs
  // the quest as well to find its alias.
  auto* guard = new VLTRefAlias(first, 0);
  guard->SetName("Guard");
  // Guard alone reserves its target and must show Y; the other two rows show N.
  guard->SetFlags(VLTBaseAlias::kFlagReservesTarget);
  guard->SetFillType(VLTRefAlias::kForced);
  first->AddAlias(guard);
  auto* town = new VLTLocAlias(first, 1);
  town->SetName("Town");
  first->AddAlias(town);
  auto* thief = new VLTRefAlias(second, 0);
  thief->SetName("Thief");
  thief->SetFillType(VLTRefAlias::kForced);
  second->AddAlias(thief);

  HWND window = QuestAliasUseList::Show(nullptr);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(GetOpenListViewDialogCount(), 1u);
  VLTListViewDialog* dialog = GetOpenListViewDialog(0);
  EXPECT_STREQ(dialog->GetTitle(), "Alias Use List");
  const char* headers[] = {"任务", "类型", "Alias", "Reserves", "Fill Type"};
  const int widths[] = {20, 15, 20, 15, 30};
  ASSERT_EQ(dialog->GetColumnCount(), 5u);
  for (uint32_t c = 0; c < 5; ++c) {
    EXPECT_STREQ(dialog->GetColumn(c)->header, headers[c]);
    EXPECT_EQ(dialog->GetColumn(c)->width, widths[c]);
  }
  char fill[260] = {};
  // The expected fill text comes from the alias itself, so the test does not fix its wording.
  // Thief has the same fill type with nothing else set, so the same text serves for its row.
  guard->GetFillText(first, fill, sizeof fill);
  const std::vector<std::vector<std::string>> rows = {
      {"FirstQuest", "Ref", "Guard", "Y", fill},
      {"FirstQuest", "Loc", "Town", "N", ""},
      {"SecondQuest", "Ref", "Thief", "N", fill},
  };
  // The rows above hold their own copies of the text, so the buffer can be reused for Town. Its
  // empty entry in the table is replaced by this text in the loop, at row 1, column 4.
  town->GetFillText(first, fill, sizeof fill);
  HWND list = GetDlgItem(window, kListViewDialogList);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 5; ++column) {
      const std::string expected = row == 1 && column == 4 ? std::string(fill) : rows[size_t(row)][size_t(column)];
      EXPECT_EQ(CellText(list, row, column), expected) << row << ", " << column;
    }
  }
  // The window is closed before the quests its rows refer to are cleared.
  CloseListViewDialogs();
  handler->ClearData();
}

TEST(QuestAliasUseList, RowsOutliveTheAliasObjectsAQuestWindowsOkReplacesAndAreMadeAnew) {
  QRNQuestEditor::Install();
  DataFolderScope data;
  FixtureBuilder b(false);
  // A plugin file with a single quest record, so the quest is a loaded form that can be found by
  // its ID and opened in its editor. The aliases are added in memory afterwards.
  data.WriteFile("Quests.qdp", b.File(b.Group(0, CodeOf("QUST"), b.Record("QUST", 0x8C0, b.Text("EDID", "Hunt")))));
  data.Select({}, "Quests.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* quest = dynamic_cast<QRNQuest*>(QRNForm::LookupByID(0x8C0));
  ASSERT_NE(quest, nullptr);
  for (const char* name : {"Guard", "Thief"}) {
    auto* alias = new VLTRefAlias(quest, quest->TakeNextAliasID());
    alias->SetName(name);
    quest->AddAlias(alias);
  }
  // The use list is opened before the edit and stays open throughout, so its rows are first made
  // from the old alias objects.
  HWND uses = QuestAliasUseList::Show(nullptr);
  ASSERT_NE(uses, nullptr);
  EXPECT_EQ(QuestsAndNames(uses), (std::vector<std::string>{"Hunt/Guard", "Hunt/Thief"}));

  // OK in the quest window with an alias renamed, one removed and one added:
  // the quest's old alias objects are gone.
  QRNDialog::OpenFormDialog(quest, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(quest);
  ASSERT_NE(dialog, nullptr);
  // The quest window edits a local copy. The changes below touch only that copy, and the quest
  // keeps Guard and Thief until OK.
  auto* copy = dynamic_cast<QRNQuest*>(QRNDialog::GetLocalCopyForm(dialog));
  ASSERT_NE(copy, nullptr);
  // Guard in slot 0 is renamed, Thief in slot 1 is deleted and Scout is appended, so the count is
  // two again. An unchanged count alone would not show that the rows were renewed.
  copy->GetAliasAt(0)->SetName("Captain");
  copy->DeleteAliasAt(1);
  auto* scout = new VLTRefAlias(copy, copy->TakeNextAliasID());
  scout->SetName("Scout");
  copy->AddAlias(scout);
  // SendMessageA returns only after the OK has been handled, so the quest and the use list can be
  // checked straight away.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  ASSERT_EQ(QRNDialog::FindFormDialog(quest), nullptr);
  ASSERT_EQ(quest->GetAliasCount(), 2u);
  // The same window is read without another call to Show, so it must have renewed its rows itself.
  // A row that kept a pointer to an alias would now refer to a deleted object.
  EXPECT_EQ(QuestsAndNames(uses), (std::vector<std::string>{"Hunt/Captain", "Hunt/Scout"}));
  CloseListViewDialogs();
}
