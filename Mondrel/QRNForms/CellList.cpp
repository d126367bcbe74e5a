/*
 * Builds, fills and sorts list views whose rows stand for cells. Each row carries its
 * QRNObjectCELL pointer as item data; the texts are written and the comparisons made from that
 * pointer, so a cell must outlive its row. The sort key sits in the list's own user data, and
 * CellListSort hands it to CompareRows. CellListResort ties the steps together: it empties the
 * list, refills it, sets callback texts, sorts and scrolls back to the row that was on top.
 */
#include "Mondrel/QRNForms/CellList.h"

#include <cstdio>
#include <cstring>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Platform/Win32/Win32Crt.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

SettingT<INIPrefSettingCollection> bSortLoadedCellsAtTop(false, "bSortLoadedCellsAtTop:General");

struct ColumnRow {
  const char* m_header;
  int m_percent;  // of the usable width; 0: m_pixels
  int m_pixels;
};
// The percentages add up to 100, and the one fixed column takes 4 pixels, the same 4 that
// CellListSetupColumns leaves out of the usable width, so the columns together never exceed the
// client width. With 779 usable pixels a 27 percent column gets 779 * 27 / 100 = 210.
const ColumnRow kColumns[kCellListColumnCount] = {
    {"EditorID", 27, 0}, {"FormID", 0, 4}, {"名称", 27, 0}, {"加载", 10, 0}, {"Coords", 18, 0}, {"Location", 18, 0},
};

// A cell shows "Y" in the loaded column and sorts first while it is attached to the world.
bool IsLoadedCell(const QRNObjectCELL* cell) { return cell->IsAttached(); }

const char* LocationEditorID(const QRNObjectCELL* cell) {
  const QRNForm* location = cell->GetLocation();
  return location != nullptr ? location->GetFormEditorID() : nullptr;
}

// "less" or "greater" in the direction of the key.
int Ordered(bool less, int32_t key) { return less == (key > 0) ? -1 : 1; }

// A tie must be caught before the direction is applied, because Ordered has only two outcomes and
// would give equal rows an order. With key -1 a result of -5 becomes 1 and a result of 5 becomes
// -1.
int Directed(int result, int32_t key) {
  if (result == 0) return 0;
  return Ordered(result < 0, key);
}

// The list view passes on the key given with LVM_SORTITEMS as the third argument; the cast back to
// 32 bits keeps the sign of a descending key.
int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM key) {
  return CellListCompare(reinterpret_cast<const QRNObjectCELL*>(a), reinterpret_cast<const QRNObjectCELL*>(b),
                         static_cast<int32_t>(key));
}

}  // namespace

bool IsSortingLoadedCellsAtTop() { return bSortLoadedCellsAtTop.GetBool(); }

void SetSortingLoadedCellsAtTop(bool atTop) { bSortLoadedCellsAtTop.SetBool(atTop); }

void CellListSetupColumns(HWND list) {
  if (list == nullptr) return;
  // Deletes column 0 until the message returns FALSE, so a repeated call does not add a second set
  // of columns.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0)) {
  }
  const DWORD styles = LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES;
  // The styles are also the mask, so other extended styles of the list keep their state.
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, styles, styles);
  RECT client = {};
  GetClientRect(list, &client);
  const int width = (client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL) - 4;
  for (int i = 0; i < kCellListColumnCount; ++i) {
    const ColumnRow& row = kColumns[i];
    ListViewInsertColumn(list, i, row.m_header, row.m_percent != 0 ? width * row.m_percent / 100 : row.m_pixels,
                         LVCFMT_LEFT);
  }
}

void CellListGetCellText(const QRNObjectCELL* cell, int column, char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return;
  // The early terminator gives a null cell, an unknown column and an unloaded cell in column 3 an
  // empty text instead of the buffer's old content.
  buffer[0] = '\0';
  if (cell == nullptr) return;
  switch (column) {
    case 0:
      std::snprintf(buffer, size, "%s%s%s", cell->GetFormEditorID(), cell->IsAltered() ? " *" : "",
                    cell->IsDeleted() ? " D" : "");
      return;
    case 1:
      std::snprintf(buffer, size, "%08X", cell->GetFormID());
      return;
    case 2:
      std::snprintf(buffer, size, "%s", cell->GetFullName());
      return;
    case 3:
      if (IsLoadedCell(cell)) std::snprintf(buffer, size, "Y");
      return;
    case 4:
      if (cell->IsInterior()) {
        std::snprintf(buffer, size, "Interior");
      } else {
        std::snprintf(buffer, size, "%i, %i", cell->GetGridX(), cell->GetGridY());
      }
      return;
    case 5: {
      const char* location = LocationEditorID(cell);
      std::snprintf(buffer, size, "%s", location != nullptr ? location : "--");
      return;
    }
    default:
      return;
  }
}

