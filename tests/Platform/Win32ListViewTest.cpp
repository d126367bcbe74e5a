// List view, tree view and tab control: items, notifications with their
// codes, sorting, callbacks and input.

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32RowScroll.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Record {
  UINT code;
  int item;
  int subItem;
  UINT newState;
  UINT oldState;
};

std::vector<Record> g_notes;
std::vector<std::string> g_texts;
LRESULT g_answer = 0;  // what the host answers to TCN_SELCHANGING, LVN_ENDLABELEDIT ...

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_NOTIFY) return DefWindowProcA(window, message, wParam, lParam);
  auto* header = (NMHDR*)lParam;
  Record r{header->code, -1, -1, 0, 0};
  switch (header->code) {
    case LVN_GETDISPINFOA: {
      auto* info = (NMLVDISPINFOA*)lParam;
      r.item = info->item.iItem;
      r.subItem = info->item.iSubItem;
      if (info->item.mask & LVIF_TEXT)
        snprintf(info->item.pszText, (size_t)info->item.cchTextMax, "cell %d.%d (%ld)", info->item.iItem,
                 info->item.iSubItem, (long)info->item.lParam);
      break;
    }
    case LVN_ITEMCHANGED:
    case LVN_COLUMNCLICK:
    case LVN_BEGINDRAG: {
      auto* info = (NMLISTVIEW*)lParam;
      r.item = info->iItem;
      r.subItem = info->iSubItem;
      r.newState = info->uNewState;
      r.oldState = info->uOldState;
      break;
    }
    case NM_CLICK:
    case NM_DBLCLK: {
      char cls[32];
      GetClassNameA(header->hwndFrom, cls, sizeof cls);
      if (strcmp(cls, WC_LISTVIEWA) == 0) r.item = ((NMITEMACTIVATE*)lParam)->iItem;
      break;
    }
    case LVN_ENDLABELEDITA: {
      auto* info = (NMLVDISPINFOA*)lParam;
      g_texts.push_back(info->item.pszText ? info->item.pszText : "(null)");
      g_notes.push_back(r);
      return g_answer;
    }
    case TVN_SELCHANGINGA:
    case TVN_SELCHANGEDA:
    case TVN_ITEMEXPANDINGA:
    case TVN_ITEMEXPANDEDA:
    case TVN_BEGINDRAGA: {
      auto* info = (NMTREEVIEWA*)lParam;
      r.item = (int)info->itemNew.lParam;
      r.subItem = (int)info->action;
      r.oldState = (UINT)info->itemOld.lParam;
      g_notes.push_back(r);
      return header->code == TVN_SELCHANGINGA ? g_answer : 0;
    }
    case TVN_GETDISPINFOA: {
      auto* info = (NMTVDISPINFOA*)lParam;
      snprintf(info->item.pszText, (size_t)info->item.cchTextMax, "node %ld", (long)info->item.lParam);
      break;
    }
    case TCN_SELCHANGING:
    case LVN_DELETEALLITEMS:
      g_notes.push_back(r);
      return g_answer;
    case TTN_NEEDTEXTA: {
      auto* info = (NMTTDISPINFOA*)lParam;
      snprintf(info->szText, sizeof info->szText, "Tip for %u", (unsigned)info->hdr.idFrom);
      break;
    }
    default:
      break;
  }
  g_notes.push_back(r);
  return 0;
}

class ControlTest : public testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = "TestHost";
    RegisterClassA(&wc);  // fails harmlessly after the first test
    m_host = CreateWindowExA(0, "TestHost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                             nullptr, nullptr, nullptr);
    g_notes.clear();
    g_texts.clear();
    g_answer = 0;
  }
  void TearDown() override { DestroyWindow(m_host); }

  std::vector<UINT> Codes() const {
    std::vector<UINT> codes;
    for (const Record& r : g_notes) codes.push_back(r.code);
    return codes;
  }

  HWND m_host = nullptr;
};

HWND MakeListView(HWND host, DWORD style = 0) {
  HWND list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | style, 0, 0, 400, 24 + 17 * 5,
                              host, (HMENU)100, nullptr, nullptr);
  const char* names[] = {"Name", "Count"};
  for (int i = 0; i < 2; ++i) {
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = i ? LVCFMT_CENTER : LVCFMT_LEFT;
    column.cx = 150;
    column.pszText = (LPSTR)names[i];
    SendMessageA(list, LVM_INSERTCOLUMNA, (WPARAM)i, (LPARAM)&column);
  }
  return list;
}

