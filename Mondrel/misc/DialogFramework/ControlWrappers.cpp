// Combo, list, list-view, tree-view and tab wrappers, dialog item helpers,
// form-editing combos and window helpers (see ControlWrappers.h).

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "Platform/Win32/Win32Crt.h"

#include "Mondrel/misc/CellView/CellView.h"
#include "Mondrel/misc/DataDialog/DataDialog.h"
#include "Mondrel/misc/Startup/EditorSettingFiles.h"
#include "Mondrel/misc/VersionControl/VersionControlWindow.h"
#include "Mondrel/misc/DialogFramework/ListViewDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32Profile.h"
#include "Platform/Win32/Win32Thread.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {

// An item index beyond the end makes a list view append, so -1 can stand for "at the end" in the
// insert helpers.
constexpr WPARAM kAtEnd = 0x7FFFFFFF;

// Used by the combo and list box helpers; the list view helpers show null text as an empty string
// instead.
const char* TextOrNone(const char* text) { return text != nullptr ? text : "NONE"; }

WPARAM InsertIndex(int index) { return index == -1 ? kAtEnd : WPARAM(index); }

}  // namespace

// ---- Combo boxes ----

int ComboBoxAddItem(HWND combo, const char* text, void* data, bool widen) {
  if (combo == nullptr) return 0;
  // The drop-down list only grows: a text narrower than the current width leaves it alone, so
  // after a series of adds it fits the widest one measured.
  if (widen && text != nullptr) {
    HDC dc = GetDC(combo);
    if (dc != nullptr) {
      SIZE extent{};
      if (GetTextExtentPoint32A(dc, text, int(std::strlen(text)), &extent) &&
          SendMessageA(combo, CB_GETDROPPEDWIDTH, 0, 0) < extent.cx) {
        SendMessageA(combo, CB_SETDROPPEDWIDTH, WPARAM(extent.cx), 0);
      }
      ReleaseDC(combo, dc);
    }
  }
  // In a sorted combo the new item can land anywhere, so the data is attached to the index
  // returned here.
  const LRESULT index = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(TextOrNone(text)));
  if (index < 0) return -1;
  // The caller gets the result of storing the data, not the item's index; ListBoxAddItem does
  // return the index.
  return int(SendMessageA(combo, CB_SETITEMDATA, WPARAM(index), reinterpret_cast<LPARAM>(data)));
}

int ComboBoxFindData(HWND combo, void* data) {
  if (combo == nullptr) return -1;
  // Searched from the end, so among items with the same data the last one is found.
  for (int i = int(SendMessageA(combo, CB_GETCOUNT, 0, 0)) - 1; i >= 0; --i) {
    if (SendMessageA(combo, CB_GETITEMDATA, WPARAM(i), 0) == reinterpret_cast<LRESULT>(data)) return i;
  }
  return -1;
}

void* ComboBoxGetItemData(HWND combo, int index) {
  if (combo == nullptr || index == -1) return nullptr;
  const LRESULT data = SendMessageA(combo, CB_GETITEMDATA, WPARAM(index), 0);
  // CB_ERR is -1, so an item whose data is -1 also comes back as null.
  return data == CB_ERR ? nullptr : reinterpret_cast<void*>(data);
}

void* ComboBoxGetSelectedData(HWND combo) {
  if (combo == nullptr) return nullptr;
  // Without a selection CB_GETCURSEL gives -1, which ComboBoxGetItemData turns into null.
  return ComboBoxGetItemData(combo, int(SendMessageA(combo, CB_GETCURSEL, 0, 0)));
}

void ComboBoxGetSelectedText(HWND combo, char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return;
  // Emptied first, so that every early return below leaves a terminated string.
  buffer[0] = '\0';
  if (combo == nullptr) return;
  const LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (index < 0) return;
  const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(index), 0);
  // The length excludes the terminator: nine characters need a size of ten. A text that doesn't
  // fit is not cut short; the buffer stays empty.
  if (length >= 0 && uint32_t(length) < size) {
    SendMessageA(combo, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(buffer));
  }
}

int ComboBoxSetCurSel(HWND combo, int index) {
  if (combo == nullptr) return 0;
  return int(SendMessageA(combo, CB_SETCURSEL, WPARAM(index), 0));
}

