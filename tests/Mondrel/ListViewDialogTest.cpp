// The list-view report dialogs: columns, rows, sorting by column kind, the
// sort parameter of several open dialogs, and closing them all.

#include "Mondrel/misc/DialogFramework/ListViewDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/DataHandlerTestSupport.h"

namespace {

// Opens the report dialogs without a modal loop, clicks their headers by notification and reads
// the rows back, or calls the comparison function directly. Both ways rest on one sort value: the
// column counted from one, negative for descending. For the comparison it sits in the low 16 bits
// of the parameter, with the dialog's index among the open ones in the high 16. A dialog must
// therefore be shown before its columns can be compared.
std::string CellText(HWND list, int row, int column) {
  char text[260] = {};
  LVITEMA item = {};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof(text);
  SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
  return text;
}

// Rows come in the order shown, so a sort can be checked by comparing whole columns.
std::vector<std::string> Column(HWND list, int column) {
  std::vector<std::string> texts;
  const int rows = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < rows; ++row) texts.push_back(CellText(list, row, column));
  return texts;
}

// Sends the dialog the notification its list would send for a header click. Columns count from
// zero here, unlike in the sort value.
void ClickColumn(HWND window, int column) {
  NMLISTVIEW click = {};
  click.hdr.hwndFrom = GetDlgItem(window, kListViewDialogList);
  click.hdr.idFrom = kListViewDialogList;
  click.hdr.code = LVN_COLUMNCLICK;
  click.iSubItem = column;
  SendMessageA(window, WM_NOTIFY, kListViewDialogList, reinterpret_cast<LPARAM>(&click));
}

// Rows are strings; column 0 the string, column 1 the same string.
void TwoColumnText(char* buffer, uint32_t size, void* item, int column) {
  // Both columns give the same string, so a different result can come only from the column's kind.
  // For a higher column the buffer is left as it was.
  if (column <= 1) std::snprintf(buffer, size, "%s", static_cast<const char*>(item));
}

// The destructor's body runs before the members go, so dialogs are closed first, then the forms
// they may list are cleared, and only then do the handler and the capture end.
struct Fixture {
  ReportCapture capture;
  HandlerTestScope handler;
  ~Fixture() {
    CloseListViewDialogs();
    handler->ClearData();
  }
  // The IDs are set first, so the handler receives a form that can already be identified.
  QRNForm* AddForm(const char* editorID, uint32_t formID) {
    QRNForm* form = handler->CreateFormByType(kFormTypeSTAT);
    form->SetFormID(formID, false);
    form->SetEditorID(editorID);
    handler->AddForm(form);
    return form;
  }
};

}  // namespace

TEST(ListViewDialog, FormListSortsByFormIDAsHexadecimalAndListsADuplicateOnce) {
  Fixture f;
  QRNForm* big = f.AddForm("Big", 0xA00);
  QRNForm* small = f.AddForm("small", 0x9FF);
  auto* dialog = new VLTFormListViewDialog();
  dialog->SetTitle("Report");
  dialog->AddForm(big, false);
  dialog->AddForm(small, false);
  dialog->AddForm(big, false);
  // The second adding of Big is dropped: three calls, two items.
  EXPECT_EQ(dialog->GetItemCount(), 2u);
  HWND window = reinterpret_cast<HWND>(dialog->Show(nullptr, false));
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsListViewDialog(window));
  char caption[64] = "";
  GetWindowTextA(window, caption, sizeof(caption));
  EXPECT_STREQ(caption, "Report");
  HWND list = GetDlgItem(window, kListViewDialogList);
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"Big", "small"}));
  // Until a header is clicked the rows keep the order of adding, here A00 before 9FF.
  EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"00000A00", "000009FF"}));
  ClickColumn(window, 1);
  EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"000009FF", "00000A00"}));
  // Column 1 is kept as 2 and the next click negates it to -2. Counting from one is needed because
  // a column 0 could not carry a sign.
  EXPECT_EQ(GetWindowLongPtrA(list, GWLP_USERDATA), 2);
  ClickColumn(window, 1);
  EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"00000A00", "000009FF"}));
  EXPECT_EQ(GetWindowLongPtrA(list, GWLP_USERDATA), -2);
  // Text sorts ignore case.
  ClickColumn(window, 0);
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"Big", "small"}));
  DestroyWindow(window);
  EXPECT_FALSE(IsListViewDialog(window));
}

TEST(ListViewDialog, ColumnKindsCompareTheirWayAndIncompleteHexComparesEqual) {
  Fixture f;
  auto* dialog = new VLTListViewDialog(&TwoColumnText, nullptr);
  dialog->AddColumn("Text", VLTListViewColumn::kText, 50, false);
  dialog->AddColumn("Value", VLTListViewColumn::kHexadecimal, 50, false);
  HWND window = reinterpret_cast<HWND>(dialog->Show(nullptr, false));
  ASSERT_NE(window, nullptr);
  // The lambda below leaves the index at 0, so this dialog has to be the only open one.
  ASSERT_EQ(GetOpenListViewDialogCount(), 1u);
  auto compare = [](const char* a, const char* b, int32_t value) {
    // The cast to 16 bits keeps a negative column out of the index: -2 becomes 0xFFFE, where a
    // plain sign extension would fill the high word too.
    return CompareListViewDialogItems(reinterpret_cast<LPARAM>(a), reinterpret_cast<LPARAM>(b),
                                      static_cast<LPARAM>(static_cast<uint16_t>(value)));
  };
  // 0xFF is 255 and 0x100 is 256, so FF comes first; as text "FF" would come after "100".
  EXPECT_EQ(compare("FF", "100", 2), -1);
  EXPECT_EQ(compare("FF", "100", -2), 1);
  // The x leaves the number only partly read, and such a pair counts as equal.
  EXPECT_EQ(compare("FFx", "100", 2), 0);
  EXPECT_EQ(compare("abc", "ABD", 1), -1);
  EXPECT_EQ(compare("abc", "ABC", 1), 0);
  DestroyWindow(window);
}

