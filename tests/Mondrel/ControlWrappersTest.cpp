// Control wrappers: the edge behaviour dialogs rely on, driven by messages.

#include "Mondrel/QRNForms/FormComponents/QRNDescriptionDialog.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "QRNShared/RecordsTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Profile.h"
#include "Platform/SpellCheck/SpellCheck.h"
#include "QXCore/QXString.h"

namespace {

// The parent is a pop-up without WS_VISIBLE, so the controls never reach the screen even though
// they carry WS_VISIBLE themselves. Destroying a window destroys its children too, so tests leave
// every control made here to the destructor.
struct ControlFixture {
  HWND parent = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 400, 400, nullptr, nullptr, nullptr, nullptr);
  HWND Create(const char* className, DWORD style = 0) {
    return CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 200, 200, parent, nullptr, nullptr,
                           nullptr);
  }
  ~ControlFixture() { DestroyWindow(parent); }
};

// Item data is only stored and compared as a pointer-sized number; the pointer made here must
// never be dereferenced.
void* Data(intptr_t value) { return reinterpret_cast<void*>(value); }

// For a window of the same process GetWindowTextA sends WM_GETTEXT, so a subclassed control can
// answer with text other than what it stores. Text beyond 63 characters is cut.
std::string TextOf(HWND window) {
  char text[64] = "";
  GetWindowTextA(window, text, sizeof(text));
  return text;
}

}  // namespace

TEST(ControlWrappers, ComboSelectionByDataAndByTextPrefix) {
  ControlFixture f;
  // CBS_SORT is left out, so entries keep the order in which they are added. The indices below
  // rely on it: 0 is the null entry, 1 Apple, 2 Banana, 3 Apricot.
  HWND combo = f.Create("ComboBox", CBS_DROPDOWNLIST);
  ComboBoxAddItem(combo, nullptr, Data(0), false);
  ComboBoxAddItem(combo, "Apple", Data(7), true);
  ComboBoxAddItem(combo, "Banana", Data(7), false);
  ComboBoxAddItem(combo, "Apricot", Data(9), false);
  char text[16];
  // Nothing is selected yet although four entries exist. Null data alone does not prove that,
  // because entry 0 also holds null; the empty text tells the two apart.
  ComboBoxGetSelectedText(combo, text, sizeof(text));
  EXPECT_STREQ(text, "");
  EXPECT_EQ(ComboBoxGetSelectedData(combo), nullptr);

  ComboBoxSelectByData(combo, Data(7));  // the higher index wins
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
  ComboBoxSelectByData(combo, Data(42));  // no entry holds it: entry 0
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
  ComboBoxGetSelectedText(combo, text, sizeof(text));
  EXPECT_STREQ(text, "NONE");
  // "NONE" needs five bytes with its terminator. The buffer still holds it from the call before,
  // so the wrapper has to clear the buffer and not just skip the copy.
  ComboBoxGetSelectedText(combo, text, 4);  // too small: stays empty
  EXPECT_STREQ(text, "");

  // The match ignores case and fits both Apple and Apricot. A search from the top would stop at
  // Apple with data 7; starting at 2 it passes Banana and finds Apricot with data 9.
  ComboBoxSelectString(combo, "ap");  // the search starts at index 2
  EXPECT_EQ(ComboBoxGetSelectedData(combo), Data(9));
  EXPECT_EQ(ComboBoxFindData(nullptr, Data(7)), -1);
  EXPECT_EQ(ComboBoxGetItemData(combo, -1), nullptr);
}