int ComboBoxSelectByData(HWND combo, void* data) {
  if (combo == nullptr) return 0;
  const int index = ComboBoxFindData(combo, data);
  // Data that isn't in the list selects the first item instead of clearing the selection.
  return ComboBoxSetCurSel(combo, index == -1 ? 0 : index);
}

int ComboBoxSelectString(HWND combo, const char* text) {
  if (combo == nullptr) return 0;
  const int count = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  // Only this many characters are compared, ignoring case, so "iron" selects "IronSword". A null
  // or empty text matches the first entry tried, which is index 2 when there are more than two.
  const size_t length = text != nullptr ? std::strlen(text) : 0;
  auto matches = [&](int i) {
    const LRESULT textLength = SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(i), 0);
    if (textLength < 0) return false;
    // CB_GETLBTEXT takes no buffer size, so the buffer is made to fit each entry, with one more
    // character for the terminator.
    std::string buffer(size_t(textLength) + 1, '\0');
    SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buffer.data()));
    return _strnicmp(buffer.c_str(), text != nullptr ? text : "", length) == 0;
  };
  // The first two entries are usually "NONE"-style leaders: they come last.
  for (int i = 2; i < count; ++i) {
    if (matches(i)) return ComboBoxSetCurSel(combo, i);
  }
  for (int i = 0; i < count && i < 2; ++i) {
    if (matches(i)) return ComboBoxSetCurSel(combo, i);
  }
  return ComboBoxSetCurSel(combo, 0);
}

// ---- Form-editing combo boxes ----

namespace {

// Kept in the combo's GWLP_USERDATA from EnableComboBoxFormEditing until WM_DESTROY.
struct FormComboRecord {
  WNDPROC m_previous = nullptr;
};

// Opens the selected form's dialog on a right double-click. The item data is cast without a check,
// so a combo hooked this way may only hold QRNForm pointers or null.
LRESULT CALLBACK FormComboWindowProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* record = reinterpret_cast<FormComboRecord*>(GetWindowLongPtrA(combo, GWLP_USERDATA));
  if (record == nullptr) return DefWindowProcA(combo, message, wParam, lParam);
  if (message == WM_DESTROY) {
    // Unhooked before the record is deleted, so that later messages don't reach it through this
    // procedure.
    SetWindowLongPtrA(combo, GWLP_USERDATA, 0);
    SetWindowLongPtrA(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(record->m_previous));
    delete record;
    return DefWindowProcA(combo, message, wParam, lParam);
  }
  if (message == WM_RBUTTONDBLCLK) {
    auto* form = static_cast<QRNForm*>(ComboBoxGetSelectedData(combo));
    // An entry without a form, such as a "NONE" line, falls through to the combo's normal
    // handling.
    if (form != nullptr) {
      QRNDialog::OpenFormDialog(form, QRNDialog::GetMainWindow(), false, 1);
      return 1;
    }
  }
  return CallWindowProcA(record->m_previous, combo, message, wParam, lParam);
}

}  // namespace

void EnableComboBoxFormEditing(HWND combo) {
  if (combo == nullptr) return;
  // A second call on the same combo does nothing. User data set by anyone else is refused with a
  // warning, because the record needs that slot.
  if (GetWindowLongPtrA(combo, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&FormComboWindowProc)) return;
  if (GetWindowLongPtrA(combo, GWLP_USERDATA) != 0) {
    ReportWarning(WarningCategory::Default, "Could not enable form editing on combo box.");
    return;
  }
  auto* record = new FormComboRecord;
  // Stored before the procedure is swapped, as FormComboWindowProc reads it on every message.
  SetWindowLongPtrA(combo, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
  record->m_previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FormComboWindowProc)));
}

// ---- List boxes ----

int ListBoxAddItem(HWND list, const char* text, void* data) {
  if (list == nullptr) return 0;
  // Returns the new index, or the negative list box error unchanged; data is stored only for an
  // item that was really added.
  const LRESULT index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(TextOrNone(text)));
  if (index >= 0) SendMessageA(list, LB_SETITEMDATA, WPARAM(index), reinterpret_cast<LPARAM>(data));
  return int(index);
}

int ListBoxFindData(HWND list, void* data) {
  if (list == nullptr) return -1;
  // Like ComboBoxFindData, this returns the last of several items with the same data.
  for (int i = int(SendMessageA(list, LB_GETCOUNT, 0, 0)) - 1; i >= 0; --i) {
    if (SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0) == reinterpret_cast<LRESULT>(data)) return i;
  }
  return -1;
}