int AddItem(HWND list, const char* text, LPARAM param) {
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = 0x7FFFFFFF;  // append
  item.pszText = (LPSTR)text;
  item.lParam = param;
  return (int)SendMessageA(list, LVM_INSERTITEMA, 0, (LPARAM)&item);
}

std::string ItemText(HWND list, int index, int subItem = 0) {
  char buffer[64] = "";
  LVITEMA item{};
  item.iSubItem = subItem;
  item.pszText = buffer;
  item.cchTextMax = sizeof buffer;
  SendMessageA(list, LVM_GETITEMTEXTA, (WPARAM)index, (LPARAM)&item);
  return buffer;
}

TEST_F(ControlTest, ListViewCallbackTextsComeFromGetDispInfo) {
  HWND list = MakeListView(m_host);
  AddItem(list, LPSTR_TEXTCALLBACKA, 42);
  AddItem(list, "plain", 7);
  LVITEMA sub{};
  sub.iSubItem = 1;
  sub.pszText = LPSTR_TEXTCALLBACKA;
  SendMessageA(list, LVM_SETITEMTEXTA, 1, (LPARAM)&sub);
  g_notes.clear();
  EXPECT_EQ(ItemText(list, 0), "cell 0.0 (42)");
  EXPECT_EQ(ItemText(list, 1), "plain");
  EXPECT_EQ(ItemText(list, 1, 1), "cell 1.1 (7)");
  ASSERT_EQ(g_notes.size(), 2u);
  EXPECT_EQ(g_notes[0].code, (UINT)-150);
  EXPECT_EQ(g_notes[1].subItem, 1);

  // Painting asks for every visible callback cell.
  g_notes.clear();
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
  std::vector<UINT> codes = Codes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), (UINT)LVN_GETDISPINFOA), 2);
  EXPECT_EQ(codes.front(), (UINT)NM_CUSTOMDRAW);
}

int CALLBACK ByParamDescending(LPARAM a, LPARAM b, LPARAM sortParam) {
  EXPECT_EQ(sortParam, 99);
  return a < b ? 1 : a > b ? -1 : 0;
}

TEST_F(ControlTest, ListViewSortsWithTheComparisonCallbackAndKeepsStates) {
  HWND list = MakeListView(m_host);
  const LPARAM params[] = {3, 1, 4, 1, 5};
  const char* texts[] = {"c", "a1", "d", "a2", "e"};
  for (int i = 0; i < 5; ++i) AddItem(list, texts[i], params[i]);
  LVITEMA state{};
  state.stateMask = LVIS_SELECTED;
  state.state = LVIS_SELECTED;
  SendMessageA(list, LVM_SETITEMSTATE, 2, (LPARAM)&state);  // "d"
  EXPECT_TRUE(SendMessageA(list, LVM_SORTITEMS, 99, (LPARAM)ByParamDescending));
  std::vector<std::string> order;
  for (int i = 0; i < 5; ++i) order.push_back(ItemText(list, i));
  EXPECT_EQ(order, (std::vector<std::string>{"e", "d", "c", "a1", "a2"}));  // equal keys keep their order
  EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 1);

  LVFINDINFOA find{};
  find.flags = LVFI_PARAM;
  find.lParam = 4;
  EXPECT_EQ(SendMessageA(list, LVM_FINDITEMA, (WPARAM)-1, (LPARAM)&find), 1);
  find.flags = LVFI_STRING;
  find.psz = "A2";
  EXPECT_EQ(SendMessageA(list, LVM_FINDITEMA, (WPARAM)-1, (LPARAM)&find), 4);
  find.psz = "a";
  EXPECT_EQ(SendMessageA(list, LVM_FINDITEMA, (WPARAM)-1, (LPARAM)&find), -1);
  find.flags = LVFI_PARTIAL | LVFI_STRING;
  EXPECT_EQ(SendMessageA(list, LVM_FINDITEMA, 3, (LPARAM)&find), 4);
  LVCOLUMNA probe{};
  probe.mask = LVCF_WIDTH;
  EXPECT_TRUE(SendMessageA(list, LVM_GETCOLUMNA, 1, (LPARAM)&probe));
  EXPECT_FALSE(SendMessageA(list, LVM_GETCOLUMNA, 2, (LPARAM)&probe));
}