TEST(ControlWrappers, ClampedFieldReadsClampedBeforeItLosesTheFocus) {
  ReportCapture capture;
  ControlFixture f;
  HWND edit = f.Create("Edit");
  struct Case {
    float minimum, maximum;
    bool integer;
    int decimals;
    const char* typed;
    const char* read;
  };
  // In the reversed range 10 to 5 the minimum wins, so both 7 and 1 read as 10.0. The decimals pad
  // the result, 0.25 becoming 0.250, and an empty field stays empty instead of turning into the
  // minimum.
  const Case cases[] = {
      {0, 100, true, 0, "250", "100"},  {10, 5, false, 1, "7", "10.0"}, {10, 5, false, 1, "1", "10.0"},
      {0, 1, false, 3, "0.25", "0.250"}, {-5, 5, true, 0, "-9", "-5"},   {0, 100, true, 0, "", ""},
  };
  for (const Case& c : cases) {
    // The same control is clamped again in each round and has to take the new limits. That this
    // raises no report is checked after the loop.
    ClampEditControl(edit, c.minimum, c.maximum, c.integer, c.decimals);
    SetWindowTextA(edit, c.typed);
    EXPECT_EQ(TextOf(edit), c.read) << c.typed;
    QXString whole;
    // The control was created without an ID, and GetDlgItemString finds it by ID. Reading through
    // the dialog helper must give the same clamped text as reading the window directly.
    SetWindowLongPtrA(edit, GWLP_ID, 77);
    GetDlgItemString(f.parent, 77, whole);
    EXPECT_STREQ(whole.c_str(), c.read) << c.typed;
  }
  // The shown text changes when the field loses the focus.
  ClampEditControl(edit, 0, 100, true, 0);
  SetWindowTextA(edit, "250");
  SendMessageA(edit, WM_KILLFOCUS, 0, 0);
  // While the field is subclassed, a read gives 100 whether or not the stored text was changed.
  // Sending WM_DESTROY by hand drops the subclass but keeps the window, so the next read proves
  // that losing the focus rewrote the text itself.
  SendMessageA(edit, WM_DESTROY, 0, 0);  // unsubclassed: now the raw text shows
  EXPECT_EQ(TextOf(edit), "100");
  EXPECT_EQ(capture.m_reports.size(), 0u);

  HWND used = f.Create("Edit");
  // A user data slot that is already taken makes the wrapper report and give up. The combo box
  // below follows the same rule with its own message.
  SetWindowLongPtrA(used, GWLP_USERDATA, 1);
  ClampEditControl(used, 0, 1, true, 0);
  EXPECT_EQ(capture.Count("Could not clamp values in dialog edit field.", 0), 1);
  HWND combo = f.Create("ComboBox");
  SetWindowLongPtrA(combo, GWLP_USERDATA, 1);
  EnableComboBoxFormEditing(combo);
  EXPECT_EQ(capture.Count("Could not enable form editing on combo box.", 0), 1);
}

TEST(ControlWrappers, ListViewTabAndTreeEdgeCases) {
  ControlFixture f;
  HWND list = f.Create("SysListView32", LVS_REPORT);
  EXPECT_EQ(ListViewClickItem(list, 0), 0);  // empty list: nothing sent
  ListViewInsertColumn(list, 0, "Name", 100, LVCFMT_LEFT);
  ListViewInsertColumn(list, 1, "ID", 60, LVCFMT_LEFT);
  EXPECT_EQ(ListViewGetColumnCount(list), 2);
  // Index -1 appends, and the return value is the index of the new row.
  EXPECT_EQ(ListViewInsertTextItem(list, "One", -1, 0, Data(1)), 0);
  EXPECT_EQ(ListViewInsertTextItem(list, "Two", -1, 0, Data(2)), 1);
  EXPECT_EQ(ListViewFindItemByText(list, "Two"), 1);
  // Index 5 lies past the two rows. The result equals the row count, as it did for the empty list
  // above, and no row becomes selected.
  EXPECT_EQ(ListViewClickItem(list, 5), 2);
  EXPECT_EQ(ListViewGetSelectedIndex(list), -1);
  ListViewClickItem(list, 1);
  EXPECT_EQ(ListViewGetSelectedData(list), Data(2));
  EXPECT_EQ(ListViewSelectItemByData(list, Data(1), false), 0);
  EXPECT_EQ(ListViewGetSelectedIndex(list), 0);
  // A search that finds nothing also clears the selection; row 0 was selected just before.
  EXPECT_EQ(ListViewSelectItemByData(list, Data(3), false), -1);
  EXPECT_EQ(ListViewGetSelectedIndex(list), -1);

  HWND tabs = f.Create("SysTabControl32");
  EXPECT_EQ(TabControlInsertItem(tabs, 0, "First", Data(5)), 0);
  // Index 0 is occupied, so the second insert is refused: the count stays 1 and the tab keeps data
  // 5.
  EXPECT_NE(TabControlInsertItem(tabs, 0, "Again", Data(6)), 0);
  EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(TabControlGetItemData(tabs, 0), Data(5));
  EXPECT_EQ(TabControlDeleteItem(tabs, 3), 0);

  HWND tree = f.Create("SysTreeView32");
  TVINSERTSTRUCTA insert{};
  insert.hParent = TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM;
  insert.item.pszText = const_cast<char*>("Root");
  insert.item.lParam = 10;
  auto* root = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
  insert.hParent = root;
  // Only the parent and the data change, so both items show "Root" and the data alone tells them
  // apart.
  insert.item.lParam = 11;
  auto* leaf = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
  // The root is still collapsed here, so the search has to follow the item hierarchy and not just
  // the visible rows.
  EXPECT_EQ(TreeViewFindItemByData(tree, Data(11)), leaf);
  EXPECT_EQ(TreeViewFindItemByData(tree, Data(12)), nullptr);
  // TVM_GETITEMRECT fails for an item under a collapsed parent, so the tree must be expanded
  // before the leaf is measured.
  TreeViewExpandAll(tree, root);
  RECT rect{};
  // The message expects the item handle in the first bytes of the rectangle that it then fills in.
  // Copying the bytes avoids writing through a pointer of another type.
  std::memcpy(&rect, &leaf, sizeof(leaf));
  ASSERT_TRUE(SendMessageA(tree, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&rect)));
  const int height = rect.bottom - rect.top;
  // The fixed offsets fit only an 18 pixel row, where each band is 6 high: 4 from the bottom is
  // the lower band (1), 10 the middle (2) and 16 the upper (0). Other row heights are covered by
  // the relative checks below.
  if (height == 18) {
    EXPECT_EQ(TreeViewGetDropPosition(tree, leaf, POINT{5, rect.bottom - 4}), 1);
    EXPECT_EQ(TreeViewGetDropPosition(tree, leaf, POINT{5, rect.bottom - 10}), 2);
    EXPECT_EQ(TreeViewGetDropPosition(tree, leaf, POINT{5, rect.bottom - 16}), 0);
  }
  // Bands by thirds of the height (halves for an item with children).
  EXPECT_EQ(TreeViewGetDropPosition(tree, leaf, POINT{5, rect.bottom - 1}), 1);
  EXPECT_EQ(TreeViewGetDropPosition(tree, leaf, POINT{5, rect.bottom - height / 2}), 2);
  EXPECT_EQ(TreeViewGetDropPosition(tree, leaf, POINT{5, rect.top}), 0);
  std::memcpy(&rect, &root, sizeof(root));
  SendMessageA(tree, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&rect));
  // The middle of the row gave 2 for the leaf. The root has a child, so there is no middle band
  // and the same point counts as the upper half.
  EXPECT_EQ(TreeViewGetDropPosition(tree, root, POINT{5, rect.bottom - height / 2}), 0);
}