void* ListBoxGetItemData(HWND list, int index) {
  if (list == nullptr || index == -1) return nullptr;
  const LRESULT data = SendMessageA(list, LB_GETITEMDATA, WPARAM(index), 0);
  // LB_ERR is -1, so stored data of -1 cannot be told from a failure and gives null.
  return data == LB_ERR ? nullptr : reinterpret_cast<void*>(data);
}

void* ListBoxGetSelectedData(HWND list) {
  if (list == nullptr) return nullptr;
  return ListBoxGetItemData(list, int(SendMessageA(list, LB_GETCURSEL, 0, 0)));
}

// ---- List views ----

int ListViewInsertColumn(HWND list, int index, const char* text, int width, int format) {
  if (list == nullptr) return -1;
  LVCOLUMNA column{};
  column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
  column.fmt = format;
  column.cx = width;
  column.pszText = const_cast<char*>(text != nullptr ? text : "");
  // The subitem number equals the column index, so cells can be addressed by the column they were
  // created for.
  column.iSubItem = index;
  return int(SendMessageA(list, LVM_INSERTCOLUMNA, WPARAM(index), reinterpret_cast<LPARAM>(&column)));
}

int ListViewInsertTextItem(HWND list, const char* text, int index, int image, void* data) {
  if (list == nullptr) return -1;
  LVITEMA item{};
  // Image 0 means "no image" here and is left out of the mask.
  item.mask = LVIF_TEXT | LVIF_PARAM | (image != 0 ? LVIF_IMAGE : 0);
  item.iItem = int(InsertIndex(index));
  item.pszText = const_cast<char*>(text != nullptr ? text : "");
  item.iImage = image;
  item.lParam = reinterpret_cast<LPARAM>(data);
  // The returned index is the one to use afterwards: in a sorting list it can differ from the one
  // asked for.
  return int(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

int ListViewInsertCallbackItem(HWND list, void* data, bool withImage, int index) {
  if (list == nullptr) return -1;
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_PARAM | (withImage ? LVIF_IMAGE : 0);
  item.iItem = int(InsertIndex(index));
  // The list stores no text and asks its parent with LVN_GETDISPINFO when it needs some. The entry
  // behind data must therefore live as long as the item, and a changed entry only needs a redraw.
  item.pszText = LPSTR_TEXTCALLBACKA;
  item.iImage = I_IMAGECALLBACK;
  item.lParam = reinterpret_cast<LPARAM>(data);
  return int(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

int ListViewInsertCallbackRow(HWND list, void* data, int columns, int imageColumn) {
  // Inserting the item creates column 0; the other cells can only be set once the row exists. With
  // 3 columns and imageColumn 1, the row is inserted without an image, then cell 1 gets text and
  // image and cell 2 only text. An imageColumn of -1 gives no images.
  const int row = ListViewInsertCallbackItem(list, data, imageColumn == 0, -1);
  if (row < 0) return row;
  for (int column = 1; column < columns; ++column) {
    LVITEMA cell{};
    cell.mask = LVIF_TEXT | (column == imageColumn ? LVIF_IMAGE : 0);
    cell.iItem = row;
    cell.iSubItem = column;
    cell.pszText = LPSTR_TEXTCALLBACKA;
    cell.iImage = I_IMAGECALLBACK;
    SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&cell));
  }
  return row;
}

LRESULT ListViewSetSubItemText(HWND list, const char* text, int item, int subItem) {
  if (list == nullptr || item == -1 || subItem == -1) return 0;
  LVITEMA entry{};
  // LVM_SETITEMTEXT takes the row from wParam, so only the subitem and the text are filled in.
  entry.iSubItem = subItem;
  entry.pszText = const_cast<char*>(text != nullptr ? text : "");
  return SendMessageA(list, LVM_SETITEMTEXTA, WPARAM(item), reinterpret_cast<LPARAM>(&entry));
}

bool ListViewSetItemText(HWND list, const char* text, int item, int subItem) {
  return ListViewSetSubItemText(list, text, item, subItem) != 0;
}

int ListViewFindItemByText(HWND list, const char* text) {
  if (list == nullptr) return -1;
  LVFINDINFOA find{};
  // Without LVFI_PARTIAL the whole text has to match. The search begins after item -1, which
  // includes the first item.
  find.flags = LVFI_STRING;
  find.psz = text != nullptr ? text : "";
  return int(SendMessageA(list, LVM_FINDITEMA, WPARAM(-1), reinterpret_cast<LPARAM>(&find)));
}

int ListViewFindItemByData(HWND list, void* data) {
  if (list == nullptr) return -1;
  LVFINDINFOA find{};
  find.flags = LVFI_PARAM;
  find.lParam = reinterpret_cast<LPARAM>(data);
  return int(SendMessageA(list, LVM_FINDITEMA, WPARAM(-1), reinterpret_cast<LPARAM>(&find)));
}

void* ListViewGetItemData(HWND list, int index) {
  if (list == nullptr || index == -1) return nullptr;
  LVITEMA item{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  // Null can mean a failed read or an item that was stored with null data.
  if (!SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
  return reinterpret_cast<void*>(item.lParam);
}

int ListViewGetSelectedIndex(HWND list) {
  if (list == nullptr) return -1;
  // With several items selected this is the one with the lowest index; without a selection it is
  // -1, which ListViewGetItemData answers with null.
  return int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
}

void* ListViewGetSelectedData(HWND list) { return ListViewGetItemData(list, ListViewGetSelectedIndex(list)); }

void ListViewGetSelectedText(HWND list, char* buffer, uint32_t size) {
  if (list == nullptr || buffer == nullptr || size == 0) return;
  buffer[0] = '\0';
  const int index = ListViewGetSelectedIndex(list);
  if (index < 0) return;
  LVITEMA item{};
  item.pszText = buffer;
  // The subitem stays 0, so this reads the first column. A long text is cut to the buffer, unlike
  // in ComboBoxGetSelectedText.
  item.cchTextMax = int(size);
  SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(index), reinterpret_cast<LPARAM>(&item));
}

int ListViewGetColumnCount(HWND list) {
  if (list == nullptr) return 0;
  int count = 0;
  LVCOLUMNA column{};
  // Columns are counted by asking for one after another until the list refuses; the width is
  // requested only to have something to ask for.
  column.mask = LVCF_WIDTH;
  while (SendMessageA(list, LVM_GETCOLUMNA, WPARAM(count), reinterpret_cast<LPARAM>(&column))) ++count;
  return count;
}

namespace {

// An index of -1 changes every item at once. The mask limits the change to the selection, leaving
// focus and other state bits alone.
void SetSelectedState(HWND list, int index, bool selected) {
  LVITEMA item{};
  item.stateMask = LVIS_SELECTED;
  item.state = selected ? LVIS_SELECTED : 0;
  SendMessageA(list, LVM_SETITEMSTATE, WPARAM(index), reinterpret_cast<LPARAM>(&item));
}

}  // namespace

void ListViewSelectItem(HWND list, int index, bool add) {
  if (list == nullptr) return;
  // Clearing comes first, so an index of -1 without add simply removes the selection.
  if (!add) SetSelectedState(list, -1, false);
  if (index >= 0) {
    SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(index), FALSE);
    SetSelectedState(list, index, true);
  }
}

int ListViewSelectItemByData(HWND list, void* data, bool add) {
  if (list == nullptr) return -1;
  // The old selection goes even when the data isn't found. The call below passes add as true
  // because the clearing is already done.
  if (!add) SetSelectedState(list, -1, false);
  const int index = ListViewFindItemByData(list, data);
  if (index >= 0) ListViewSelectItem(list, index, true);
  return index;
}

void ListViewDeselectItemByData(HWND list, void* data) {
  const int index = ListViewFindItemByData(list, data);
  if (index >= 0) SetSelectedState(list, index, false);
}

int ListViewClickItem(HWND list, int index) {
  if (list == nullptr || index == -1) return 0;
  const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  // An index past the end clicks nothing and returns the item count.
  if (index >= count) return count;
  // Scrolled into view first, because the click point is taken from where the item is on screen.
  SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(index), TRUE);
  RECT rect{};
  // LVM_GETITEMRECT reads from rect.left which part of the item is wanted, then overwrites it with
  // the result.
  rect.left = LVIR_LABEL;
  SendMessageA(list, LVM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&rect));
  // One pixel inside the label at half its height: a label from left 20, top 34 to bottom 50 is
  // clicked at (21, 42).
  const LPARAM point = MAKELPARAM(rect.left + 1, (rect.top + rect.bottom) / 2);
  SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, point);
  return int(SendMessageA(list, WM_LBUTTONUP, 0, point));
}