TEST(ListViewDialog, DecimalAndIntegerColumnsCompareByValue) {
  Fixture f;
  auto* dialog = new VLTListViewDialog(&TwoColumnText, nullptr);
  dialog->AddColumn("Decimal", VLTListViewColumn::kDecimal, 50, false);
  dialog->AddColumn("Integer", VLTListViewColumn::kInteger, 50, false);
  HWND window = reinterpret_cast<HWND>(dialog->Show(nullptr, false));
  ASSERT_NE(window, nullptr);
  auto compare = [](const char* a, const char* b, int32_t value) {
    return CompareListViewDialogItems(reinterpret_cast<LPARAM>(a), reinterpret_cast<LPARAM>(b),
                                      static_cast<LPARAM>(static_cast<uint16_t>(value)));
  };
  // By value 9.5 is below 10.25, though its text sorts after it. In the next line different texts
  // of one value are equal.
  EXPECT_EQ(compare("9.5", "10.25", 1), -1);
  EXPECT_EQ(compare("2.0", "2", 1), 0);
  EXPECT_EQ(compare("12", "9", 2), 1);
  // The sign counts: -3 is below 2.
  EXPECT_EQ(compare("-3", "2", 2), -1);
  DestroyWindow(window);
}

TEST(ListViewDialog, TwoOpenDialogsEachSortTheirOwnRowsByTheIndexInTheParameter) {
  Fixture f;
  auto* first = new VLTListViewDialog(&TwoColumnText, nullptr);
  first->AddColumn("Text", VLTListViewColumn::kText, 50, false);
  auto* second = new VLTListViewDialog(&TwoColumnText, nullptr);
  second->AddColumn("Number", VLTListViewColumn::kInteger, 50, false);
  HWND firstWindow = reinterpret_cast<HWND>(first->Show(nullptr, false));
  HWND secondWindow = reinterpret_cast<HWND>(second->Show(nullptr, false));
  ASSERT_NE(firstWindow, nullptr);
  ASSERT_NE(secondWindow, nullptr);
  ASSERT_EQ(GetOpenListViewDialogCount(), 2u);
  // The index follows the order of opening, from zero.
  EXPECT_EQ(GetOpenListViewDialog(1), second);
  const char* nine = "9";
  const char* ten = "10";
  auto compare = [&](uint32_t index) {
    // The same two strings and the same column 1 ascending go to each dialog, so the index alone
    // changes the outcome.
    return CompareListViewDialogItems(reinterpret_cast<LPARAM>(nine), reinterpret_cast<LPARAM>(ten),
                                      static_cast<LPARAM>((index << 16) | 1u));
  };
  EXPECT_EQ(compare(0), 1);    // as text "9" > "10"
  EXPECT_EQ(compare(1), -1);   // as integers
  EXPECT_EQ(compare(7), 0);    // no such dialog
  // Closing the first dialog empties its slot without moving the second, whose index 1 stays valid
  // for its sorts.
  DestroyWindow(firstWindow);
  EXPECT_EQ(compare(0), 0);    // its slot is empty now
  EXPECT_EQ(compare(1), -1);
  CloseListViewDialogs();
  EXPECT_FALSE(IsWindow(secondWindow));
  EXPECT_EQ(GetOpenListViewDialogCount(), 0u);
}

TEST(ListViewDialog, PercentColumnsShareTheWidthLeftBesideTheScrollBar) {
  Fixture f;
  auto* dialog = new VLTListViewDialog(&TwoColumnText, nullptr);
  dialog->AddColumn("Wide", VLTListViewColumn::kText, 95, true);
  dialog->AddColumn("Pixels", VLTListViewColumn::kText, 37, false);
  HWND window = reinterpret_cast<HWND>(dialog->Show(nullptr, false));
  ASSERT_NE(window, nullptr);
  HWND list = GetDlgItem(window, kListViewDialogList);
  RECT client = {};
  GetClientRect(list, &client);
  // The scroll bar's width is taken off whether or not the bar is showing.
  const int available = client.right - client.left - GetSystemMetrics(SM_CXVSCROLL);
  ASSERT_GT(available, 0);
  // The fraction is cut, not rounded: with 401 pixels available, 380.95 gives 380. The column
  // added with false keeps its 37 pixels.
  EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0), static_cast<int>(95 * 0.01 * available));
  EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0), 37);
  DestroyWindow(window);
}

TEST(ListViewDialog, FileListShowsTheNamesAndCancelEndsTheDialog) {
  Fixture f;
  auto* dialog = new VLTFileListViewDialog();
  char a[] = "meshes\\b.nif";
  char b[] = "Meshes\\a.nif";
  dialog->AddForm(a, false);
  dialog->AddForm(b, false);
  HWND window = reinterpret_cast<HWND>(dialog->Show(nullptr, false));
  ASSERT_NE(window, nullptr);
  HWND list = GetDlgItem(window, kListViewDialogList);
  ClickColumn(window, 0);
  // Ignoring case, the paths first differ at a against b, so the row added second comes first.
  EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"Meshes\\a.nif", "meshes\\b.nif"}));
  SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
  // Cancel may already have destroyed the window, so it is destroyed here only if it still exists.
  // Either way no dialog may remain counted as open.
  if (IsWindow(window)) DestroyWindow(window);
  EXPECT_EQ(GetOpenListViewDialogCount(), 0u);
}
