// The list view control ("SysListView32"): items with sub-item texts,
// callback texts and images (LVN_GETDISPINFO), states with change
// notifications, columns, sorting with a comparison callback, headless
// geometry (rows, hit tests, scrolling), mouse and keyboard input, label
// editing, drag start and custom draw.

#include "Platform/Win32/Win32CommonControls.h"

#include "Platform/Win32/Win32RowScroll.h"
#include "Platform/Win32/Win32WindowManager.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

using namespace Win32Internal;

namespace {

// Answers the window messages of a list view from a ListViewState attached to the window at
// WM_NCCREATE. ListViewProc passes each message to ListViewMessage, which edits the items and
// columns through the helpers above it, and then refits the scroll bar when the message may have
// changed the rows. Geometry is computed afresh from the client area, the styles and m_top, so
// painting, hit tests and scrolling agree. Many helpers notify the parent in the middle of their
// work, and the parent may change the list before it answers, so indexes are checked again after
// several of those calls.
constexpr int kHeaderHeight = 24;
constexpr int kTextBufferSize = 260;

// One cell of a row. While isCallback is set, text is not used and CellText asks the parent
// instead. The image counts for sub-items only, because cell 0 takes its image from Item.
struct SubItem {
  std::string text;
  bool isCallback = false;
  int image = I_IMAGENONE;
};

// A row with its cells and state. Sorting moves the whole record, so selection, focus, check box
// image and lParam travel with it. InsertItem gives it cell 0, and the sorted insertion reads
// subItems[0] without a check, so that cell must stay.
struct Item {
  std::vector<SubItem> subItems;  // the item's own cell first; made by InsertItem
  // LVIS_* bits, with the state image index in bits 12 to 15; the check box is kept there as image
  // 1 or 2.
  UINT state = 0;
  LPARAM lParam = 0;
  int indent = 0;
  int image = 0;  // of the item itself (sub-item images are in subItems)
};

// A column's place on screen follows from its position in m_columns, while subItem says which cell
// of each row it shows. The two can differ: a column inserted at 0 with LVCF_SUBITEM set to 3 is
// drawn first and shows cell 3.
struct Column {
  int format = LVCFMT_LEFT;
  int width = 60;
  std::string text;
  int subItem = 0;
  int image = 0;
  int order = 0;
};

// Everything one list view window remembers between messages. Row numbers kept here (m_top,
// m_selectionMark, m_editItem, m_dragItem) are plain positions, so code that inserts, deletes or
// reorders items has to consider whether they still point at the intended row.
class ListViewState : public ControlState {
 public:
  std::vector<Item> m_items;
  std::vector<Column> m_columns;
  DWORD m_extendedStyle = 0;
  // Indexed by LVSIL_NORMAL, LVSIL_SMALL and LVSIL_STATE (0 to 2). The small list also decides the
  // row height and whether room is left for an icon. At WM_DESTROY the lists are destroyed unless
  // the window has LVS_SHAREIMAGELISTS.
  HIMAGELIST m_imageLists[3] = {};
  COLORREF m_backColour = RGB(255, 255, 255);
  COLORREF m_textColour = RGB(0, 0, 0);
  COLORREF m_textBackColour = RGB(255, 255, 255);
  // Index of the first visible row. Scrolling goes by whole rows, so there is no pixel offset
  // beside it.
  int m_top = 0;
  // The fixed end of a Shift selection, or -1 for none. ChangeState moves it to each newly
  // selected item; insertion, deletion and sorting adjust it so that it stays with its item.
  int m_selectionMark = -1;
  UINT m_callbackMask = 0;
  HWND m_header = nullptr;
  HWND m_editControl = nullptr;
  int m_editItem = -1;
  WNDPROC m_editProcedure = nullptr;
  // Set while EndLabelEdit runs, so that a second call caused by its own notification or by
  // destroying the edit control returns at once.
  bool m_isEnding = false;
  // The item pressed with the left button and not yet dragged, or -1. Together with m_dragStart
  // and m_isLeftDown it lives from the press to the release or to LVN_BEGINDRAG, whichever comes
  // first.
  int m_dragItem = -1;
  POINT m_dragStart{0, 0};
  bool m_isLeftDown = false;
  Win32Internal::RowThumbDrag m_thumbDrag;
};

DWORD StyleOf(HWND window) { return (DWORD)GetWindowLongA(window, GWL_STYLE); }
DWORD ViewOf(HWND window) { return StyleOf(window) & LVS_TYPEMASK; }

// The header takes up room only in report view without LVS_NOCOLUMNHEADER, whether or not the
// header window has been created. In other views rows start at y = 0.
int HeaderHeight(HWND window) {
  return (ViewOf(window) == LVS_REPORT && !(StyleOf(window) & LVS_NOCOLUMNHEADER)) ? kHeaderHeight : 0;
}

// Rows are 17 pixels high unless the small image list needs more: icons 16 high give max(17, 17) =
// 17, icons 32 high give 33.
int RowHeight(const ListViewState& state) {
  int width, height;
  if (state.m_imageLists[LVSIL_SMALL] && ImageList_GetIconSize(state.m_imageLists[LVSIL_SMALL], &width, &height))
    return std::max(17, height + 1);
  return 17;
}

int TextWidth(const std::string& text) {
  SIZE size{0, 0};
  GetTextExtentPoint32A(nullptr, text.c_str(), (int)text.size(), &size);
  return size.cx;
}

int TotalWidth(const ListViewState& state) {
  int width = 0;
  for (const Column& c : state.m_columns) width += c.width;
  return width;
}

// Counts only rows that fit completely. A client area 200 high with a header and 17-pixel rows
// gives (200 - 24) / 17 = 10. The result is 0 when the window is lower than its header, so callers
// that step by a page raise it to at least 1.
int CountPerPage(HWND window, const ListViewState& state) {
  RECT client;
  GetClientRect(window, &client);
  return std::max(0, (int)(client.bottom - HeaderHeight(window)) / RowHeight(state));
}

// Left edge and width of a column in display order (the order array is not kept apart: insertion order).
void ColumnSpan(const ListViewState& state, int column, int* left, int* width) {
  int x = 0;
  for (int i = 0; i < column && (size_t)i < state.m_columns.size(); ++i) x += state.m_columns[(size_t)i].width;
  *left = x;
  *width = (size_t)column < state.m_columns.size() ? state.m_columns[(size_t)column].width : 0;
}

// Turns a row index into client coordinates relative to m_top. With m_top 3, a header and 17-pixel
// rows, row 5 spans y = 24 + 2 * 17 = 58 to 75. Rows above m_top get smaller or negative tops, and
// the index is not checked here; ItemRect does that.
RECT RowRect(HWND window, const ListViewState& state, int index) {
  RECT client;
  GetClientRect(window, &client);
  int top = HeaderHeight(window) + (index - state.m_top) * RowHeight(state);
  // In report view a row is as wide as its columns together, which may be narrower or wider than
  // the client area.
  int right = ViewOf(window) == LVS_REPORT ? TotalWidth(state) : client.right;
  return RECT{0, top, right, top + RowHeight(state)};
}

// Computes the part of a row that an LVIR_* code asks for; codes without a case, LVIR_BOUNDS among
// them, give the whole row. Returns false and leaves out untouched for an index outside the list.
bool ItemRect(HWND window, const ListViewState& state, int index, int code, RECT* out) {
  if (index < 0 || (size_t)index >= state.m_items.size()) return false;
  RECT row = RowRect(window, state, index);
  bool hasIcon = state.m_imageLists[LVSIL_SMALL] != nullptr;
  int firstWidth = state.m_columns.empty() ? row.right : state.m_columns[0].width;
  // The icon takes 16 pixels after a margin of 2, so the label starts at x = 18 with a small image
  // list and at 2 without one. In a first column only 10 wide, the max in the label case keeps
  // right at 18: an empty rectangle, not an inverted one.
  int iconRight = hasIcon ? 2 + 16 : 2;
  switch (code) {
    case LVIR_ICON:
      *out = RECT{2, row.top, iconRight, row.bottom};
      break;
    case LVIR_LABEL:
      *out = RECT{iconRight, row.top, std::max<LONG>(iconRight, firstWidth), row.bottom};
      break;
    case LVIR_SELECTBOUNDS:
      *out = RECT{2, row.top, (state.m_extendedStyle & LVS_EX_FULLROWSELECT) ? row.right : firstWidth, row.bottom};
      break;
    default:
      *out = row;
      break;
  }
  return true;
}

// The item (and sub-item) under a client point; flags as LVHT_*.
int HitTest(HWND window, const ListViewState& state, POINT p, UINT* flags, int* subItem) {
  RECT client;
  GetClientRect(window, &client);
  *subItem = -1;
  // Points outside the row area are settled first, so the division further down sees a y at or
  // below the header's bottom edge and cannot round a negative offset towards row 0.
  if (p.y < HeaderHeight(window)) {
    *flags = LVHT_NOWHERE;
    return -1;
  }
  if (p.x < 0) {
    *flags = LVHT_TOLEFT;
    return -1;
  }
  if (p.x >= client.right) {
    *flags = LVHT_TORIGHT;
    return -1;
  }
  if (p.y >= client.bottom) {
    *flags = LVHT_BELOW;
    return -1;
  }
  // The inverse of RowRect: with m_top 3, a header and 17-pixel rows, y = 60 gives 3 + 36 / 17 =
  // 5. An index past the last item means empty space below the rows.
  int index = state.m_top + (p.y - HeaderHeight(window)) / RowHeight(state);
  if (index < 0 || (size_t)index >= state.m_items.size()) {
    *flags = LVHT_NOWHERE;
    return -1;
  }
  // The sub-item reported is the column's position, not its subItem field. It stays -1 to the
  // right of the last column, and is 0 when there are no columns.
  int x = 0;
  for (size_t c = 0; c < state.m_columns.size(); ++c) {
    if (p.x >= x && p.x < x + state.m_columns[c].width) *subItem = (int)c;
    x += state.m_columns[c].width;
  }
  if (state.m_columns.empty()) *subItem = 0;
  RECT icon, label;
  ItemRect(window, state, index, LVIR_ICON, &icon);
  ItemRect(window, state, index, LVIR_LABEL, &label);
  // In report view without LVS_EX_FULLROWSELECT only the icon and the label of the first column
  // count as the item. With that style, or in the other views, the whole width of the columns
  // does.
  bool fullRow = (state.m_extendedStyle & LVS_EX_FULLROWSELECT) || ViewOf(window) != LVS_REPORT;
  if (state.m_imageLists[LVSIL_SMALL] && p.x >= icon.left && p.x < icon.right) {
    *flags = LVHT_ONITEMICON;
  } else if ((p.x >= label.left && p.x < label.right) || (fullRow && p.x < TotalWidth(state)) ||
             (fullRow && state.m_columns.empty())) {
    *flags = LVHT_ONITEMLABEL;
  } else {
    *flags = LVHT_NOWHERE;
    // In the other views the row is still returned beside LVHT_NOWHERE, so a caller must not take
    // that flag alone to mean that no item was found.
    return ViewOf(window) == LVS_REPORT ? -1 : index;
  }
  return index;
}

// Finds a cell, or returns null for a bad index or, without create, for a cell the row does not
// have yet. With create the row grows: asking for cell 1 in a list of 5 columns makes max(2, 5) =
// 5 cells. The pointer goes stale when the row grows or the item vector changes, so fetch it again
// after notifying the parent.
SubItem* SubItemOf(ListViewState& state, int index, int subItem, bool create) {
  if (index < 0 || (size_t)index >= state.m_items.size() || subItem < 0) return nullptr;
  Item& item = state.m_items[(size_t)index];
  if ((size_t)subItem >= item.subItems.size()) {
    if (!create) return nullptr;
    // Room for every column at once: filling a row cell by cell then grows it once.
    item.subItems.resize(std::max((size_t)subItem + 1, state.m_columns.size()));
  }
  return &item.subItems[(size_t)subItem];
}

// The text of a cell, asking the parent for callback texts (LVN_GETDISPINFO).
std::string CellText(HWND window, ListViewState& state, int index, int subItem) {
  SubItem* cell = SubItemOf(state, index, subItem, false);
  if (!cell) return std::string();
  if (!cell->isCallback) return cell->text;
  char buffer[kTextBufferSize] = "";
  NMLVDISPINFOA info{};
  info.item.mask = LVIF_TEXT;
  info.item.iItem = index;
  info.item.iSubItem = subItem;
  // The parent may fill this buffer or point pszText at a string of its own; both answers are
  // handled below.
  info.item.pszText = buffer;
  info.item.cchTextMax = kTextBufferSize;
  info.item.lParam = state.m_items[(size_t)index].lParam;
  NotifyParent(window, &info.hdr, LVN_GETDISPINFOA);
  std::string text;
  // A null pointer or the callback marker as the answer yields empty text. The marker is not a
  // real address, so it must not be read as a string.
  if (info.item.pszText && info.item.pszText != LPSTR_TEXTCALLBACKA) {
    // The length is bounded here because the parent may have filled all 260 bytes without a
    // terminator.
    if (info.item.pszText == buffer)
      text.assign(buffer, strnlen(buffer, kTextBufferSize));
    else
      text = info.item.pszText;
  }
  // The parent may have deleted items while answering.
  cell = SubItemOf(state, index, subItem, false);
  // With LVIF_DI_SETITEM the parent asks the list to keep the answer: the cell becomes an ordinary
  // text cell and later reads no longer ask.
  if (cell && (info.item.mask & LVIF_DI_SETITEM)) {
    cell->text = text;
    cell->isCallback = false;
  }
  return text;
}

// Cell 0 takes the image of the item itself, other cells their own, and a missing cell has none.
// I_IMAGECALLBACK is answered by the parent; that answer is not stored, so the parent is asked
// again next time.
int CellImage(HWND window, ListViewState& state, int index, int subItem) {
  if (index < 0 || (size_t)index >= state.m_items.size()) return I_IMAGENONE;
  int image = subItem == 0 ? state.m_items[(size_t)index].image
                           : (SubItemOf(state, index, subItem, false) ? SubItemOf(state, index, subItem, false)->image
                                                                      : I_IMAGENONE);
  if (image != I_IMAGECALLBACK) return image;
  NMLVDISPINFOA info{};
  info.item.mask = LVIF_IMAGE;
  info.item.iItem = index;
  info.item.iSubItem = subItem;
  info.item.iImage = I_IMAGENONE;
  info.item.lParam = state.m_items[(size_t)index].lParam;
  NotifyParent(window, &info.hdr, LVN_GETDISPINFOA);
  return info.item.iImage;
}

// Changes the state of one item with LVN_ITEMCHANGING/LVN_ITEMCHANGED.
bool ChangeState(HWND window, ListViewState& state, int index, UINT newBits, UINT mask, POINT action = {0, 0}) {
  if (index < 0 || (size_t)index >= state.m_items.size()) return false;
  UINT oldState = state.m_items[(size_t)index].state;
  // Only bits in mask change. For an item both focused (1) and selected (2), newBits 0 with mask 2
  // leaves 1: still focused, no longer selected.
  UINT newState = (oldState & ~mask) | (newBits & mask);
  // No change counts as success and sends nothing, so the loops that clear or set many items
  // notify only for those that really change.
  if (newState == oldState) return true;
  NMLISTVIEW change{};
  change.iItem = index;
  change.uNewState = newState;
  change.uOldState = oldState;
  change.uChanged = LVIF_STATE;
  change.ptAction = action;
  change.lParam = state.m_items[(size_t)index].lParam;
  // A non-zero answer to LVN_ITEMCHANGING vetoes the change. The index is checked again afterwards
  // because the parent may have removed items meanwhile.
  if (NotifyParent(window, &change.hdr, LVN_ITEMCHANGING)) return false;
  if ((size_t)index >= state.m_items.size()) return false;
  // Stored before LVN_ITEMCHANGED goes out, so a parent that reads the item or the selected count
  // while handling it sees the new state.
  state.m_items[(size_t)index].state = newState;
  if ((newState & LVIS_SELECTED) && !(oldState & LVIS_SELECTED)) state.m_selectionMark = index;
  NotifyParent(window, &change.hdr, LVN_ITEMCHANGED);
  Notify(window, Win32WindowChange::Selection);
  return true;
}

// Sets states as LVM_SETITEMSTATE does: one selected item in a single-selection
// list, one focused item always.
bool SetState(HWND window, ListViewState& state, int index, UINT bits, UINT mask, POINT action = {0, 0}) {
  // Index -1 addresses the whole list. The &= does not short-circuit, so a veto on one item makes
  // the result false but the remaining items are still changed.
  if (index == -1) {
    bool all = true;
    for (size_t i = 0; i < state.m_items.size(); ++i) all &= ChangeState(window, state, (int)i, bits, mask, action);
    return all;
  }
  if (index < 0 || (size_t)index >= state.m_items.size()) return false;
  bool singleSelection = (StyleOf(window) & LVS_SINGLESEL) != 0;
  // Collects the bits that only one item may hold after this call; the loop takes them from the
  // other items before the target gets them. Clearing a bit leaves exclusive at 0, so the other
  // items keep their state.
  UINT exclusive = 0;
  if ((mask & LVIS_SELECTED) && (bits & LVIS_SELECTED) && singleSelection) exclusive |= LVIS_SELECTED;
  if ((mask & LVIS_FOCUSED) && (bits & LVIS_FOCUSED)) exclusive |= LVIS_FOCUSED;
  if (exclusive)
    for (size_t i = 0; i < state.m_items.size(); ++i)
      if ((int)i != index && (state.m_items[i].state & exclusive)) ChangeState(window, state, (int)i, 0, exclusive);
  return ChangeState(window, state, index, bits, mask, action);
}

// Searches from the item after start, or before it with LVNI_ABOVE or LVNI_TOLEFT; start itself is
// never returned by the walk. A start of -1 begins at the first or the last item. An item must
// have all the wanted bits, and with none wanted the next item matches: start 4 gives 5 if it
// exists, otherwise -1.
int NextItem(HWND window, ListViewState& state, int start, UINT flags) {
  UINT wanted = 0;
  if (flags & LVNI_SELECTED) wanted |= LVIS_SELECTED;
  if (flags & LVNI_FOCUSED) wanted |= LVIS_FOCUSED;
  if (flags & LVNI_CUT) wanted |= LVIS_CUT;
  if (flags & LVNI_DROPHILITED) wanted |= LVIS_DROPHILITED;
  (void)window;
  int count = (int)state.m_items.size();
  bool backwards = (flags & (LVNI_ABOVE | LVNI_TOLEFT)) != 0;
  int i = backwards ? (start < 0 ? count - 1 : start - 1) : (start < 0 ? 0 : start + 1);
  for (; i >= 0 && i < count; i += backwards ? -1 : 1)
    if ((state.m_items[(size_t)i].state & wanted) == wanted) return i;
  return -1;
}

// A snapshot for the shared row scrolling helpers: row count, rows per page and top row. It does
// not follow later changes, so it is built anew for each call.
RowScroll ScrollOf(HWND window, const ListViewState& state) {
  return RowScroll{(int)state.m_items.size(), CountPerPage(window, state), state.m_top};
}

// Shows the bar while the rows overflow. Columns that reached the client
// area's right edge end there again when the bar narrows it or gives its room
// back, so the last column stays whole beside the bar; the header follows.
void FitBarToRows(HWND window, ListViewState& state) {
  ShowRowScrollBarAsNeeded(window, ScrollOf(window, state), [&](int before, int after) {
    if (!state.m_columns.empty()) {
      const int total = TotalWidth(state);
      int& last = state.m_columns.back().width;
      // Example: columns totalling 300 fill a client area of 300, and the bar narrows it to 283.
      // The last column gives up 300 - 283 = 17 pixels. Columns that ended before 283, or already
      // ran past 300, keep their widths.
      if (after < before && total > after && total <= before)
        last = std::max(0, last - (total - after));
      else if (after > before && total == before)
        last += after - before;
    }
    if (state.m_header) {
      RECT client;
      GetClientRect(window, &client);
      SetWindowPos(state.m_header, nullptr, 0, 0, client.right, kHeaderHeight, SWP_NOMOVE | SWP_NOZORDER |
                                                                                  SWP_NOACTIVATE);
    }
  });
}

// Shows the rows from top on (kept in the rows' range).
void ScrollTo(HWND window, ListViewState& state, int top) {
  const int clamped = ClampRowTop(ScrollOf(window, state), top);
  // Nothing is reported when the row range leaves no room to move, for example on a wheel turn at
  // the end of the list.
  if (clamped == state.m_top) return;
  state.m_top = clamped;
  Notify(window, Win32WindowChange::Content);
}

// Moves m_top by the smallest distance that shows the row. With 10 rows per page and m_top 0, row
// 12 gives 12 - 10 + 1 = 3, so rows 3 to 12 are visible; a row above m_top becomes the top row. A
// page counts as at least 1 row, which keeps the formula valid in a very low window.
void EnsureVisible(HWND window, ListViewState& state, int index, bool partialOk) {
  (void)partialOk;
  int perPage = std::max(1, CountPerPage(window, state));
  if (index < state.m_top)
    state.m_top = index;
  else if (index >= state.m_top + perPage)
    state.m_top = index - perPage + 1;
  state.m_top = std::max(0, state.m_top);
  Notify(window, Win32WindowChange::Content);
}

// Selection by the user: a click or a key on an item.
void SelectByUser(HWND window, ListViewState& state, int index, UINT keys, POINT action) {
  bool multiple = !(StyleOf(window) & LVS_SINGLESEL);
  if (multiple && (keys & MK_CONTROL)) {
    UINT selected = state.m_items[(size_t)index].state & LVIS_SELECTED;
    SetState(window, state, index, (selected ? 0 : LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED,
             action);
    return;
  }
  if (multiple && (keys & MK_SHIFT) && state.m_selectionMark >= 0) {
    // ChangeState moves the mark with each newly selected item, so it is saved here and restored
    // at the end. With the mark on 3, Shift and item 6 select 3 to 6; because the mark is 3 again,
    // Shift and item 5 then select 3 to 5.
    int mark = state.m_selectionMark;
    int low = std::min(mark, index), high = std::max(mark, index);
    for (size_t i = 0; i < state.m_items.size(); ++i)
      ChangeState(window, state, (int)i, ((int)i >= low && (int)i <= high) ? LVIS_SELECTED : 0, LVIS_SELECTED,
                  action);
    SetState(window, state, index, LVIS_FOCUSED, LVIS_FOCUSED, action);
    state.m_selectionMark = mark;
    return;
  }
  // The others are deselected before the item is selected, so the parent is not told of the new
  // selection while the old one still stands.
  for (size_t i = 0; i < state.m_items.size(); ++i)
    if ((int)i != index && (state.m_items[i].state & LVIS_SELECTED))
      ChangeState(window, state, (int)i, 0, LVIS_SELECTED, action);
  SetState(window, state, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED, action);
}

// Flips an item's check box between unchecked (state image 1) and checked (2).
void ToggleCheckBox(HWND window, ListViewState& state, int index) {
  // The image index sits in bits 12 to 15: 0x2000 is image 2 (checked) and becomes 0x1000.
  // Anything else, including no image at all, becomes checked. The change goes through
  // ChangeState, so the parent can veto it.
  const UINT image = (state.m_items[(size_t)index].state & LVIS_STATEIMAGEMASK) >> 12;
  ChangeState(window, state, index, INDEXTOSTATEIMAGEMASK(image == 2 ? 1u : 2u), LVIS_STATEIMAGEMASK);
}

// A press on the check box (the 16 pixels at the row's left) flips it; true when it did.
bool ToggleCheckBoxAt(HWND window, ListViewState& state, int index, POINT p) {
  if (!(state.m_extendedStyle & LVS_EX_CHECKBOXES)) return false;
  const RECT row = RowRect(window, state, index);
  if (p.x < row.left + 2 || p.x >= row.left + 18) return false;
  ToggleCheckBox(window, state, index);
  return true;
}

// Sends a mouse notification with the item, the point and the Ctrl and Shift keys, and returns the
// parent's answer. A click beside the items passes index -1, and lParam then stays 0.
LRESULT NotifyActivate(HWND window, UINT code, int index, int subItem, POINT p, UINT keys) {
  NMITEMACTIVATE info{};
  info.iItem = index;
  info.iSubItem = subItem;
  info.ptAction = p;
  info.uKeyFlags = keys & (MK_CONTROL | MK_SHIFT);
  ListViewState* state = ControlOf<ListViewState>(window);
  if (state && index >= 0 && (size_t)index < state->m_items.size()) info.lParam = state->m_items[(size_t)index].lParam;
  return NotifyParent(window, &info.hdr, code);
}

// Paints headless: custom draw and the callback texts of the visible cells,
// as a real list view would ask for them.
void Paint(HWND window, ListViewState& state) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  NMLVCUSTOMDRAW draw{};
  draw.nmcd.dwDrawStage = CDDS_PREPAINT;
  draw.nmcd.hdc = dc;
  GetClientRect(window, &draw.nmcd.rc);
  LRESULT answer = NotifyParent(window, &draw.nmcd.hdr, NM_CUSTOMDRAW);
  int perPage = CountPerPage(window, state);
  // One row more than fits completely, to cover a row cut off at the bottom. The item count is
  // read again on each pass, here and in the cell loop, because the parent may delete items while
  // it answers.
  for (int i = state.m_top; i < state.m_top + perPage + 1 && (size_t)i < state.m_items.size(); ++i) {
    // Per-item custom draw goes out only if the parent asked for it in its answer to
    // CDDS_PREPAINT; the notification after painting is likewise sent only on request.
    if (answer & CDRF_NOTIFYITEMDRAW) {
      NMLVCUSTOMDRAW item{};
      item.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
      item.nmcd.hdc = dc;
      item.nmcd.rc = RowRect(window, state, i);
      item.nmcd.dwItemSpec = (DWORD_PTR)i;
      item.nmcd.uItemState = (state.m_items[(size_t)i].state & LVIS_SELECTED) ? CDIS_SELECTED : 0;
      item.nmcd.lItemlParam = state.m_items[(size_t)i].lParam;
      item.clrText = state.m_textColour;
      item.clrTextBk = state.m_textBackColour;
      NotifyParent(window, &item.nmcd.hdr, NM_CUSTOMDRAW);
    }
    // At least one cell is asked for per row, so a list without columns still requests the text of
    // cell 0.
    size_t columns = ViewOf(window) == LVS_REPORT ? std::max<size_t>(1, state.m_columns.size()) : 1;
    for (size_t c = 0; c < columns && (size_t)i < state.m_items.size(); ++c) {
      int subItem = c < state.m_columns.size() ? state.m_columns[c].subItem : 0;
      CellText(window, state, i, subItem);
    }
  }
  if (answer & CDRF_NOTIFYPOSTPAINT) {
    draw.nmcd.dwDrawStage = CDDS_POSTPAINT;
    NotifyParent(window, &draw.nmcd.hdr, NM_CUSTOMDRAW);
  }
  EndPaint(window, &paint);
}

// Declared ahead of its body because BeginLabelEdit both calls it and passes it to
// LabelEditProcedure as a template argument.
void EndLabelEdit(HWND window, ListViewState& state, bool cancel);

// Opens an edit control over the item's label, filled with its current text. An edit already open
// is cancelled first, so there is at most one per list. Returns null for a bad index, when the
// parent refuses with a non-zero answer to LVN_BEGINLABELEDIT, or when the control cannot be
// created.
HWND BeginLabelEdit(HWND window, ListViewState& state, int index) {
  if (state.m_editControl) EndLabelEdit(window, state, true);
  if (index < 0 || (size_t)index >= state.m_items.size()) return nullptr;
  std::string text = CellText(window, state, index, 0);
  NMLVDISPINFOA info{};
  info.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
  info.item.iItem = index;
  info.item.pszText = text.data();
  info.item.cchTextMax = (int)text.size() + 1;
  info.item.lParam = state.m_items[(size_t)index].lParam;
  info.item.state = state.m_items[(size_t)index].state;
  if (NotifyParent(window, &info.hdr, LVN_BEGINLABELEDITA)) return nullptr;
  RECT label;
  ItemRect(window, state, index, LVIR_LABEL, &label);
  HWND edit = CreateWindowExA(0, "Edit", text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                              label.left, label.top, label.right - label.left, label.bottom - label.top, window,
                              nullptr, nullptr, nullptr);
  if (!edit) return nullptr;
  // Set before the focus moves to the edit: EndLabelEdit does nothing while m_editControl is null,
  // so an edit that ended at once could not be closed otherwise.
  state.m_editControl = edit;
  state.m_editItem = index;
  WNDPROC procedure = LabelEditProcedure<ListViewState, ControlOf<ListViewState>, EndLabelEdit>;
  // The edit's former window procedure is kept in the state when LabelEditProcedure takes its
  // place.
  state.m_editProcedure = (WNDPROC)SetWindowLongPtrA(edit, GWLP_WNDPROC, (LONG_PTR)procedure);
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SetFocus(edit);
  return edit;
}

// Closes the edit in a fixed order: read the text, ask the parent, store, forget the control,
// destroy it. The text has to be read while the window exists. Without an open edit the call does
// nothing.
void EndLabelEdit(HWND window, ListViewState& state, bool cancel) {
  if (!state.m_editControl || state.m_isEnding) return;
  state.m_isEnding = true;
  HWND edit = state.m_editControl;
  int index = state.m_editItem;
  std::string text = WindowText(edit);
  const int length = (int)text.size();
  NMLVDISPINFOA info{};
  info.item.mask = LVIF_TEXT;
  info.item.iItem = index;
  info.item.pszText = cancel ? nullptr : text.data();  // null: the edit was cancelled
  info.item.cchTextMax = cancel ? 0 : length + 1;
  if (index >= 0 && (size_t)index < state.m_items.size()) info.item.lParam = state.m_items[(size_t)index].lParam;
  LRESULT keep = NotifyParent(window, &info.hdr, LVN_ENDLABELEDITA);
  // The new text is kept only if the edit was not cancelled and the parent answered non-zero. A
  // callback cell is not overwritten, since its text belongs to the parent, and SubItemOf returns
  // null if the item has gone by now.
  if (!cancel && keep) {
    SubItem* cell = SubItemOf(state, index, 0, true);
    if (cell && !cell->isCallback) cell->text = text;
    Notify(window, Win32WindowChange::Content);
  }
  // Cleared before DestroyWindow, so messages sent during the destruction no longer find an edit
  // in progress.
  state.m_editControl = nullptr;
  state.m_editItem = -1;
  DestroyWindow(edit);
  state.m_isEnding = false;
}

// The header window stores nothing of its own. It answers from the columns of its parent list
// view, so its count and rectangles follow column changes without any copying; without such a
// parent it reports 0 columns.
LRESULT CALLBACK HeaderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ListViewState* owner = ControlOf<ListViewState>(GetParent(window));
  switch (message) {
    case HDM_GETITEMCOUNT:
      return owner ? (LRESULT)owner->m_columns.size() : 0;
    case HDM_GETITEMRECT: {
      if (!owner || !lParam || wParam >= owner->m_columns.size()) return FALSE;
      int left, width;
      ColumnSpan(*owner, (int)wParam, &left, &width);
      *(RECT*)lParam = RECT{left, 0, left + width, kHeaderHeight};
      return TRUE;
    }
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

// Adds a row and returns the index it really got, or -1 for a negative index or a sub-item. An
// index past the end is cut to the item count: 10 in a list of 3 gives 3.
int InsertItem(HWND window, ListViewState& state, const LVITEMA& in) {
  if (in.iItem < 0 || in.iSubItem != 0) return -1;
  Item item;
  // Room for a cell in every column at once: a row filled cell by cell then grows no more.
  item.subItems.reserve(std::max<size_t>(1, state.m_columns.size()));
  item.subItems.emplace_back();
  if (in.mask & LVIF_TEXT) {
    if (in.pszText == LPSTR_TEXTCALLBACKA)
      item.subItems[0].isCallback = true;
    else if (in.pszText)
      item.subItems[0].text = in.pszText;
  }
  if (in.mask & LVIF_IMAGE) item.image = in.iImage;
  if (in.mask & LVIF_PARAM) item.lParam = in.lParam;
  if (in.mask & LVIF_INDENT) item.indent = in.iIndent;
  // Selection and focus are not written into the new item directly. They are applied through
  // SetState once the item is in the list, so the parent is notified and the other items lose bits
  // that only one may hold.
  UINT initialState = (in.mask & LVIF_STATE) ? (in.state & in.stateMask) : 0;
  // With check boxes a new item starts unchecked (state image 1) unless it says otherwise.
  if ((state.m_extendedStyle & LVS_EX_CHECKBOXES) && !(initialState & LVIS_STATEIMAGEMASK))
    item.state |= INDEXTOSTATEIMAGEMASK(1);
  int index = std::min<int>(in.iItem, (int)state.m_items.size());
  DWORD style = StyleOf(window);
  // In a sorted list the requested index is ignored and the place found by a case-insensitive
  // scan. Among "alpha" and "charlie", "bravo" passes the first and stops at the second, giving
  // index 1. Equal texts are passed over, so a new item lands after them. A callback text is
  // unknown here, so such an item keeps the requested index.
  if ((style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) && !item.subItems[0].isCallback) {
    bool descending = (style & LVS_SORTDESCENDING) != 0;
    index = 0;
    while ((size_t)index < state.m_items.size()) {
      int order = strcasecmp(item.subItems[0].text.c_str(), state.m_items[(size_t)index].subItems[0].text.c_str());
      if (descending ? order > 0 : order < 0) break;
      ++index;
    }
  }
  // Copied out first, because item is moved from on the next line and the notification still needs
  // the value.
  const LPARAM data = item.lParam;
  state.m_items.insert(state.m_items.begin() + index, std::move(item));
  // An item inserted at or before the mark pushes the marked item down: mark 4 with an insertion
  // at 2 becomes 5.
  if (state.m_selectionMark >= index) ++state.m_selectionMark;
  NMLISTVIEW inserted{};
  inserted.iItem = index;
  inserted.lParam = data;
  NotifyParent(window, &inserted.hdr, LVN_INSERTITEM);
  if (initialState) SetState(window, state, index, initialState, initialState);
  Notify(window, Win32WindowChange::Content);
  return index;
}

bool DeleteItem(HWND window, ListViewState& state, int index) {
  if (index < 0 || (size_t)index >= state.m_items.size()) return false;
  NMLISTVIEW deleted{};
  deleted.iItem = index;
  deleted.lParam = state.m_items[(size_t)index].lParam;
  // Sent while the item is still in the list, so the parent can read it and release what its
  // lParam refers to. The index is checked again afterwards in case the parent shortened the list.
  NotifyParent(window, &deleted.hdr, LVN_DELETEITEM);
  if ((size_t)index >= state.m_items.size()) return false;
  state.m_items.erase(state.m_items.begin() + index);
  // Deleting the marked item clears the mark; deleting one above it moves the mark up by one so
  // that it stays on the same item.
  if (state.m_selectionMark == index)
    state.m_selectionMark = -1;
  else if (state.m_selectionMark > index)
    --state.m_selectionMark;
  // Keeps the top row inside the list: with m_top 5 and 5 items left, it becomes 4.
  if (state.m_top > 0 && (size_t)state.m_top >= state.m_items.size()) state.m_top = std::max(0, state.m_top - 1);
  Notify(window, Win32WindowChange::Content);
  return true;
}

// Fills only the fields named in mask. The text comes first, because a callback text runs the
// parent's code, and the index is checked again before the item is read for the other fields.
bool GetItem(HWND window, ListViewState& state, LVITEMA* out) {
  if (!out || out->iItem < 0 || (size_t)out->iItem >= state.m_items.size()) return false;
  int index = out->iItem;
  if (out->mask & LVIF_TEXT) {
    std::string text = CellText(window, state, index, out->iSubItem);
    if (out->pszText && out->cchTextMax > 0) CopyText(text, out->pszText, out->cchTextMax);
  }
  if ((size_t)index >= state.m_items.size()) return false;
  const Item& item = state.m_items[(size_t)index];
  if (out->mask & LVIF_IMAGE) out->iImage = CellImage(window, state, index, out->iSubItem);
  if (out->mask & LVIF_PARAM) out->lParam = item.lParam;
  // Only the state bits the caller asks for in stateMask are returned; with a stateMask of 0 the
  // result is 0.
  if (out->mask & LVIF_STATE) out->state = item.state & out->stateMask;
  if (out->mask & LVIF_INDENT) out->iIndent = item.indent;
  return true;
}

bool SetItem(HWND window, ListViewState& state, const LVITEMA& in) {
  // Cells are created on demand, so text can be set in a sub-item the row did not have yet. A bad
  // item or sub-item index returns false.
  SubItem* cell = SubItemOf(state, in.iItem, in.iSubItem, true);
  if (!cell) return false;
  if (in.mask & LVIF_TEXT) {
    // The callback marker empties the stored text and makes CellText ask the parent from now on. A
    // null pointer also empties it, but as an ordinary text.
    cell->isCallback = in.pszText == LPSTR_TEXTCALLBACKA;
    cell->text = cell->isCallback || !in.pszText ? std::string() : std::string(in.pszText);
  }
  Item& item = state.m_items[(size_t)in.iItem];
  if (in.mask & LVIF_IMAGE) {
    if (in.iSubItem == 0)
      item.image = in.iImage;
    else
      cell->image = in.iImage;
  }
  // Indent, lParam and state belong to the row and are ignored when a sub-item is addressed.
  if (in.iSubItem == 0) {
    if (in.mask & LVIF_INDENT) item.indent = in.iIndent;
    // The parent hears about lParam only when the value differs, and it is stored before the
    // notification goes out.
    if (in.mask & LVIF_PARAM && item.lParam != in.lParam) {
      NMLISTVIEW change{};
      change.iItem = in.iItem;
      change.uChanged = LVIF_PARAM;
      change.lParam = in.lParam;
      item.lParam = in.lParam;
      NotifyParent(window, &change.hdr, LVN_ITEMCHANGED);
    }
    if (in.mask & LVIF_STATE) SetState(window, state, in.iItem, in.state, in.stateMask);
  }
  Notify(window, Win32WindowChange::Content);
  return true;
}

// Looks for an item after start by lParam or by the text of cell 0, and returns its index or -1.
// LVFI_PARAM takes precedence over the text flags. LVFI_PARTIAL and LVFI_SUBSTRING both compare
// the beginning of the text, without regard to case.
int FindItem(HWND window, ListViewState& state, int start, const LVFINDINFOA* find) {
  if (!find) return -1;
  int count = (int)state.m_items.size();
  if (!count) return -1;
  int first = start < 0 ? 0 : start + 1;
  // With 5 items and start 2, the search visits 3 and 4; with LVFI_WRAP it makes 5 steps and
  // visits 3, 4, 0, 1, 2, ending at start itself. Starting from the last item leaves 0 steps
  // without wrapping.
  int steps = (find->flags & LVFI_WRAP) ? count : count - std::min(first, count);
  for (int step = 0; step < steps; ++step) {
    int i = (first + step) % count;
    if (find->flags & LVFI_PARAM) {
      if (state.m_items[(size_t)i].lParam == find->lParam) return i;
      continue;
    }
    if (!(find->flags & (LVFI_STRING | LVFI_PARTIAL | LVFI_SUBSTRING)) || !find->psz) continue;
    std::string text = CellText(window, state, i, 0);
    bool partial = (find->flags & (LVFI_PARTIAL | LVFI_SUBSTRING)) != 0;
    if (partial ? StartsWithIgnoreCase(text, find->psz) : EqualsIgnoreCase(text, find->psz)) return i;
  }
  return -1;
}

// Orders the items by the caller's comparison, which gets either the lParam values or, with
// byIndex, the positions. A null comparison leaves the list as it is. Neither notifications nor
// Content changes are sent here; the message handler does the latter.
void Sort(ListViewState& state, PFNLVCOMPARE compare, LPARAM sortParam, bool byIndex) {
  if (!compare) return;
  // Items already in order stay where they are, as the stable sort would leave
  // them: one pass instead of a sort (a list filled in its sort order).
  bool ordered = true;
  for (size_t i = 1; i < state.m_items.size() && ordered; ++i) {
    ordered = byIndex ? compare((LPARAM)i, (LPARAM)(i - 1), sortParam) >= 0
                      : compare(state.m_items[i].lParam, state.m_items[i - 1].lParam, sortParam) >= 0;
  }
  if (ordered) return;
  // A merge sort (safe with callbacks that do not order consistently) of the
  // positions, then one move of each item to its place. LVM_SORTITEMSEX
  // passes the positions the items had when the sort started.
  std::vector<int> order(state.m_items.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = (int)i;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return byIndex ? compare(a, b, sortParam) < 0
                   : compare(state.m_items[(size_t)a].lParam, state.m_items[(size_t)b].lParam, sortParam) < 0;
  });
  std::vector<Item> sorted;
  sorted.reserve(order.size());
  int mark = -1;
  for (size_t i = 0; i < order.size(); ++i) {
    // order maps each new place to the old one. With order {2, 0, 1} and the mark on 0, the item
    // is found at new place 1, so the mark follows it.
    if (order[i] == state.m_selectionMark) mark = (int)i;
    sorted.push_back(std::move(state.m_items[(size_t)order[i]]));
  }
  if (state.m_selectionMark >= 0 && (size_t)state.m_selectionMark < order.size()) state.m_selectionMark = mark;
  state.m_items = std::move(sorted);
}

}  // namespace