int ListViewScrollToItem(HWND list, int index) {
  if (list == nullptr || index == -1) return 0;
  RECT rect{};
  rect.left = LVIR_BOUNDS;
  // The first row's height stands for all rows. In an empty list the request fails, the height
  // stays 0 and nothing scrolls.
  SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rect));
  const int height = rect.bottom - rect.top;
  const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  // LVM_SCROLL is relative, so the list first goes back to the top by more than it can be
  // scrolled. With 100 rows of 16 pixels and index 10 it moves by -1600, then by 160.
  SendMessageA(list, LVM_SCROLL, 0, LPARAM(-count * height));
  return int(SendMessageA(list, LVM_SCROLL, 0, LPARAM(index * height)));
}

namespace {

// Shared by loading and saving; changing it would orphan the widths already stored.
constexpr const char* kColumnWidthSection = "常规";

void ColumnWidthKey(char* key, size_t size, const char* name, int column) {
  // The name "Cells" and column 2 give "Cells Column 2 width". Lists that use the same name share
  // their widths, and a renamed list loses its own.
  std::snprintf(key, size, "%s Column %d width", name != nullptr ? name : "", column);
}

}  // namespace

void LoadListViewColumnWidths(HWND list, const char* name) {
  const int count = ListViewGetColumnCount(list);
  for (int c = 0; c < count; ++c) {
    char key[300];
    ColumnWidthKey(key, sizeof(key), name, c);
    const UINT width = GetPrivateProfileIntA(kColumnWidthSection, key, 0, kEditorPrefsINIFile);
    // 0 is also the default for a missing key, so a column saved with no width comes back at the
    // width it was created with.
    if (width != 0) SendMessageA(list, LVM_SETCOLUMNWIDTH, WPARAM(c), LPARAM(width & 0xFFFF));
  }
}