void CellListGetItemText(NMLVDISPINFOA* info) {
  if (info == nullptr || (info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr ||
      info->item.cchTextMax <= 0) {
    return;
  }
  CellListGetCellText(reinterpret_cast<const QRNObjectCELL*>(info->item.lParam), info->item.iSubItem,
                      info->item.pszText, uint32_t(info->item.cchTextMax));
}

int CellListCompare(const QRNObjectCELL* a, const QRNObjectCELL* b, int32_t key) {
  return CellListCompare(a, b, key, IsSortingLoadedCellsAtTop());
}

int CellListCompare(const QRNObjectCELL* a, const QRNObjectCELL* b, int32_t key, bool loadedFirst) {
  if (a == nullptr || b == nullptr) return 0;
  // Decides before the key is looked at and bypasses Ordered, so a negative key does not move
  // loaded cells down. Two cells with the same loaded state fall through to the key.
  if (loadedFirst && IsLoadedCell(a) != IsLoadedCell(b)) return IsLoadedCell(a) ? -1 : 1;
  switch (key < 0 ? -key : key) {
    case 1:
      return Directed(_stricmp(a->GetFormEditorID(), b->GetFormEditorID()), key);
    case 2:
      return a->GetFormID() == b->GetFormID() ? 0 : Ordered(a->GetFormID() < b->GetFormID(), key);
    case 3:
      // Names are UTF-8: folding ASCII letters leaves multibyte characters whole.
      return Directed(_stricmp(a->GetFullName(), b->GetFullName()), key);
    case 4:
      return Ordered(IsLoadedCell(a) && !IsLoadedCell(b), key);
    case 5:
      if (a->IsInterior()) return 0;
      // X decides and Y only breaks a tie: ascending, (2, 9) comes before (3, -1), and (2, -4)
      // before (2, 9).
      return Ordered(a->GetGridX() < b->GetGridX() || (a->GetGridX() == b->GetGridX() && a->GetGridY() < b->GetGridY()),
                     key);
    case 6: {
      const char* locationA = LocationEditorID(a);
      const char* locationB = LocationEditorID(b);
      if (locationA == nullptr) return 0;
      if (locationB == nullptr) return Ordered(true, key);
      return Directed(_stricmp(locationA, locationB), key);
    }
    default:
      return Ordered(false, key);
  }
}

int32_t CellListGetSortKey(HWND list) {
  const int32_t key = list != nullptr ? int32_t(GetWindowLongPtrA(list, GWLP_USERDATA)) : 0;
  return key != 0 ? key : 1;
}

void CellListSetSortKey(HWND list, int32_t key) {
  if (list != nullptr) SetWindowLongPtrA(list, GWLP_USERDATA, LONG_PTR(key));
}

void CellListSort(HWND list) {
  if (list == nullptr) return;
  SendMessageA(list, LVM_SORTITEMS, WPARAM(CellListGetSortKey(list)), reinterpret_cast<LPARAM>(&CompareRows));
}

void CellListResort(HWND list, QRNWorldSpace* worldSpace) {
  if (list == nullptr) return;
  const int top = int(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
  // The top row is remembered by its cell, not by its index, since the refill and the sort give
  // rows new indices.
  void* kept = top >= 0 ? ListViewGetItemData(list, top) : nullptr;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  if (worldSpace == nullptr) {
    if (QRNDataHandler::HasSingleton()) QRNDialog::FillCellListView(list, nullptr, true);
  } else {
    for (uint32_t i = 0; i < worldSpace->GetCellCount(); ++i) {
      if (QRNObjectCELL* cell = worldSpace->GetCellByIndex(i)) ListViewInsertCallbackItem(list, cell, false, -1);
    }
  }
  const int rows = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  // With LPSTR_TEXTCALLBACK the list stores no text for these columns and asks for it through
  // LVN_GETDISPINFO when it draws, so a changed cell needs only a redraw.
  for (int row = 0; row < rows; ++row) {
    for (int column = 1; column < kCellListColumnCount; ++column) {
      ListViewSetSubItemText(list, LPSTR_TEXTCALLBACKA, row, column);
    }
  }
  CellListSort(list);
  if (kept != nullptr) {
    const int row = ListViewFindItemByData(list, kept);
    // A cell that is no longer listed, as after a switch to another worldspace, gives a negative
    // row and the list is not scrolled.
    if (row >= 0) {
      ListViewScrollToItem(list, row);
    }
  }
}