TEST(ControlWrappers, FloatFieldsAndClampedRectangles) {
  ControlFixture f;
  HWND edit = f.Create("Edit");
  SetWindowLongPtrA(edit, GWLP_ID, 300);
  // The field keeps only the two decimals written, so reading it back gives 1.23 and not the value
  // passed in.
  SetDlgItemFloat(f.parent, 300, 1.23456f, 2);
  EXPECT_EQ(TextOf(edit), "1.23");
  EXPECT_FLOAT_EQ(GetDlgItemFloat(f.parent, 300), 1.23f);
  SetWindowTextA(edit, "");
  EXPECT_EQ(GetDlgItemFloat(f.parent, 300), 0.0f);

  RECT wide{0, 0, 100, 6};
  // The width can give 5 on each side. The height of 6 cannot, as the edges would cross at 5 and
  // 1, so they meet in the middle at 3.
  DeflateRectClamped(wide, 5);
  EXPECT_EQ(wide.left, 5);
  EXPECT_EQ(wide.right, 95);
  EXPECT_EQ(wide.top, 3);
  EXPECT_EQ(wide.bottom, 3);
}

TEST(ControlWrappers, SpellCheckerStartsOnceAndReportsAFailedStart) {
  ReportCapture capture;
  const int16_t other = SSCE_OpenSession();  // the engine is busy: start-up fails
  SpellCheckStartup();
  EXPECT_EQ(capture.Count("Failed to initialize spellchecker.", 0), 1);
  EXPECT_EQ(SpellCheckGetSession(), -1);
  // The other session must be closed before the next start, which then succeeds: a failed start
  // does not block a later one.
  SSCE_CloseSession(other);

  EXPECT_EQ(GetDescriptionSpellCheckFunction(), nullptr);  // a failed start installs no description check

  SpellCheckStartup();
  EXPECT_GE(SpellCheckGetSession(), 0);
  // Edited descriptions are spell checked from now on.
  EXPECT_EQ(GetDescriptionSpellCheckFunction(), &SpellCheckDialogItem);
  SpellCheckStartup();  // already open: nothing
  EXPECT_EQ(capture.Count("Failed to initialize spellchecker."), 1);
  SpellCheckShutdown();
  EXPECT_EQ(SpellCheckGetSession(), -1);
  EXPECT_EQ(GetDescriptionSpellCheckFunction(), nullptr);
  EXPECT_EQ(SSCE_CloseSession(0), SSCE_INVALID_SESSION_ERR);  // the session was closed
}