void SaveListViewColumnWidths(HWND list, const char* name) {
  // The columns must still exist when this runs; a null or destroyed list counts 0 columns and
  // writes nothing.
  const int count = ListViewGetColumnCount(list);
  for (int c = 0; c < count; ++c) {
    char key[300];
    char value[16];
    ColumnWidthKey(key, sizeof(key), name, c);
    std::snprintf(value, sizeof(value), "%d", int(SendMessageA(list, LVM_GETCOLUMNWIDTH, WPARAM(c), 0)));
    WritePrivateProfileStringA(kColumnWidthSection, key, value, kEditorPrefsINIFile);
  }
}

// ---- Tree views ----

void* TreeViewGetItemData(HWND tree, HTREEITEM item) {
  if (tree == nullptr || item == nullptr) return nullptr;
  TVITEMA entry{};
  entry.mask = TVIF_PARAM | TVIF_HANDLE;
  entry.hItem = item;
  // As with list views, null means either a failed read or null data.
  if (!SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&entry))) return nullptr;
  return reinterpret_cast<void*>(entry.lParam);
}

HTREEITEM TreeViewHitTestScreenPoint(HWND tree, const POINT* screenPoint) {
  if (tree == nullptr || screenPoint == nullptr) return nullptr;
  TVHITTESTINFO hit{};
  // ScreenToClient converts in place, so the caller's point is copied first.
  hit.pt = *screenPoint;
  ScreenToClient(tree, &hit.pt);
  return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}