TEST_F(ControlTest, ListViewClickSelectsTheRowAndNotifiesInOrder) {
  HWND list = MakeListView(m_host, LVS_SINGLESEL);
  for (int i = 0; i < 20; ++i) AddItem(list, "row", i);
  RECT row{LVIR_BOUNDS, 0, 0, 0};
  ASSERT_TRUE(SendMessageA(list, LVM_GETITEMRECT, 2, (LPARAM)&row));
  EXPECT_EQ(row.top, 24 + 2 * 17);
  SetFocus(list);
  g_notes.clear();
  LPARAM at = MAKELPARAM(10, row.top + 5);
  SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageA(list, WM_LBUTTONUP, 0, at);
  ASSERT_GE(g_notes.size(), 2u);
  const Record& changed = g_notes[g_notes.size() - 2];
  EXPECT_EQ(changed.code, (UINT)LVN_ITEMCHANGED);
  EXPECT_EQ(changed.item, 2);
  EXPECT_EQ(changed.newState, (UINT)(LVIS_SELECTED | LVIS_FOCUSED));
  EXPECT_EQ(g_notes.back().code, (UINT)NM_CLICK);
  EXPECT_EQ(g_notes.back().item, 2);

  // A second click moves the single selection: the old row is deselected first.
  g_notes.clear();
  at = MAKELPARAM(10, row.top + 17 + 5);
  SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageA(list, WM_LBUTTONUP, 0, at);
  std::vector<Record> changes;
  for (const Record& r : g_notes)
    if (r.code == LVN_ITEMCHANGED) changes.push_back(r);
  ASSERT_GE(changes.size(), 2u);
  EXPECT_EQ(changes[0].item, 2);
  EXPECT_TRUE(changes[0].oldState & LVIS_SELECTED);
  EXPECT_FALSE(changes[0].newState & LVIS_SELECTED);
  EXPECT_EQ(changes.back().item, 3);
  EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);

  // The header: a column click (-108) with the column.
  g_notes.clear();
  SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 10));
  ASSERT_EQ(g_notes.size(), 1u);
  EXPECT_EQ(g_notes[0].code, (UINT)-108);
  EXPECT_EQ(g_notes[0].subItem, 1);

  // Scrolling by rows, and ensure-visible.
  EXPECT_EQ(SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0), 5);
  SendMessageA(list, LVM_SCROLL, 0, 17 * 4);
  EXPECT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0), 4);
  SendMessageA(list, LVM_ENSUREVISIBLE, 19, FALSE);
  EXPECT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0), 15);

  // Dragging past the threshold starts a drag of the pressed item.
  g_notes.clear();
  ASSERT_TRUE(SendMessageA(list, LVM_GETITEMRECT, 16, (LPARAM)&row));
  SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, row.top + 2));
  SendMessageA(list, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, row.top + 20));
  EXPECT_EQ(g_notes.back().code, (UINT)LVN_BEGINDRAG);
  EXPECT_EQ(g_notes.back().item, 16);
}

TEST_F(ControlTest, ListViewLabelEditCancelSendsNullText) {
  HWND list = MakeListView(m_host, LVS_EDITLABELS);
  AddItem(list, "old", 1);
  HWND edit = (HWND)SendMessageA(list, LVM_EDITLABELA, 0, 0);
  ASSERT_NE(edit, nullptr);
  SetWindowTextA(edit, "new");
  SendMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(g_texts, std::vector<std::string>{"(null)"});
  EXPECT_EQ(ItemText(list, 0), "old");
  EXPECT_FALSE(IsWindow(edit));

  g_answer = TRUE;  // the parent accepts the new label
  edit = (HWND)SendMessageA(list, LVM_EDITLABELA, 0, 0);
  SetWindowTextA(edit, "new");
  SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(g_texts.back(), "new");
  EXPECT_EQ(ItemText(list, 0), "new");
}

// ---- Tree view ----------------------------------------------------------------

HTREEITEM AddNode(HWND tree, HTREEITEM parent, const char* text, LPARAM param, HTREEITEM after = TVI_LAST) {
  TVINSERTSTRUCTA insert{};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM;
  insert.item.pszText = (LPSTR)text;
  insert.item.lParam = param;
  return (HTREEITEM)SendMessageA(tree, TVM_INSERTITEMA, 0, (LPARAM)&insert);
}

std::string NodeText(HWND tree, HTREEITEM node) {
  char buffer[64] = "";
  TVITEMA item{};
  item.mask = TVIF_TEXT;
  item.hItem = node;
  item.pszText = buffer;
  item.cchTextMax = sizeof buffer;
  SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&item);
  return buffer;
}