namespace {

// GetWindowRect answers in screen coordinates. A null source window means the screen, and the
// count 2 covers the rectangle's two corner points.
RECT RectIn(HWND child, HWND parent) {
  RECT rect{};
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&rect), 2);
  return rect;
}

POINT ScreenPoint(HWND window, int x, int y) {
  POINT point{x, y};
  ClientToScreen(window, &point);
  return point;
}

}  // namespace

TEST(ControlWrappers, SplitterBarLaysOutThePanesAndMovesThemWhenDragged) {
  ControlFixture f;
  auto pane = [&](int x, int width) {
    return CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, x, 0, width, 80, f.parent, nullptr, nullptr, nullptr);
  };
  HWND left = pane(0, 100);
  HWND bar = pane(150, 10);
  HWND right = pane(200, 100);
  // The bar is moved against the left pane and becomes 5 wide. The right pane starts where the bar
  // ends and keeps its right edge at 300, so it grows from 100 to 195.
  InstallSplitterBar(bar, left, right);
  EXPECT_EQ(RectIn(bar, f.parent).left, 100);
  EXPECT_EQ(RectIn(bar, f.parent).right, 105);
  EXPECT_EQ(RectIn(right, f.parent).left, 105);
  EXPECT_EQ(RectIn(right, f.parent).right, 300);

  // The mouse messages all carry position 0, so the distance comes from the cursor alone: from 102
  // to 122 is 20, which takes the bar from 100 to 120.
  Win32SetCursorPosition(ScreenPoint(f.parent, 102, 10));
  SendMessageA(bar, WM_NCHITTEST, 0, 0);
  SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  Win32SetCursorPosition(ScreenPoint(f.parent, 122, 10));
  SendMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, 0);
  SendMessageA(bar, WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(RectIn(left, f.parent).right, 120);
  EXPECT_EQ(RectIn(bar, f.parent).left, 120);
  EXPECT_EQ(RectIn(right, f.parent).left, 125);
  EXPECT_EQ(RectIn(right, f.parent).right, 300);

  // The cursor is held at the right pane's right edge: the bar moves by that much.
  SetSplitterBarsEnabled(false);
  SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, 0);  // ignored while disabled
  // The switch takes no window, so it is not tied to this bar. Left off, it would also make the
  // next drag do nothing.
  SetSplitterBarsEnabled(true);
  SendMessageA(bar, WM_NCHITTEST, 0, 0);
  Win32SetCursorPosition(ScreenPoint(f.parent, 122, 10));
  SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  Win32SetCursorPosition(ScreenPoint(f.parent, 500, 10));
  SendMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, 0);
  SendMessageA(bar, WM_LBUTTONUP, 0, 0);
  // The cursor goes to 500 but counts only up to 300. The drag began at 122, so the bar moves by
  // 178 and ends at 298.
  EXPECT_EQ(RectIn(bar, f.parent).left, 120 + (300 - 122));
  ReleaseCapture();
}