namespace {

HTREEITEM NextItem(HWND tree, HTREEITEM item, UINT relation) {
  // The relation is a TVGN_ value; TVGN_ROOT is asked with a null item.
  return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

// The item and its following siblings, each with its subtree.
HTREEITEM FindInSiblings(HWND tree, HTREEITEM item, void* data) {
  // Siblings are walked in a loop and only children recurse, so the stack grows with the depth of
  // the tree, not with its item count. A parent is tested before its children, and the first match
  // in display order wins.
  for (; item != nullptr; item = NextItem(tree, item, TVGN_NEXT)) {
    if (TreeViewGetItemData(tree, item) == data) return item;
    if (HTREEITEM found = FindInSiblings(tree, NextItem(tree, item, TVGN_CHILD), data)) return found;
  }
  return nullptr;
}

void ExpandSubtree(HWND tree, HTREEITEM item, UINT action) {
  // The item is expanded before its children are requested, so children that a window adds while
  // the item opens are reached as well.
  SendMessageA(tree, TVM_EXPAND, action, reinterpret_cast<LPARAM>(item));
  for (HTREEITEM child = NextItem(tree, item, TVGN_CHILD); child != nullptr; child = NextItem(tree, child, TVGN_NEXT)) {
    ExpandSubtree(tree, child, action);
  }
}

}  // namespace

HTREEITEM TreeViewFindItemByData(HWND tree, void* data) {
  if (tree == nullptr) return nullptr;
  return FindInSiblings(tree, NextItem(tree, nullptr, TVGN_ROOT), data);
}

HTREEITEM TreeViewFindItemByDataFrom(HWND tree, HTREEITEM item, void* data) {
  if (tree == nullptr) return nullptr;
  // Limited to the item and what lies below it: starting FindInSiblings at the first child keeps
  // the item's own siblings out.
  if (TreeViewGetItemData(tree, item) == data) return item;
  return FindInSiblings(tree, NextItem(tree, item, TVGN_CHILD), data);
}

void TreeViewExpandAll(HWND tree, HTREEITEM item) {
  if (tree != nullptr && item != nullptr) ExpandSubtree(tree, item, TVE_EXPAND);
}

void TreeViewCollapseAll(HWND tree, HTREEITEM item) {
  if (tree != nullptr && item != nullptr) ExpandSubtree(tree, item, TVE_COLLAPSE);
}

int TreeViewGetDropPosition(HWND tree, HTREEITEM item, POINT clientPoint) {
  if (tree == nullptr || item == nullptr) return 0;
  RECT rect{};
  std::memcpy(&rect, &item, sizeof(item));  // TVM_GETITEMRECT takes the item in the rectangle
  // FALSE asks for the whole row, not just the label. It fails for an item under a collapsed
  // parent, which gives 0.
  if (!SendMessageA(tree, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&rect))) return 0;
  const int height = rect.bottom - rect.top;
  // Measured up from the bottom edge. In a row 18 high, a distance of 3 gives 1 (lower third), 10
  // gives 2 (middle) and 16 gives 0 (upper third). An item with children is split in halves and
  // never gives 2, so there a distance of 10 gives 0.
  const int distance = rect.bottom - clientPoint.y;
  if (NextItem(tree, item, TVGN_CHILD) != nullptr) return distance < height / 2 ? 1 : 0;
  if (distance < height / 3) return 1;
  if (distance < 2 * height / 3) return 2;
  return 0;
}

// ---- Tab controls ----

int TabControlInsertItem(HWND tabs, int index, const char* text, void* data) {
  if (tabs == nullptr || text == nullptr) return 0;
  TCITEMA item{};
  item.mask = TCIF_PARAM;
  const LRESULT existing = SendMessageA(tabs, TCM_GETITEMA, WPARAM(index), reinterpret_cast<LPARAM>(&item));
  // A tab already at this index is kept with its text and data, and the result is then the nonzero
  // answer of TCM_GETITEM, not an index.
  if (existing != 0) return int(existing);
  item.mask = TCIF_TEXT | TCIF_PARAM;
  item.pszText = const_cast<char*>(text);
  item.lParam = reinterpret_cast<LPARAM>(data);
  return int(SendMessageA(tabs, TCM_INSERTITEMA, WPARAM(index), reinterpret_cast<LPARAM>(&item)));
}

int TabControlDeleteItem(HWND tabs, int index) {
  if (tabs == nullptr) return 0;
  TCITEMA item{};
  item.mask = TCIF_PARAM;
  // The tab is looked up first, so an index without a tab returns 0 and no delete is sent.
  if (!SendMessageA(tabs, TCM_GETITEMA, WPARAM(index), reinterpret_cast<LPARAM>(&item))) return 0;
  return int(SendMessageA(tabs, TCM_DELETEITEM, WPARAM(index), 0));
}

void* TabControlGetItemData(HWND tabs, int index) {
  if (tabs == nullptr || index == -1) return nullptr;
  TCITEMA item{};
  item.mask = TCIF_PARAM;
  if (!SendMessageA(tabs, TCM_GETITEMA, WPARAM(index), reinterpret_cast<LPARAM>(&item))) return nullptr;
  return reinterpret_cast<void*>(item.lParam);
}

// ---- Dialog items ----