TEST_F(ControlTest, TreeViewInsertsSortedAndWalksItsItems) {
  HWND tree = CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, 0, 0,
                              200, 200, m_host, (HMENU)101, nullptr, nullptr);
  HTREEITEM root = AddNode(tree, TVI_ROOT, "Root", 1);
  AddNode(tree, root, "pear", 2, TVI_SORT);
  AddNode(tree, root, "Apple", 3, TVI_SORT);
  AddNode(tree, root, "fig", 4, TVI_SORT);
  HTREEITEM callback = AddNode(tree, root, LPSTR_TEXTCALLBACKA, 5);
  std::vector<std::string> names;
  for (HTREEITEM child = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)root); child;
       child = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)child))
    names.push_back(NodeText(tree, child));
  EXPECT_EQ(names, (std::vector<std::string>{"Apple", "fig", "pear", "node 5"}));
  EXPECT_EQ((HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_PARENT, (LPARAM)callback), root);
  EXPECT_EQ((HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_PARENT, (LPARAM)root), nullptr);
  EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 5);
  // Collapsed children have no rectangle.
  RECT r;
  std::memcpy(&r, &callback, sizeof callback);  // the item goes in the rectangle
  EXPECT_FALSE(SendMessageA(tree, TVM_GETITEMRECT, TRUE, (LPARAM)&r));
  SendMessageA(tree, TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT);
  EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 0);
}

TEST_F(ControlTest, TreeViewSelectionAndExpansionNotify) {
  HWND tree = CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, 0, 0,
                              200, 200, m_host, (HMENU)101, nullptr, nullptr);
  HTREEITEM root = AddNode(tree, TVI_ROOT, "Root", 1);
  HTREEITEM child = AddNode(tree, root, "Child", 2);
  g_notes.clear();
  EXPECT_TRUE(SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)root));
  EXPECT_EQ(Codes(), (std::vector<UINT>{(UINT)-401, (UINT)-402}));
  EXPECT_EQ(g_notes[1].item, 1);

  // A refused change keeps the caret.
  g_notes.clear();
  g_answer = TRUE;
  EXPECT_FALSE(SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)child));
  EXPECT_EQ((HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0), root);
  g_answer = 0;

  // A click on the button expands (action 2) and on the row again collapses (action 1).
  SetFocus(tree);
  g_notes.clear();
  RECT r;
  std::memcpy(&r, &root, sizeof root);  // the item goes in the rectangle
  ASSERT_TRUE(SendMessageA(tree, TVM_GETITEMRECT, FALSE, (LPARAM)&r));
  int indent = (int)SendMessageA(tree, TVM_GETINDENT, 0, 0);
  TVHITTESTINFO hit{{indent / 2, r.top + 4}, 0, nullptr};
  EXPECT_EQ((HTREEITEM)SendMessageA(tree, TVM_HITTEST, 0, (LPARAM)&hit), root);
  EXPECT_EQ(hit.flags, (UINT)TVHT_ONITEMBUTTON);
  SendMessageA(tree, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(hit.pt.x, hit.pt.y));
  EXPECT_EQ(Codes(), (std::vector<UINT>{(UINT)TVN_ITEMEXPANDINGA, (UINT)TVN_ITEMEXPANDEDA}));
  EXPECT_EQ(g_notes[1].subItem, TVE_EXPAND);
  EXPECT_TRUE(SendMessageA(tree, TVM_GETITEMSTATE, (WPARAM)root, TVIS_EXPANDED));
  g_notes.clear();
  SendMessageA(tree, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(hit.pt.x, hit.pt.y));
  EXPECT_EQ(g_notes.back().subItem, TVE_COLLAPSE);
  // Programmatic expansion after the first one is silent, as on Windows.
  g_notes.clear();
  SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)root);
  EXPECT_TRUE(g_notes.empty());

  // Dragging the child starts TVN_BEGINDRAG with its data.
  std::memcpy(&r, &child, sizeof child);  // the item goes in the rectangle
  ASSERT_TRUE(SendMessageA(tree, TVM_GETITEMRECT, TRUE, (LPARAM)&r));
  g_notes.clear();
  SendMessageA(tree, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 2, r.top + 2));
  SendMessageA(tree, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(r.left + 30, r.top + 30));
  EXPECT_EQ(g_notes.back().code, (UINT)TVN_BEGINDRAGA);
  EXPECT_EQ(g_notes.back().item, 2);
  EXPECT_EQ(g_notes[0].code, (UINT)TVN_SELCHANGINGA);
  EXPECT_EQ(g_notes[0].subItem, TVC_BYMOUSE);
}

// ---- Tab control ------------------------------------------------------------------

