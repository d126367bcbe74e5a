// The cell-use list view (see CellUseListView.h).

#include "Mondrel/misc/CellView/CellUseListView.h"

#include <climits>
#include <cstdio>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Crt.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

namespace {

// A null cell and a cell without a worldspace both give "Interior", so the text column and the
// worldspace sort agree on where such rows belong.
const char* WorldSpaceID(const QRNObjectCELL* cell) {
  const QRNWorldSpace* world = cell != nullptr ? cell->GetWorldSpace() : nullptr;
  return world != nullptr ? world->GetFormEditorID() : "Interior";
}

// Three-way compare without subtraction, so no difference can overflow. Both arguments widen to
// long long, which holds the extreme LLONG_MIN used for interior cells as well as a full 32-bit
// ID.
int Order(long long a, long long b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

namespace QRNDialog {

void SetupCellUseListView(HWND listView) {
  if (listView == nullptr) return;
  SendMessageA(listView, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_INFOTIP);
  // The message returns 0 once no column is left. Clearing first lets the setup run again on the
  // same list without doubling its columns.
  while (SendMessageA(listView, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  RECT client{};
  GetClientRect(listView, &client);
  // The scroll bar and the 4 pixels of column 1 are taken off before the shares 0.2, 0.4, 0.2 and
  // 0.2 are dealt out. With 521 client pixels and a 17 pixel scroll bar, 500 remain, giving widths
  // 100, 4, 200, 100 and 100.
  const float width = float(client.right - client.left - GetSystemMetrics(SM_CXVSCROLL) - 4);
  ListViewInsertColumn(listView, 0, "世界编辑ID", int(width * 0.2f), LVCFMT_LEFT);
  ListViewInsertColumn(listView, 1, "单元窗口ID", 4, LVCFMT_LEFT);
  ListViewInsertColumn(listView, 2, "单元编辑ID", int(width * 0.4f), LVCFMT_LEFT);
  ListViewInsertColumn(listView, 3, "单元网格", int(width * 0.2f), LVCFMT_LEFT);
  ListViewInsertColumn(listView, 4, "使用数量", int(width * 0.2f), LVCFMT_LEFT);
  SetWindowLongPtrA(listView, GWLP_USERDATA, 1);
}

void FillCellUseListView(const QRNCellUseList& list, HWND listView) {
  if (listView == nullptr) return;
  // The row holds the entry's pointer and fetches its text later through GetCellUseItemText, so
  // the entries must outlive the rows.
  for (QRNCellUseEntry* entry : list.GetEntries()) ListViewInsertCallbackRow(listView, entry, 5, -1);
}

void GetCellUseItemText(NMLVDISPINFOA* info) {
  if (info == nullptr || (info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr) return;
  // This expects rows made by FillCellUseListView. Those of FillInUseCellList carry a cell instead
  // of an entry and must not be read this way.
  const auto* entry = reinterpret_cast<const QRNCellUseEntry*>(info->item.lParam);
  if (entry == nullptr || info->item.cchTextMax <= 0) return;
  GetCellUseColumnText(*entry, info->item.iSubItem, info->item.pszText, size_t(info->item.cchTextMax));
}

void GetCellUseColumnText(const QRNCellUseEntry& entry, int column, char* text, size_t size) {
  const QRNObjectCELL* cell = entry.m_cell;
  if (cell == nullptr || text == nullptr || size == 0) return;
  text[0] = '\0';
  switch (column) {
    case 0:
      std::snprintf(text, size, "%s", WorldSpaceID(cell));
      break;
    case 1:
      std::snprintf(text, size, "%08X", cell->GetFormID());
      break;
    case 2:
      std::snprintf(text, size, "%s", cell->GetFormEditorID());
      break;
    case 3:
      if (cell->IsInterior()) {
        std::snprintf(text, size, "Interior");
      } else {
        std::snprintf(text, size, "%i, %i", int(cell->GetGridX()), int(cell->GetGridY()));
      }
      break;
    case 4:
      std::snprintf(text, size, "%i", int(entry.m_count));
      break;
    default:
      break;
  }
}

int CompareCellUseEntries(const QRNCellUseEntry* first, const QRNCellUseEntry* second, int32_t key) {
  if (first == nullptr || second == nullptr || first->m_cell == nullptr || second->m_cell == nullptr) return 0;
  const QRNObjectCELL* a = first->m_cell;
  const QRNObjectCELL* b = second->m_cell;
  int result = 1;
  // The magnitude picks the column, the sign the direction. For key -5 and counts 3 and 7, Order
  // gives -1 and the negation 1, so the larger count comes first.
  switch (key < 0 ? -key : key) {
    case 1:
      result = _stricmp(WorldSpaceID(a), WorldSpaceID(b));
      break;
    case 2:
      result = Order(a->GetFormID(), b->GetFormID());
      break;
    case 3:
      result = _stricmp(a->GetFormEditorID(), b->GetFormEditorID());
      break;
    case 4: {
      // Interior cells count as the lowest coordinates.
      const long long ax = a->IsInterior() ? LLONG_MIN : a->GetGridX();
      const long long bx = b->IsInterior() ? LLONG_MIN : b->GetGridX();
      const long long ay = a->IsInterior() ? LLONG_MIN : a->GetGridY();
      const long long by = b->IsInterior() ? LLONG_MIN : b->GetGridY();
      // Y decides only between equal X: (2, 9) comes before (3, -1). Two interior cells tie on
      // both and compare equal.
      result = ax != bx ? Order(ax, bx) : Order(ay, by);
      break;
    }
    case 5:
      result = Order(first->m_count, second->m_count);
      break;
    default:
      result = 1;
      break;
  }
  // _stricmp promises only a sign, so its result is reduced to -1 or 1 before the direction is
  // applied.
  if (result != 0) result = result < 0 ? -1 : 1;
  return key < 0 ? -result : result;
}

const QRNCellUseList* GetFormCellUseList(const QRNForm* form) {
  return dynamic_cast<const QRNBoundObject*>(form);
}

bool FillInUseCellList(HWND listView, QRNForm* form) {
  const QRNCellUseList* list = GetFormCellUseList(form);
  if (list == nullptr || listView == nullptr) return false;
  SetupCellUseListView(listView);
  // The in-use dialog sorts its rows as forms: each row carries its cell and fixed texts.
  for (QRNCellUseEntry* entry : list->GetEntries()) {
    char text[260];
    GetCellUseColumnText(*entry, 0, text, sizeof(text));
    const int row = ListViewInsertTextItem(listView, text, -1, -1, entry->m_cell);
    if (row < 0) continue;
    for (int column = 1; column < 5; ++column) {
      GetCellUseColumnText(*entry, column, text, sizeof(text));
      ListViewSetItemText(listView, text, row, column);
    }
  }
  return true;
}

}  // namespace QRNDialog