float GetDlgItemFloat(HWND dialog, int itemID) {
  char text[260] = "";
  GetDlgItemTextA(dialog, itemID, text, sizeof(text));
  // Empty or non-numeric text gives 0. A field set up with ClampEditControl delivers its clamped
  // text here, as the read goes through its window procedure.
  return float(std::strtod(text, nullptr));
}

// The third state of a three-state box counts as not checked.
bool IsDlgItemChecked(HWND dialog, int itemID) { return IsDlgButtonChecked(dialog, itemID) == BST_CHECKED; }

void TrackbarSetRange(HWND dialog, int itemID, int minimum, int maximum) {
  HWND bar = GetDlgItem(dialog, itemID);
  // FALSE postpones the redraw; TrackbarSetPosition redraws, so it is best called after the range
  // is set.
  SendMessageA(bar, TBM_SETRANGEMIN, FALSE, minimum);
  SendMessageA(bar, TBM_SETRANGEMAX, FALSE, maximum);
}

void TrackbarSetPosition(HWND dialog, int itemID, int position) {
  SendMessageA(GetDlgItem(dialog, itemID), TBM_SETPOS, TRUE, position);
}

int TrackbarGetPosition(HWND dialog, int itemID) {
  return int(SendMessageA(GetDlgItem(dialog, itemID), TBM_GETPOS, 0, 0));
}

void UpDownSetup(HWND dialog, int upDownID, int editID, int minimum, int maximum, int position) {
  HWND upDown = GetDlgItem(dialog, upDownID);
  // The range has to come first, because the control limits a new position to the range it has.
  SendMessageA(upDown, UDM_SETRANGE32, WPARAM(minimum), LPARAM(maximum));
  SendMessageA(upDown, UDM_SETPOS32, 0, LPARAM(position));
  // The edit is filled directly, so it shows the number even if it isn't the control's buddy. TRUE
  // treats the value as signed, so -5 appears as "-5".
  SetDlgItemInt(dialog, editID, UINT(position), TRUE);
}

int UpDownGetPosition(HWND dialog, int upDownID) {
  return int(SendMessageA(GetDlgItem(dialog, upDownID), UDM_GETPOS32, 0, 0));
}

void EnableDlgItem(HWND dialog, int itemID, bool enable) {
  // An ID the dialog doesn't have is ignored, so one routine can serve several dialog layouts.
  if (HWND item = GetDlgItem(dialog, itemID)) EnableWindow(item, enable ? TRUE : FALSE);
}

void SetDlgItemFloat(HWND dialog, int itemID, float value, int decimals) {
  char format[16];
  char text[64];
  // The doubled percent sign survives the first pass: 2 decimals make the format "%.2f".
  std::snprintf(format, sizeof(format), "%%.%df", decimals);
  std::snprintf(text, sizeof(text), format, double(value));
  SetDlgItemTextA(dialog, itemID, text);
}

float GetDlgItemFloatKeeping(HWND dialog, int itemID, float shown, int decimals) {
  char format[16];
  char text[64];
  std::snprintf(format, sizeof(format), "%%.%df", decimals);
  // Repeats the formatting of SetDlgItemFloat to recognise an untouched field, and must stay in
  // step with it. A value of 0.123456 shown as "0.12" reads back as 0.12, which equals the
  // reformatted text, so the full 0.123456 is returned; typing 0.5 returns 0.5.
  std::snprintf(text, sizeof(text), format, double(shown));
  const float read = GetDlgItemFloat(dialog, itemID);
  return read == float(std::strtod(text, nullptr)) ? shown : read;
}

void GetDlgItemString(HWND dialog, int itemID, QXString& text) {
  HWND item = GetDlgItem(dialog, itemID);
  const int length = item != nullptr ? GetWindowTextLengthA(item) : 0;
  // One character more than the length for the terminator. A missing item leaves the buffer empty,
  // and the string is then set to empty text.
  std::string buffer(size_t(length) + 1, '\0');
  if (item != nullptr) GetWindowTextA(item, buffer.data(), length + 1);
  text.Set(buffer.c_str(), 0);
}

// ---- Windows ----

namespace {

// The enumeration callbacks take a single LPARAM, so the request travels as a pointer to the
// caller's local; enumeration finishes before that local goes away.
struct EnableRequest {
  bool m_enable;
};

BOOL CALLBACK EnableIfDifferent(HWND window, LPARAM param) {
  const bool enable = reinterpret_cast<EnableRequest*>(param)->m_enable;
  // Windows already in the wanted state are skipped, which spares them a needless change.
  // Returning TRUE keeps the enumeration going.
  if ((IsWindowEnabled(window) != 0) != enable) EnableWindow(window, enable);
  return TRUE;
}

}  // namespace