TEST_F(ControlTest, TabClickSendsSelChangingThenSelChange) {
  HWND tab = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, m_host, (HMENU)1777,
                             nullptr, nullptr);
  const char* names[] = {"General", "Display", "中文"};
  for (int i = 0; i < 3; ++i) {
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = (LPSTR)names[i];
    item.lParam = 10 + i;
    EXPECT_EQ(SendMessageA(tab, TCM_INSERTITEMA, (WPARAM)i, (LPARAM)&item), i);
  }
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 0);
  RECT second;
  ASSERT_TRUE(SendMessageA(tab, TCM_GETITEMRECT, 1, (LPARAM)&second));
  g_notes.clear();
  SendMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(second.left + 3, second.top + 3));
  EXPECT_EQ(Codes(), (std::vector<UINT>{(UINT)-552, (UINT)-551}));
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 1);

  g_notes.clear();
  g_answer = TRUE;  // refused: no change, no TCN_SELCHANGE
  RECT third;
  SendMessageA(tab, TCM_GETITEMRECT, 2, (LPARAM)&third);
  SendMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(third.left + 3, third.top + 3));
  EXPECT_EQ(Codes(), std::vector<UINT>{(UINT)-552});
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 1);

  // Programmatic selection does not notify; items read back.
  g_notes.clear();
  EXPECT_EQ(SendMessageA(tab, TCM_SETCURSEL, 2, 0), 1);
  EXPECT_TRUE(g_notes.empty());
  char text[16];
  TCITEMA item{};
  item.mask = TCIF_TEXT | TCIF_PARAM;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  ASSERT_TRUE(SendMessageA(tab, TCM_GETITEMA, 2, (LPARAM)&item));
  EXPECT_STREQ(text, "中文");
  EXPECT_EQ(item.lParam, 12);
  RECT display{0, 0, 300, 200};
  SendMessageA(tab, TCM_ADJUSTRECT, FALSE, (LPARAM)&display);
  EXPECT_GT(display.top, 0);
  EXPECT_LT(display.right, 300);
}

TEST_F(ControlTest, ToolbarTooltipsAndStatusBarParts) {
  HWND toolbar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | CCS_TOP, 0, 0,
                                 0, 0, m_host, (HMENU)2, nullptr, nullptr);
  SendMessageA(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  TBBUTTON buttons[3] = {};
  buttons[0] = TBBUTTON{0, 40372, TBSTATE_ENABLED, TBSTYLE_BUTTON, {}, 0, 0};
  buttons[1] = TBBUTTON{0, 0, 0, TBSTYLE_SEP, {}, 0, 0};
  buttons[2] = TBBUTTON{1, 40030, TBSTATE_ENABLED, TBSTYLE_CHECK, {}, 0, 0};
  SendMessageA(toolbar, TB_ADDBUTTONSA, 3, (LPARAM)buttons);
  char tip[80];
  EXPECT_TRUE(Win32GetToolbarTooltip(toolbar, 40372, tip, sizeof tip));
  EXPECT_STREQ(tip, "Tip for 40372");
  EXPECT_EQ(g_notes.back().code, (UINT)-520);

  RECT r;
  SendMessageA(toolbar, TB_GETRECT, 40030, (LPARAM)&r);
  SendMessageA(toolbar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 2, r.top + 2));
  SendMessageA(toolbar, WM_LBUTTONUP, 0, MAKELPARAM(r.left + 2, r.top + 2));
  EXPECT_TRUE(SendMessageA(toolbar, TB_ISBUTTONCHECKED, 40030, 0));
  SendMessageA(toolbar, TB_ENABLEBUTTON, 40372, FALSE);
  EXPECT_EQ(SendMessageA(toolbar, TB_GETSTATE, 40372, 0), 0);
  EXPECT_EQ(SendMessageA(toolbar, TB_GETSTATE, 99, 0), -1);

  HWND status = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, m_host,
                                (HMENU)40139, nullptr, nullptr);
  int parts[] = {150, 225, 500, -1};
  EXPECT_TRUE(SendMessageA(status, SB_SETPARTS, 4, (LPARAM)parts));
  SendMessageA(status, SB_SETTEXTA, 2, (LPARAM)"Loading");
  char text[32];
  LRESULT info = SendMessageA(status, SB_GETTEXTA, 2, (LPARAM)text);
  EXPECT_STREQ(text, "Loading");
  EXPECT_EQ(LOWORD(info), 7);
  RECT client, bar;
  GetClientRect(m_host, &client);
  SendMessageA(status, SB_GETRECT, 3, (LPARAM)&bar);
  EXPECT_EQ(bar.left, 500);
  EXPECT_EQ(bar.right, client.right);
  GetWindowRect(status, &bar);
  POINT bottom{0, client.bottom};
  ClientToScreen(m_host, &bottom);
  EXPECT_EQ(bar.bottom, bottom.y);  // the bar sits at the bottom of the parent
}