namespace Win32Internal {

namespace {

// The state is attached at WM_NCCREATE, before anything else is handled. Messages that find no
// state go to the default procedure, so the cases below can use state without a check.
LRESULT ListViewMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) AttachControl<ListViewState>(window);
  ListViewState* state = ControlOf<ListViewState>(window);
  if (!state) return DefWindowProcA(window, message, wParam, lParam);
  // A thumb drag in progress gets the first look at the message, so mouse moves that belong to the
  // bar do not reach the item drag below.
  if (int top = 0; AnswerThumbDragMessage(window, message, wParam, lParam, ScrollOf(window, *state),
                                          RowScrollBarRect(window), state->m_thumbDrag, &top)) {
    ScrollTo(window, *state, top);
    return 0;
  }
  switch (message) {
    case LVM_GETITEMCOUNT:
      return (LRESULT)state->m_items.size();
    // Only reserves memory for the coming insertions; the item count stays as it is.
    case LVM_SETITEMCOUNT:
      state->m_items.reserve((size_t)wParam);
      return TRUE;
    case LVM_INSERTITEMA:
      return lParam ? InsertItem(window, *state, *(const LVITEMA*)lParam) : -1;
    case LVM_DELETEITEM:
      return DeleteItem(window, *state, (int)wParam);
    // Closes an open edit, tells the parent, then empties the list. A non-zero answer to
    // LVN_DELETEALLITEMS suppresses the LVN_DELETEITEM for each item. The items stay in the list
    // until the parent has been told about them.
    case LVM_DELETEALLITEMS: {
      if (state->m_editControl) EndLabelEdit(window, *state, true);
      NMLISTVIEW all{};
      all.iItem = -1;
      bool quiet = NotifyParent(window, &all.hdr, LVN_DELETEALLITEMS) != 0;
      if (!quiet) {
        for (size_t i = 0; i < state->m_items.size(); ++i) {
          NMLISTVIEW deleted{};
          deleted.iItem = (int)i;
          deleted.lParam = state->m_items[i].lParam;
          NotifyParent(window, &deleted.hdr, LVN_DELETEITEM);
        }
      }
      state->m_items.clear();
      state->m_top = 0;
      state->m_selectionMark = -1;
      Notify(window, Win32WindowChange::Content);
      return TRUE;
    }
    case LVM_GETITEMA:
      return GetItem(window, *state, (LVITEMA*)lParam);
    case LVM_SETITEMA:
      return lParam ? SetItem(window, *state, *(const LVITEMA*)lParam) : FALSE;
    case LVM_GETITEMTEXTA: {
      auto* item = (LVITEMA*)lParam;
      if (!item || (int)wParam < 0 || wParam >= state->m_items.size()) return 0;
      std::string text = CellText(window, *state, (int)wParam, item->iSubItem);
      return item->pszText && item->cchTextMax > 0 ? CopyText(text, item->pszText, item->cchTextMax) : 0;
    }
    case LVM_SETITEMTEXTA: {
      auto* item = (LVITEMA*)lParam;
      if (!item) return FALSE;
      // Works on a copy, because the item index comes from wParam and the caller's mask has no
      // meaning for this message.
      LVITEMA change = *item;
      change.iItem = (int)wParam;
      change.mask = LVIF_TEXT;
      return SetItem(window, *state, change);
    }
    case LVM_GETITEMSTATE:
      if ((int)wParam < 0 || wParam >= state->m_items.size()) return 0;
      return state->m_items[wParam].state & (UINT)lParam;
    case LVM_SETITEMSTATE: {
      auto* item = (const LVITEMA*)lParam;
      return item ? SetState(window, *state, (int)wParam, item->state, item->stateMask) : FALSE;
    }
    case LVM_GETNEXTITEM:
      return NextItem(window, *state, (int)wParam, (UINT)LOWORD(lParam));
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(state->m_items.begin(), state->m_items.end(),
                           [](const Item& i) { return (i.state & LVIS_SELECTED) != 0; });
    case LVM_GETSELECTIONMARK:
      return state->m_selectionMark;
    case LVM_SETSELECTIONMARK: {
      int old = state->m_selectionMark;
      state->m_selectionMark = (int)lParam;
      return old;
    }
    case LVM_FINDITEMA:
      return FindItem(window, *state, (int)wParam, (const LVFINDINFOA*)lParam);
    case LVM_SORTITEMS:
    case LVM_SORTITEMSEX:
      Sort(*state, (PFNLVCOMPARE)lParam, (LPARAM)wParam, message == LVM_SORTITEMSEX);
      Notify(window, Win32WindowChange::Content);
      return TRUE;
    case LVM_INSERTCOLUMNA: {
      auto* in = (const LVCOLUMNA*)lParam;
      if (!in || (int)wParam < 0) return -1;
      Column column;
      // An index past the end appends. Without LVCF_SUBITEM the column shows the cell numbered
      // like its place, so a third column added to two gets index 2 and shows cell 2. Columns
      // already there keep their subItem.
      size_t index = std::min<size_t>(wParam, state->m_columns.size());
      column.subItem = (int)index;
      if (in->mask & LVCF_FMT) column.format = in->fmt;
      if (in->mask & LVCF_WIDTH) column.width = in->cx;
      if ((in->mask & LVCF_TEXT) && in->pszText) column.text = in->pszText;
      if (in->mask & LVCF_SUBITEM) column.subItem = in->iSubItem;
      if (in->mask & LVCF_IMAGE) column.image = in->iImage;
      column.order = (in->mask & LVCF_ORDER) ? in->iOrder : (int)index;
      state->m_columns.insert(state->m_columns.begin() + (long)index, column);
      Notify(window, Win32WindowChange::Content);
      return (LRESULT)index;
    }
    case LVM_DELETECOLUMN:
      if (wParam >= state->m_columns.size()) return FALSE;
      state->m_columns.erase(state->m_columns.begin() + (long)wParam);
      Notify(window, Win32WindowChange::Content);
      return TRUE;
    case LVM_GETCOLUMNA: {
      auto* out = (LVCOLUMNA*)lParam;
      if (!out || wParam >= state->m_columns.size()) return FALSE;
      const Column& c = state->m_columns[wParam];
      if (out->mask & LVCF_FMT) out->fmt = c.format;
      if (out->mask & LVCF_WIDTH) out->cx = c.width;
      if ((out->mask & LVCF_TEXT) && out->pszText && out->cchTextMax > 0) CopyText(c.text, out->pszText, out->cchTextMax);
      if (out->mask & LVCF_SUBITEM) out->iSubItem = c.subItem;
      if (out->mask & LVCF_IMAGE) out->iImage = c.image;
      if (out->mask & LVCF_ORDER) out->iOrder = c.order;
      return TRUE;
    }
    case LVM_SETCOLUMNA: {
      auto* in = (const LVCOLUMNA*)lParam;
      if (!in || wParam >= state->m_columns.size()) return FALSE;
      Column& c = state->m_columns[wParam];
      if (in->mask & LVCF_FMT) c.format = in->fmt;
      if (in->mask & LVCF_WIDTH) c.width = in->cx;
      if ((in->mask & LVCF_TEXT) && in->pszText) c.text = in->pszText;
      if (in->mask & LVCF_SUBITEM) c.subItem = in->iSubItem;
      if (in->mask & LVCF_IMAGE) c.image = in->iImage;
      if (in->mask & LVCF_ORDER) c.order = in->iOrder;
      Notify(window, Win32WindowChange::Content);
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
      if (ViewOf(window) != LVS_REPORT && state->m_columns.empty()) return 60;
      return wParam < state->m_columns.size() ? state->m_columns[wParam].width : 0;
    case LVM_SETCOLUMNWIDTH: {
      if (wParam >= state->m_columns.size()) return FALSE;
      Column& c = state->m_columns[wParam];
      // The width is a signed 16-bit value in the low word; without the cast to short,
      // LVSCW_AUTOSIZE (-1) would arrive as 65535 and be taken for a real width.
      int width = (int)(short)LOWORD(lParam);
      if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
        // Auto-sizing takes the widest cell text plus 12 pixels, and the header text counts only
        // with LVSCW_AUTOSIZE_USEHEADER. Texts 40 and 55 wide give 67. Callback texts are
        // requested from the parent for every row.
        int widest = width == LVSCW_AUTOSIZE_USEHEADER ? TextWidth(c.text) + 12 : 0;
        for (size_t i = 0; i < state->m_items.size(); ++i)
          widest = std::max(widest, TextWidth(CellText(window, *state, (int)i, c.subItem)) + 12);
        width = widest;
      }
      c.width = std::max(0, width);
      Notify(window, Win32WindowChange::Content);
      return TRUE;
    }
    case LVM_GETHEADER:
      // The header window is created on the first request and reused afterwards; later width
      // changes reach it through FitBarToRows.
      if (!state->m_header) {
        RECT client;
        GetClientRect(window, &client);
        state->m_header = CreateWindowExA(0, WC_HEADERA, "", WS_CHILD | WS_VISIBLE, 0, 0, client.right, kHeaderHeight,
                                          window, nullptr, nullptr, nullptr);
      }
      return (LRESULT)state->m_header;
    case LVM_SETIMAGELIST: {
      // wParam is unsigned, so this one test also catches negative indexes. The replaced list is
      // returned and not destroyed, which leaves it to the caller.
      if (wParam > LVSIL_STATE) return 0;
      HIMAGELIST old = state->m_imageLists[wParam];
      state->m_imageLists[wParam] = (HIMAGELIST)lParam;
      Notify(window, Win32WindowChange::Content);
      return (LRESULT)old;
    }
    case LVM_GETIMAGELIST:
      return wParam <= LVSIL_STATE ? (LRESULT)state->m_imageLists[wParam] : 0;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old = state->m_extendedStyle;
      // A mask of 0 means all bits. With 0x20 set, mask 4 and value 4 give 0x24, while mask 0 and
      // value 4 give 4 and so clear the old bit.
      DWORD mask = wParam ? (DWORD)wParam : 0xFFFFFFFFu;
      state->m_extendedStyle = (old & ~mask) | ((DWORD)lParam & mask);
      // Check boxes switched on: every item without a state image shows an unchecked box.
      if ((state->m_extendedStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES)) {
        for (Item& item : state->m_items)
          if (!(item.state & LVIS_STATEIMAGEMASK)) item.state |= INDEXTOSTATEIMAGEMASK(1);
      }
      Notify(window, Win32WindowChange::Style);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return state->m_extendedStyle;
    case LVM_GETITEMRECT: {
      auto* rect = (RECT*)lParam;
      if (!rect) return FALSE;
      // The caller passes the LVIR_* code in rect->left. It is handed over by value, so ItemRect
      // can overwrite the rectangle.
      return ItemRect(window, *state, (int)wParam, rect->left, rect);
    }
    case LVM_GETSUBITEMRECT: {
      auto* rect = (RECT*)lParam;
      if (!rect) return FALSE;
      // The sub-item comes in through top and the code through left. Both must be read before
      // ItemRect fills the same rectangle.
      int subItem = rect->top, code = rect->left;
      if (!ItemRect(window, *state, (int)wParam, LVIR_BOUNDS, rect)) return FALSE;
      // For a real sub-item only left and right are replaced, and top and bottom remain those of
      // the row. Sub-item 0 stands for the whole row unless the label or icon is asked for.
      if (subItem > 0) {
        if ((size_t)subItem >= state->m_columns.size()) return FALSE;
        int left, width;
        ColumnSpan(*state, subItem, &left, &width);
        rect->left = left;
        rect->right = left + width;
      } else if (code == LVIR_LABEL || code == LVIR_ICON) {
        return ItemRect(window, *state, (int)wParam, code, rect);
      }
      return TRUE;
    }
    case LVM_GETITEMPOSITION: {
      RECT r;
      if (!lParam || !ItemRect(window, *state, (int)wParam, LVIR_BOUNDS, &r)) return FALSE;
      *(POINT*)lParam = POINT{r.left, r.top};
      return TRUE;
    }
    case LVM_SETITEMPOSITION:
      return TRUE;
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto* info = (LVHITTESTINFO*)lParam;
      if (!info) return -1;
      int subItem;
      info->iItem = HitTest(window, *state, info->pt, &info->flags, &subItem);
      // HitTest may name a column where no item was hit, so the sub-item is reported only together
      // with an item.
      if (message == LVM_SUBITEMHITTEST) info->iSubItem = info->iItem >= 0 ? std::max(0, subItem) : -1;
      return info->iItem;
    }
    case LVM_GETSTRINGWIDTHA:
      return lParam ? TextWidth((const char*)lParam) : 0;
    case LVM_ENSUREVISIBLE:
      if ((int)wParam < 0 || wParam >= state->m_items.size()) return FALSE;
      EnsureVisible(window, *state, (int)wParam, lParam != 0);
      return TRUE;
    case LVM_SCROLL:
      // The distance arrives in pixels and is cut to whole rows: 40 pixels at 17 per row move 2
      // rows, 16 pixels move none.
      ScrollTo(window, *state, state->m_top + (int)lParam / RowHeight(*state));
      return TRUE;
    case kWin32PublishRowScrollMessage:
    case WM_MOUSEWHEEL:
    case WM_VSCROLL: {
      int top = state->m_top;
      const LRESULT answer = AnswerRowScrollMessage(window, message, wParam, ScrollOf(window, *state), &top);
      ScrollTo(window, *state, top);
      return answer;
    }
    case LVM_GETTOPINDEX:
      return state->m_top;
    case LVM_GETCOUNTPERPAGE:
      return CountPerPage(window, *state);
    case LVM_GETORIGIN:
      if (lParam) *(POINT*)lParam = POINT{0, 0};
      return ViewOf(window) == LVS_REPORT ? FALSE : TRUE;
    case LVM_GETVIEWRECT: {
      if (!lParam) return FALSE;
      *(RECT*)lParam = RECT{0, 0, TotalWidth(*state),
                            HeaderHeight(window) + (int)state->m_items.size() * RowHeight(*state)};
      return TRUE;
    }
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
    case LVM_ARRANGE:
      InvalidateRect(window, nullptr, TRUE);
      Notify(window, Win32WindowChange::Content);
      return TRUE;
    case LVM_GETCALLBACKMASK:
      return state->m_callbackMask;
    case LVM_SETCALLBACKMASK:
      state->m_callbackMask = (UINT)wParam;
      return TRUE;
    case LVM_SETBKCOLOR:
      state->m_backColour = (COLORREF)lParam;
      Notify(window, Win32WindowChange::Content);
      return TRUE;
    case LVM_GETBKCOLOR:
      return state->m_backColour;
    case LVM_SETTEXTCOLOR:
      state->m_textColour = (COLORREF)lParam;
      Notify(window, Win32WindowChange::Content);
      return TRUE;
    case LVM_GETTEXTCOLOR:
      return state->m_textColour;
    case LVM_SETTEXTBKCOLOR:
      state->m_textBackColour = (COLORREF)lParam;
      return TRUE;
    case LVM_GETTEXTBKCOLOR:
      return state->m_textBackColour;
    case LVM_EDITLABELA:
      // Item -1 cancels a running edit. This is tested before LVS_EDITLABELS, so it works even if
      // the style has been removed meanwhile.
      if ((int)wParam == -1) {
        EndLabelEdit(window, *state, true);
        return 0;
      }
      if (!(StyleOf(window) & LVS_EDITLABELS)) return 0;
      return (LRESULT)BeginLabelEdit(window, *state, (int)wParam);
    case LVM_GETEDITCONTROL:
      return (LRESULT)state->m_editControl;
    case LVM_SETCOLUMNORDERARRAY:
    case LVM_GETCOLUMNORDERARRAY: {
      int* order = (int*)lParam;
      if (!order || wParam > state->m_columns.size()) return FALSE;
      for (size_t i = 0; i < wParam; ++i) {
        if (message == LVM_GETCOLUMNORDERARRAY)
          order[i] = state->m_columns[i].order;
        else
          state->m_columns[i].order = order[i];
      }
      return TRUE;
    }
    case WM_GETDLGCODE:
      // Keeps a dialog from using the arrow and character keys for its own navigation, so they
      // reach WM_KEYDOWN here.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT:
      Paint(window, *state);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      if (GetFocus() != window) SetFocus(window);
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      int top = 0;
      // The scroll bar lies inside the client area, so a press on it has to be caught before the
      // header and row tests. A right press passes no drag record and does not scroll, but it is
      // still consumed.
      if (RowTopAfterBarPress(ScrollOf(window, *state), RowScrollBarRect(window), p, &top,
                              message == WM_LBUTTONDOWN ? &state->m_thumbDrag : nullptr)) {
        if (message == WM_LBUTTONDOWN) ScrollTo(window, *state, top);
        if (state->m_thumbDrag.active) SetCapture(window);
        return 0;
      }
      if (message == WM_LBUTTONDOWN && p.y >= 0 && p.y < HeaderHeight(window)) {
        // A click on the header is a column click.
        int x = 0;
        for (size_t c = 0; c < state->m_columns.size(); ++c) {
          if (p.x >= x && p.x < x + state->m_columns[c].width) {
            if (!(StyleOf(window) & LVS_NOSORTHEADER)) {
              NMLISTVIEW click{};
              click.iItem = -1;
              click.iSubItem = (int)c;
              click.ptAction = p;
              NotifyParent(window, &click.hdr, LVN_COLUMNCLICK);
            }
            break;
          }
          x += state->m_columns[c].width;
        }
        return 0;
      }
      UINT flags;
      int subItem;
      int index = HitTest(window, *state, p, &flags, &subItem);
      // A press on a check box ends here: it neither selects the item nor sets m_isLeftDown, so
      // the release sends no NM_CLICK and no drag can start.
      if (index >= 0 && message == WM_LBUTTONDOWN && ToggleCheckBoxAt(window, *state, index, p)) return 0;
      if (index >= 0) {
        bool selected = (state->m_items[(size_t)index].state & LVIS_SELECTED) != 0;
        // A right press on an item already selected keeps the whole selection, so a context menu
        // can apply to several items.
        if (message == WM_LBUTTONDOWN || !selected) SelectByUser(window, *state, index, (UINT)wParam, p);
        if (message == WM_LBUTTONDOWN) {
          state->m_dragItem = index;
          state->m_dragStart = p;
          state->m_isLeftDown = true;
        }
      } else if (!(wParam & MK_CONTROL)) {
        for (size_t i = 0; i < state->m_items.size(); ++i)
          if (state->m_items[i].state & LVIS_SELECTED) ChangeState(window, *state, (int)i, 0, LVIS_SELECTED, p);
      }
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (!state->m_isLeftDown || state->m_dragItem < 0 || !(wParam & MK_LBUTTON)) return 0;
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The move must exceed the system's drag distance in one direction: with a distance of 4, a
      // move of 4 pixels is still a click and 5 starts a drag.
      if (std::abs(p.x - state->m_dragStart.x) > GetSystemMetrics(SM_CXDRAG) ||
          std::abs(p.y - state->m_dragStart.y) > GetSystemMetrics(SM_CYDRAG)) {
        NMLISTVIEW drag{};
        drag.iItem = state->m_dragItem;
        // The notification carries the point of the press, not the current one, because that is
        // where the item was taken hold of.
        drag.ptAction = state->m_dragStart;
        if ((size_t)drag.iItem < state->m_items.size()) drag.lParam = state->m_items[(size_t)drag.iItem].lParam;
        // Cleared before the parent is told, since it may run its whole drag inside LVN_BEGINDRAG;
        // mouse messages arriving meanwhile must not start a second one.
        state->m_dragItem = -1;
        state->m_isLeftDown = false;
        NotifyParent(window, &drag.hdr, LVN_BEGINDRAG);
      }
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // A left release counts as a click only if the press landed on an item and has not turned
      // into a drag.
      if (message == WM_LBUTTONUP && !state->m_isLeftDown) return 0;
      state->m_isLeftDown = false;
      state->m_dragItem = -1;
      UINT flags;
      int subItem;
      int index = HitTest(window, *state, p, &flags, &subItem);
      if (message == WM_LBUTTONUP) {
        // The item is looked up again at the release point, so a click is reported for what lies
        // under the mouse now.
        NotifyActivate(window, NM_CLICK, index, subItem, p, (UINT)wParam);
      } else if (!NotifyActivate(window, NM_RCLICK, index, subItem, p, (UINT)wParam)) {
        POINT screen = p;
        ClientToScreen(window, &screen);
        SendMessageA(GetParent(window), WM_CONTEXTMENU, (WPARAM)window, MAKELPARAM(screen.x, screen.y));
      }
      return 0;
    }
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      UINT flags;
      int subItem;
      int index = HitTest(window, *state, p, &flags, &subItem);
      // The keys are passed as 0, so a double click with Ctrl or Shift held still leaves just this
      // item selected. NM_DBLCLK goes out before LVN_ITEMACTIVATE.
      if (index >= 0 && message == WM_LBUTTONDBLCLK) SelectByUser(window, *state, index, 0, p);
      NotifyActivate(window, message == WM_LBUTTONDBLCLK ? NM_DBLCLK : NM_RDBLCLK, index, subItem, p, (UINT)wParam);
      if (index >= 0 && message == WM_LBUTTONDBLCLK) NotifyActivate(window, LVN_ITEMACTIVATE, index, subItem, p, 0);
      return 0;
    }
    case WM_KEYDOWN: {
      NMLVKEYDOWN key{};
      key.wVKey = (WORD)wParam;
      NotifyParent(window, &key.hdr, LVN_KEYDOWN);
      // The parent may have destroyed the window while handling LVN_KEYDOWN. IsWindow is tested
      // first, so state is not touched in that case.
      if (!IsWindow(window) || state->m_items.empty()) return 0;
      int count = (int)state->m_items.size();
      // -1 when no item has the focus. Down then goes to min(count - 1, 0) = 0, Up is raised to 0,
      // and Page Down with 10 rows per page goes to row 9 or the last item.
      int focused = NextItem(window, *state, -1, LVNI_FOCUSED);
      int target = focused;
      switch (wParam) {
        case VK_UP: target = std::max(0, focused - 1); break;
        case VK_DOWN: target = std::min(count - 1, focused + 1); break;
        case VK_HOME: target = 0; break;
        case VK_END: target = count - 1; break;
        case VK_PRIOR: target = std::max(0, focused - std::max(1, CountPerPage(window, *state))); break;
        case VK_NEXT: target = std::min(count - 1, focused + std::max(1, CountPerPage(window, *state))); break;
        case VK_SPACE:
          if ((state->m_extendedStyle & LVS_EX_CHECKBOXES) && focused >= 0) ToggleCheckBox(window, *state, focused);
          return 0;
        case VK_RETURN: {
          NMHDR header{};
          NotifyParent(window, &header, NM_RETURN);
          return 0;
        }
        default: return 0;
      }
      if (target < 0) target = 0;
      // Only Shift is passed on, so moving with the keys selects the target alone or extends the
      // range from the mark.
      UINT keys = (GetKeyState(VK_SHIFT) & 0x8000) ? MK_SHIFT : 0;
      SelectByUser(window, *state, target, keys, POINT{0, 0});
      EnsureVisible(window, *state, target, false);
      return 0;
    }
    case WM_SETFOCUS: {
      NMHDR header{};
      NotifyParent(window, &header, NM_SETFOCUS);
      return 0;
    }
    case WM_KILLFOCUS: {
      NMHDR header{};
      NotifyParent(window, &header, NM_KILLFOCUS);
      return 0;
    }
    case WM_STYLECHANGED:
      Notify(window, Win32WindowChange::Style);
      return 0;
    case WM_DESTROY:
      // The edit is cancelled while the list's state is still intact, because EndLabelEdit
      // notifies the parent and reads the items.
      if (state->m_editControl) EndLabelEdit(window, *state, true);
      if (!(StyleOf(window) & LVS_SHAREIMAGELISTS))
        for (HIMAGELIST& list : state->m_imageLists) {
          if (list) ImageList_Destroy(list);
          list = nullptr;
        }
      {
        // Every item is reported deleted, as on Windows.
        NMLISTVIEW all{};
        all.iItem = -1;
        NotifyParent(window, &all.hdr, LVN_DELETEALLITEMS);
      }
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

LRESULT CALLBACK ListViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT answer = ListViewMessage(window, message, wParam, lParam);
  // The message may have destroyed the window and its state with it, so both are looked up again
  // before the bar is fitted. Doing it here, after the handler, covers the row-changing messages
  // in one place.
  if (MayChangeRows(message) && IsWindow(window))
    if (ListViewState* state = ControlOf<ListViewState>(window)) FitBarToRows(window, *state);
  return answer;
}

LRESULT CALLBACK ListViewHeaderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return HeaderProc(window, message, wParam, lParam);
}

}  // namespace Win32Internal