void EnableChildWindows(HWND window, bool enable) {
  if (window == nullptr) return;
  EnableRequest request{enable};
  // Reaches descendants at every depth, but leaves the window itself as it was.
  EnumChildWindows(window, &EnableIfDifferent, reinterpret_cast<LPARAM>(&request));
}

void EnableThreadWindows(HWND window, bool enable) {
  EnableRequest request{enable};
  EnumThreadWindows(GetCurrentThreadId(), &EnableIfDifferent, reinterpret_cast<LPARAM>(&request));
  // Has to follow the enumeration, which may just have disabled this window: with enable false,
  // the given window ends up as the one still usable, as a modal dialog needs.
  if (window != nullptr) EnableWindow(window, TRUE);
}

namespace {

// Carries the owner into RaiseOwnedWindow and brings back whether anything was raised.
struct RaiseRequest {
  HWND m_owner;
  bool m_raised = false;
};

// The shell's permanent windows (render window, Cell View, Object Windows,
// list-view dialogs, the data dialog) are left where they are. Every other
// owned window is a floating tool or form window.
bool IsPermanentShellWindow(HWND window) {
  const VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
  // The render window may not exist yet, so it is checked before its handle is compared.
  if (renderWindow != nullptr && renderWindow->GetWindow() == window) return true;
  // The version-control window stays open while its check-in saves the plugin.
  return window == GetCellViewWindow() || window == GetDataDialog() || IsObjectWindow(window) ||
         IsListViewDialog(window) || window == VersionControlWindow::GetWindow();
}

BOOL CALLBACK RaiseOwnedWindow(HWND window, LPARAM param) {
  auto* request = reinterpret_cast<RaiseRequest*>(param);
  // Only direct ownership counts: a window owned by a tool window, not by the main window, is left
  // alone.
  if (GetWindow(window, GW_OWNER) == request->m_owner && IsWindowVisible(window) && !IsPermanentShellWindow(window)) {
    BringWindowToTop(window);
    request->m_raised = true;
  }
  return TRUE;
}

}  // namespace

bool BringToolWindowsToTop() {
  RaiseRequest request{QRNDialog::GetMainWindow()};
  if (request.m_owner == nullptr) return true;
  EnumWindows(&RaiseOwnedWindow, reinterpret_cast<LPARAM>(&request));
  // True means nothing was raised, which includes having no main window; false means at least one
  // window came forward.
  return !request.m_raised;
}

void DeflateRectClamped(RECT& rect, int margin) {
  // Each axis is handled by itself, and one too small for both margins collapses to its middle so
  // the rectangle never turns inside out. With a margin of 10, 0 to 100 becomes 10 to 90, while 20
  // to 35 becomes 27 to 27.
  if (rect.bottom - rect.top < 2 * margin) {
    rect.top = rect.bottom = (rect.top + rect.bottom) / 2;
  } else {
    rect.top += margin;
    rect.bottom -= margin;
  }
  if (rect.right - rect.left < 2 * margin) {
    rect.left = rect.right = (rect.left + rect.right) / 2;
  } else {
    rect.left += margin;
    rect.right -= margin;
  }
}

INT_PTR CALLBACK HiddenTemplateDialogProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  // Hidden as soon as it is created; every other message is left to the default dialog handling.
  if (message == WM_INITDIALOG) {
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
  }
  return FALSE;
}

RECT ControlRectInClient(HWND window, HWND control) {
  RECT area{};
  if (control == nullptr) return area;
  GetWindowRect(control, &area);
  // Both corners are converted from screen to client coordinates in one call. A null control gives
  // the empty rectangle.
  POINT corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
  MapWindowPoints(nullptr, window, corners, 2);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void TabControlGetDisplayRect(HWND dialog, HWND tabs, RECT* rect) {
  if (rect == nullptr) return;
  *rect = RECT{};
  if (dialog == nullptr || tabs == nullptr) return;
  GetWindowRect(tabs, rect);
  // A RECT is laid out as two points, so it can be mapped in place.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(rect), 2);
  // FALSE turns the tab control's outer rectangle into the area inside it where a page fits,
  // without the tabs and borders.
  SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(rect));
}