// The keys of a sort by position: what the callback of LVM_SORTITEMSEX is told.
struct PositionKeys {
  std::vector<int> keys;  // by position before the sort
  std::vector<std::pair<LPARAM, LPARAM>> asked;
};

int CALLBACK ByPositionKey(LPARAM a, LPARAM b, LPARAM sortParam) {
  auto* sort = (PositionKeys*)sortParam;
  sort->asked.emplace_back(a, b);
  const int keyA = sort->keys.at((size_t)a);
  const int keyB = sort->keys.at((size_t)b);
  return keyA < keyB ? -1 : keyA > keyB ? 1 : 0;
}

TEST_F(ControlTest, ListViewSortByPositionPassesThePositionsBeforeTheSortAndKeepsStatesAndCells) {
  HWND list = MakeListView(m_host);
  const char* texts[] = {"c", "a1", "d", "a2", "e", "b"};
  for (int i = 0; i < 6; ++i) AddItem(list, texts[i], 10 + i);
  // The second column of "d" is a callback cell, that of "e" a stored text.
  LVITEMA cell{};
  cell.iSubItem = 1;
  cell.pszText = LPSTR_TEXTCALLBACKA;
  SendMessageA(list, LVM_SETITEMTEXTA, 2, (LPARAM)&cell);
  cell.pszText = (LPSTR) "five";
  SendMessageA(list, LVM_SETITEMTEXTA, 4, (LPARAM)&cell);
  LVITEMA state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, 4, (LPARAM)&state);  // "e"
  state.stateMask = LVIS_SELECTED;
  state.state = LVIS_SELECTED;
  SendMessageA(list, LVM_SETITEMSTATE, 1, (LPARAM)&state);  // "a1"

  PositionKeys sort;
  sort.keys = {3, 1, 4, 1, 5, 2};
  EXPECT_TRUE(SendMessageA(list, LVM_SORTITEMSEX, (WPARAM)&sort, (LPARAM)ByPositionKey));
  std::vector<std::string> order;
  for (int i = 0; i < 6; ++i) order.push_back(ItemText(list, i));
  EXPECT_EQ(order, (std::vector<std::string>{"a1", "a2", "b", "c", "d", "e"}));  // equal keys keep their order
  for (const auto& [a, b] : sort.asked) {
    EXPECT_TRUE(a >= 0 && a < 6 && b >= 0 && b < 6) << a << " " << b;
  }
  // States, item data and cells went with their items.
  EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 0);
  EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, 0, LVNI_SELECTED), 5);
  EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED), 5);
  EXPECT_EQ(SendMessageA(list, LVM_GETSELECTIONMARK, 0, 0), 0);  // "a1", selected last
  LVITEMA data{};
  data.mask = LVIF_PARAM;
  data.iItem = 4;
  SendMessageA(list, LVM_GETITEMA, 0, (LPARAM)&data);
  EXPECT_EQ(data.lParam, 12);
  EXPECT_EQ(ItemText(list, 4, 1), "cell 4.1 (12)");
  EXPECT_EQ(ItemText(list, 5, 1), "five");
  EXPECT_EQ(ItemText(list, 3, 1), "");

  // A list already in order is left as it is: one pass of neighbours.
  sort.asked.clear();
  sort.keys = {1, 1, 2, 3, 4, 5};
  EXPECT_TRUE(SendMessageA(list, LVM_SORTITEMSEX, (WPARAM)&sort, (LPARAM)ByPositionKey));
  EXPECT_EQ(sort.asked.size(), 5u);
  EXPECT_EQ(ItemText(list, 0), "a1");
}

// Emptying a list: a parent that answers LVN_DELETEALLITEMS with TRUE gets no word per item.
TEST_F(ControlTest, ListViewDeleteAllItemsNotifiesEachItemUnlessTheParentDeclines) {
  HWND list = MakeListView(m_host);
  for (int i = 0; i < 3; ++i) AddItem(list, "row", i);
  g_notes.clear();
  EXPECT_TRUE(SendMessageA(list, LVM_DELETEALLITEMS, 0, 0));
  std::vector<UINT> codes = Codes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), (UINT)LVN_DELETEITEM), 3);
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 0);

  for (int i = 0; i < 3; ++i) AddItem(list, "row", i);
  g_notes.clear();
  g_answer = TRUE;
  EXPECT_TRUE(SendMessageA(list, LVM_DELETEALLITEMS, 0, 0));
  EXPECT_EQ(Codes(), (std::vector<UINT>{(UINT)LVN_DELETEALLITEMS}));
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 0);
}

}  // namespace