TEST(ControlWrappers, TreeDragAndDropReportsTheTargetAndPosition) {
  ControlFixture f;
  HWND tree = f.Create("SysTreeView32");
  SetWindowLongPtrA(tree, GWLP_ID, 900);
  HTREEITEM items[3] = {};
  for (int i = 0; i < 3; ++i) {
    TVINSERTSTRUCTA insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<char*>("Item");
    items[i] = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
  }
  // Both callbacks reach this state through the user pointer. Position starts at -1, which is none
  // of the drop bands, so a drop that never happened cannot pass for one.
  struct Drop {
    HTREEITEM dragged = nullptr, target = nullptr;
    int position = -1;
    bool allow = true;
  } drop;
  auto mayDrag = [](HWND, HTREEITEM, void* user) { return static_cast<Drop*>(user)->allow; };
  auto onDrop = [](HWND, HTREEITEM dragged, HTREEITEM target, int position, void* user) {
    auto* d = static_cast<Drop*>(user);
    d->dragged = dragged;
    d->target = target;
    d->position = position;
  };
  // The result starts at 7 to show who wrote it: a handled message must set it to 0, an unhandled
  // one must leave it alone. The drag itself lasts from one call to the next.
  auto run = [&](UINT message, LPARAM lParam) {
    INT_PTR result = 7;
    const bool handled = TreeViewHandleDragDrop(f.parent, message, 0, lParam, &result, 900, mayDrag, onDrop, &drop);
    EXPECT_EQ(result, handled ? 0 : 7);
    return handled;
  };
  NMTREEVIEWA begin{};
  begin.hdr.hwndFrom = tree;
  begin.hdr.idFrom = 900;
  begin.hdr.code = TVN_BEGINDRAGA;
  begin.itemNew.hItem = items[0];

  drop.allow = false;
  // A refused drag still counts as a handled notification; the refusal shows only in the mouse
  // move that follows.
  EXPECT_TRUE(run(WM_NOTIFY, reinterpret_cast<LPARAM>(&begin)));
  EXPECT_FALSE(run(WM_MOUSEMOVE, 0));  // refused: nothing is dragged

  drop.allow = true;
  EXPECT_TRUE(run(WM_NOTIFY, reinterpret_cast<LPARAM>(&begin)));
  RECT rect{};
  std::memcpy(&rect, &items[2], sizeof(items[2]));
  SendMessageA(tree, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&rect));
  // The last pixel row of the third item lies in its lower band, so the drop is reported with
  // position 1.
  Win32SetCursorPosition(ScreenPoint(tree, 5, rect.bottom - 1));
  EXPECT_TRUE(run(WM_MOUSEMOVE, 0));
  EXPECT_TRUE(run(WM_LBUTTONUP, 0));
  EXPECT_EQ(drop.dragged, items[0]);
  EXPECT_EQ(drop.target, items[2]);
  EXPECT_EQ(drop.position, 1);
  EXPECT_FALSE(run(WM_LBUTTONUP, 0));  // the drag has ended
}

TEST(ControlWrappers, CopyFileWithProgressCopiesEveryByteAndRefusesEmptyNames) {
  // The process ID keeps test runs that overlap from sharing a folder.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("tarnwick-copy-test-" + std::to_string(GetCurrentProcessId()));
  std::filesystem::create_directories(folder);
  std::string bytes(200000, '\0');
  // The factor 7 is odd, so every 256 bytes run through all byte values, zeros and line ends
  // included. A copy that stops at a zero or translates line ends would differ.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7);
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // copied.
  std::ofstream(folder / "source.bin", std::ios::binary) << bytes;
  const std::string source = (folder / "source.bin").string();
  const std::string target = (folder / "target.bin").string();
  EXPECT_TRUE(CopyFileWithProgress(source.c_str(), target.c_str()));
  std::ifstream copied(target, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(copied)), std::istreambuf_iterator<char>()), bytes);
  EXPECT_FALSE(CopyFileWithProgress("", target.c_str()));
  EXPECT_FALSE(CopyFileWithProgress((folder / "missing.bin").string().c_str(), target.c_str()));
  std::filesystem::remove_all(folder);
}

TEST(ControlWrappers, ListViewColumnWidthsRoundTripThroughThePreferencesFile) {
  TemporaryWorkingFolder folder;
  ControlFixture f;
  HWND list = f.Create("SysListView32", LVS_REPORT);
  ListViewInsertColumn(list, 0, "Name", 80, LVCFMT_LEFT);
  ListViewInsertColumn(list, 1, "ID", 60, LVCFMT_LEFT);
  SaveListViewColumnWidths(list, "Test List");
  // The key holds the zero-based column index, so column 1 is the second one, 60 wide.
  EXPECT_EQ(GetPrivateProfileIntA("常规", "Test List Column 1 width", 0, "VardelEditorPrefs.ini"), 60u);
  // Both columns are narrowed first, so that a width of 80 afterwards can only come from the file.
  SendMessageA(list, LVM_SETCOLUMNWIDTH, 0, 10);
  SendMessageA(list, LVM_SETCOLUMNWIDTH, 1, 10);
  WritePrivateProfileStringA("常规", "Test List Column 1 width", "0", "VardelEditorPrefs.ini");
  LoadListViewColumnWidths(list, "Test List");
  EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 0, 0), 80);
  EXPECT_EQ(SendMessageA(list, LVM_GETCOLUMNWIDTH, 1, 0), 10);  // 0 keeps the width
}