TEST_F(ControlTest, ListViewCheckBoxesStartUncheckedAndFlipByTheBoxOrTheSpaceBar) {
  HWND list = MakeListView(m_host, LVS_SINGLESEL);
  AddItem(list, "before", 0);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  AddItem(list, "after", 1);
  auto image = [list](int item) {
    return (UINT(SendMessageA(list, LVM_GETITEMSTATE, WPARAM(item), LVIS_STATEIMAGEMASK)) & LVIS_STATEIMAGEMASK) >> 12;
  };
  // Items from before the style and new ones: unchecked.
  EXPECT_EQ(image(0), 1u);
  EXPECT_EQ(image(1), 1u);
  RECT row{LVIR_BOUNDS, 0, 0, 0};
  ASSERT_TRUE(SendMessageA(list, LVM_GETITEMRECT, 1, (LPARAM)&row));
  g_notes.clear();
  // A press on the box flips it (with its change notice) and selects nothing.
  SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, row.top + 5));
  SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(5, row.top + 5));
  EXPECT_EQ(image(1), 2u);
  std::vector<Record> changes;
  for (const Record& r : g_notes)
    if (r.code == LVN_ITEMCHANGED || r.code == (UINT)NM_CLICK) changes.push_back(r);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].code, (UINT)LVN_ITEMCHANGED);
  EXPECT_EQ(changes[0].newState & LVIS_STATEIMAGEMASK, UINT(INDEXTOSTATEIMAGEMASK(2)));
  EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 0);
  // A press on the text selects and leaves the box alone.
  SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, row.top + 5));
  SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(40, row.top + 5));
  EXPECT_EQ(image(1), 2u);
  // The space bar flips the focused row.
  SendMessageA(list, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(image(1), 1u);
  SendMessageA(list, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(image(1), 2u);
  EXPECT_EQ(image(0), 1u);
}

namespace {

// The first row a list or tree view shows.
int TopRow(HWND control, bool isTree) {
  if (!isTree) return (int)SendMessageA(control, LVM_GETTOPINDEX, 0, 0);
  HTREEITEM first = (HTREEITEM)SendMessageA(control, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0);
  int row = 0;
  for (HTREEITEM item = (HTREEITEM)SendMessageA(control, TVM_GETNEXTITEM, TVGN_ROOT, 0); item && item != first;
       item = (HTREEITEM)SendMessageA(control, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, (LPARAM)item))
    ++row;
  return row;
}

// A list view of five rows or a tree view of six, holding twenty rows "row 0" to "row 19".
HWND MakeTwentyRows(HWND host, bool isTree) {
  HWND control = isTree ? CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 6 * 16 + 8, host,
                                          (HMENU)101, nullptr, nullptr)
                        : MakeListView(host);
  for (int i = 0; i < 20; ++i) {
    const std::string name = "row " + std::to_string(i);
    if (isTree)
      AddNode(control, TVI_ROOT, name.c_str(), i);
    else
      AddItem(control, name.c_str(), i);
  }
  return control;
}

}  // namespace

// Twenty rows in a list of five or a tree of six: the bar's thumb, pressed,
// follows the mouse (held by the capture even past the control) from the
// first row to the last page and back, stays under the mouse where it is
// let go, and lets go on the release.
TEST_F(ControlTest, TheBarsThumbDragsTheRowsWithTheMouseAndLetsGoOnTheRelease) {
  for (const bool isTree : {false, true}) {
    SCOPED_TRACE(isTree ? "tree" : "list");
    HWND control = MakeTwentyRows(m_host, isTree);
    const int last = 20 - (isTree ? 6 : 5);
    RECT client;
    GetClientRect(control, &client);
    // The bar lies right of the client area, from its top (beside a list's header) down.
    const int barX = client.right + 8, grab = Win32Internal::kRowScrollBarWidth + 3;  // just below the up arrow: the thumb
    const auto move = [&](int y, WPARAM buttons = MK_LBUTTON) {
      SendMessageA(control, WM_MOUSEMOVE, buttons, MAKELPARAM(barX, y));
      return TopRow(control, isTree);
    };
    SendMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(barX, grab));
    EXPECT_EQ(TopRow(control, isTree), 0);  // the press on the thumb itself scrolls nothing
    EXPECT_EQ(GetCapture(), control);
    const int few = move(grab + 8);
    EXPECT_GT(few, 0);
    const int more = move(grab + 24);
    EXPECT_GT(more, few);
    EXPECT_LT(more, last);
    EXPECT_EQ(move(client.bottom + 200), last);
    EXPECT_EQ(move(grab), 0);
    EXPECT_EQ(move(-200), 0);
    EXPECT_EQ(move(grab + 24), more);
    SendMessageA(control, WM_LBUTTONUP, 0, MAKELPARAM(barX, grab + 24));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(move(grab + 40), more);  // let go: a move no longer drags
    // The thumb stays under the mouse: a press there is on the thumb again, not a page.
    SendMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(barX, grab + 24));
    EXPECT_EQ(TopRow(control, isTree), more);
    EXPECT_EQ(move(grab + 24, 0), more);  // a move without the button ends the drag
    EXPECT_EQ(move(client.bottom + 200), more);
    DestroyWindow(control);
  }
}

// Twenty rows in a view of five (list) or six (tree): the wheel, WM_VSCROLL
// and presses on the bar at the right scroll by rows and pages and stop at
// the first row and at the row that shows the last page whole; a press left
// of the bar stays a click on a row.
TEST_F(ControlTest, RowsThatOverflowTheViewScrollByTheWheelTheScrollMessageAndTheBar) {
  for (const bool isTree : {false, true}) {
    SCOPED_TRACE(isTree ? "tree" : "list");
    HWND control = MakeTwentyRows(m_host, isTree);
    const int perPage = isTree ? 6 : 5, last = 20 - perPage;
    RECT client;
    GetClientRect(control, &client);
    const int barX = client.right + 8, barTop = 0;
    const auto wheel = [&](int delta) { SendMessageA(control, WM_MOUSEWHEEL, (WPARAM)(uint32_t)(delta << 16), 0); };
    const auto press = [&](int x, int y) {
      SendMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
      SendMessageA(control, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    };
    EXPECT_EQ(TopRow(control, isTree), 0);
    wheel(-120);
    EXPECT_EQ(TopRow(control, isTree), 3);
    wheel(-240);
    EXPECT_EQ(TopRow(control, isTree), 9);
    wheel(-1200);
    EXPECT_EQ(TopRow(control, isTree), last);
    wheel(120);
    EXPECT_EQ(TopRow(control, isTree), last - 3);
    SendMessageA(control, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(TopRow(control, isTree), 0);
    SendMessageA(control, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(TopRow(control, isTree), perPage);
    SendMessageA(control, WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(TopRow(control, isTree), perPage - 1);
    SendMessageA(control, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 7), 0);
    EXPECT_EQ(TopRow(control, isTree), 7);
    SendMessageA(control, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(TopRow(control, isTree), last);
    // The bar: its up arrow a row, the track above the thumb (at the bottom now) a page, the down arrow a row.
    press(barX, barTop + 4);
    EXPECT_EQ(TopRow(control, isTree), last - 1);
    press(barX, barTop + 20);
    EXPECT_EQ(TopRow(control, isTree), last - 1 - perPage);
    press(barX, client.bottom - 4);
    EXPECT_EQ(TopRow(control, isTree), last - perPage);
    SendMessageA(control, WM_VSCROLL, SB_TOP, 0);
    press(barX, client.bottom - 20);  // the track below the thumb at the top
    EXPECT_EQ(TopRow(control, isTree), perPage);
    // Its scroll info, as the presenter draws it.
    ASSERT_TRUE(SendMessageA(control, kWin32PublishRowScrollMessage, 0, 0));
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(control, SB_VERT, &info);
    EXPECT_EQ(info.nMax, 19);
    EXPECT_EQ((int)info.nPage, perPage);
    EXPECT_EQ(info.nPos, perPage);
    // A press left of the bar selects the row there.
    g_notes.clear();
    press(20, (isTree ? 0 : 24) + 4);  // the first row shown, below a list's header
    if (isTree) {
      HTREEITEM caret = (HTREEITEM)SendMessageA(control, TVM_GETNEXTITEM, TVGN_CARET, 0);
      EXPECT_EQ(NodeText(control, caret), "row " + std::to_string(perPage));
    } else {
      EXPECT_EQ(SendMessageA(control, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), perPage);
    }
    // Few rows: no bar, and the wheel keeps the first row.
    for (int i = 19; i >= 3; --i) {
      if (isTree) {
        SendMessageA(control, TVM_DELETEITEM, 0, SendMessageA(control, TVM_GETNEXTITEM, TVGN_ROOT, 0));
      } else {
        SendMessageA(control, LVM_DELETEITEM, 0, 0);
      }
    }
    wheel(-120);
    EXPECT_EQ(TopRow(control, isTree), 0);
    SendMessageA(control, kWin32PublishRowScrollMessage, 0, 0);
    GetScrollInfo(control, SB_VERT, &info);
    EXPECT_EQ(info.nMax, 2);
    DestroyWindow(control);
  }
}
