/*
 * Runs the item list of an outfit's dialog, where edits go into the outfit as they are made and
 * the rows are then rebuilt from it. Rows hold only item pointers; their text and icons are
 * supplied when the list asks for them through a notification. The sort order lives in the list
 * window's user data, so setup must store it before the first fill. Messages not handled here go
 * on to the QRNForm base handler.
 */
#include "Mondrel/QRNForms/Objects/VLTOutfit_Editor.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Mondrel/QRNForms/FormComponents/ComponentPageControls.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNLevItem.h"
#include "QRNShared/QRNForms/Objects/VLTOutfit.h"

#include "Platform/Win32/Win32CommonControls.h"

namespace {

using OutfitEditor = VLTOutfitEditor;

// The sort value kept in the list's user data: 1 + column, negative for descending.
int32_t SortValue(HWND list) {
  // Narrowing to 32 bits keeps the sign that marks descending order. Zero, the state before any
  // order is stored, counts as 1: editor ID, ascending.
  const auto value = int32_t(GetWindowLongPtrA(list, GWLP_USERDATA));
  return value != 0 ? value : 1;
}

// Refills the rows in the list's sort order and scrolls back to the top row shown before.
void FillItemRows(const VLTOutfit& outfit, HWND list) {
  // Sorting works on a copy, so the outfit's own item order is untouched. The sort is stable:
  // items whose editor IDs differ only in case keep their outfit order in both directions.
  std::vector<QRNForm*> rows(outfit.GetItems().begin(), outfit.GetItems().end());
  const int32_t sortValue = SortValue(list);
  std::stable_sort(rows.begin(), rows.end(), [sortValue](const QRNForm* a, const QRNForm* b) {
    return OutfitEditor::CompareItems(a, b, sortValue) < 0;
  });
  // The top row has to be read before the rows are deleted, since an emptied list no longer has a
  // scroll position to return to.
  const int top = int(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (QRNForm* item : rows) ListViewInsertCallbackRow(list, item, 2, 0);
  const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  if (top > 0 && top < count) {
    // Going to the last row first makes the old top row land at the top again. With 50 rows, 10
    // visible and top 20, the view jumps to 40-49, then scrolls up just until row 20 is first.
    // Without the first step, row 20 would come in at the bottom edge.
    SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(count - 1), FALSE);
    SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(top), FALSE);
  }
}

void SetupItemList(HWND list) {
  // A list view normally destroys its image lists along with itself. The icon list comes from the
  // editor's start-up state, so the shared style must be set to leave it alive when the dialog
  // closes.
  SetWindowLongPtrA(list, GWL_STYLE, GetWindowLongPtrA(list, GWL_STYLE) | LVS_SHAREIMAGELISTS);
  if (HIMAGELIST images = EditorStartupState::GetObjectIconList()) {
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  }
  const DWORD styles = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES;
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, styles, styles);
  // Deletes column 0 until the call fails, so setting up a list that already has columns does not
  // double them.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  RECT client{};
  GetClientRect(list, &client);
  // Leaves room for a vertical scroll bar and the 4-pixel second column: a client width of 300
  // with a 17-pixel bar gives 279.
  const int width = int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL) - 4;
  ListViewInsertColumn(list, 0, "EditorID", width, LVCFMT_LEFT);
  ListViewInsertColumn(list, 1, "NumericID", 4, LVCFMT_LEFT);
  SetWindowLongPtrA(list, GWLP_USERDATA, 1);
}

void DeleteSelectedItems(VLTOutfit& outfit, HWND list) {
  // The selection is gathered completely before anything is removed, because the refill deletes
  // every row and the selection with it. Starting the search at -1 includes row 0.
  std::vector<QRNForm*> selected;
  for (int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); row >= 0;
       row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) {
    if (auto* item = static_cast<QRNForm*>(ListViewGetItemData(list, row))) selected.push_back(item);
  }
  if (selected.empty()) return;
  for (QRNForm* item : selected) outfit.RemoveItem(item);
  FillItemRows(outfit, list);
}

// The row's item when it is still one of the outfit's.
QRNForm* ItemOfRow(const VLTOutfit& outfit, const void* data) {
  // The row's pointer is only compared by address and not dereferenced until it is found among the
  // items, so a row whose item has left the outfit yields null.
  const auto& items = outfit.GetItems();
  const auto found = std::find(items.begin(), items.end(), static_cast<const QRNForm*>(data));
  return found != items.end() ? *found : nullptr;
}

// True means the notification was handled and out holds the answer; false lets HandleMessage pass
// it to the base.
bool HandleItemListNotify(VLTOutfit& outfit, const NMHDR* header, INT_PTR& out) {
  HWND list = header->hwndFrom;
  switch (header->code) {
    case LVN_GETDISPINFOA: {
      auto* info = reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header));
      const QRNForm* item = ItemOfRow(outfit, reinterpret_cast<const void*>(info->item.lParam));
      if (item == nullptr) return false;
      // The item's category number serves directly as the index into the icon list, so the order
      // of the icons must match the categories.
      if ((info->item.mask & LVIF_IMAGE) != 0) info->item.iImage = int(ComponentPage::ObjectCategoryOf(item));
      if ((info->item.mask & LVIF_TEXT) != 0 && info->item.pszText != nullptr && info->item.cchTextMax > 0) {
        const size_t size = size_t(info->item.cchTextMax);
        if (info->item.iSubItem == 0) {
          std::snprintf(info->item.pszText, size, "%s", item->GetFormEditorID());
        } else {
          // The ID is padded to eight hex digits: 0x1A2B shows as (00001A2B). snprintf cuts the
          // text to the list's buffer and still ends it with a null.
          std::snprintf(info->item.pszText, size, "(%08X)", item->GetFormID());
        }
      }
      out = 0;
      return true;
    }
    case LVN_COLUMNCLICK: {
      // The current column again reverses the order.
      const int32_t column = reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem + 1;
      // Clicking column index 1 gives 2; if 2 is stored it becomes -2, and the next click makes it
      // 2 again. A different column starts ascending.
      SetWindowLongPtrA(list, GWLP_USERDATA, LONG_PTR(SortValue(list) == column ? -column : column));
      FillItemRows(outfit, list);
      out = 0;
      return true;
    }
    case LVN_KEYDOWN:
      if (reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey != VK_DELETE) return false;
      DeleteSelectedItems(outfit, list);
      out = 0;
      return true;
    case NM_DBLCLK:
      if (QRNForm* item = ItemOfRow(outfit, ListViewGetSelectedData(list))) {
        item->OpenDialog(QRNDialog::GetMainWindow(), false, 0);
      }
      out = 0;
      return true;
    default:
      return false;
  }
}

}  // namespace

// Only a message handler and a fill function are installed; list edits reach the outfit
// immediately, so there is nothing to read back from the controls.
void VLTOutfitEditor::Install() {
  VLTOutfit::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  VLTOutfit::SetDialogFunctions(functions);
}

int VLTOutfitEditor::CompareItems(const QRNForm* a, const QRNForm* b, int32_t sortValue) {
  const int32_t column = sortValue < 0 ? -sortValue : sortValue;
  int order = 0;
  if (column == 2) {
    // Compared with < because subtracting unsigned IDs could wrap around. For IDs 0x10 and 0x20
    // with sort value -2, order is -1 and the result 1, which puts 0x20 first.
    order = a->GetFormID() < b->GetFormID() ? -1 : 1;
  } else {
    order = strcasecmp(a->GetFormEditorID(), b->GetFormEditorID());
  }
  return sortValue < 0 ? -order : order;
}

bool VLTOutfitEditor::CanAddDroppedForm(const VLTOutfit& outfit, QRNForm* form) {
  if (form == nullptr) return false;
  const auto& items = outfit.GetItems();
  if (std::find(items.begin(), items.end(), form) != items.end()) return false;
  if (form->GetFormType() == kFormTypeARMO) return true;
  return QRNLevItem::IsLevItemOfType(form, kFormTypeARMO);
}

void VLTOutfitEditor::SetFormDialog(VLTOutfit* form, HWND window) {
  if (HWND list = GetDlgItem(window, kItemList)) {
    SetupItemList(list);
    FillItemRows(*form, list);
  }
  form->QRNForm::SetFormDialog(window);
}

bool VLTOutfitEditor::HandleMessage(VLTOutfit* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) {
  INT_PTR ignored = 0;
  // Gives the cases a valid place to write even when the caller passes no result pointer.
  INT_PTR& out = result != nullptr ? *result : ignored;
  HWND list = GetDlgItem(window, kItemList);
  switch (message) {
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header != nullptr && list != nullptr && header->hwndFrom == list &&
          HandleItemListNotify(*form, header, out)) {
        return true;
      }
      break;
    }
    case QRNDialog::kAcceptsFormDropMessage:
      // While dragging, the list takes armour and levelled item lists only.
      if (list != nullptr && reinterpret_cast<HWND>(lParam) == list) {
        const uint8_t type = uint8_t(wParam & 0xFF);
        // This looks at the type alone, so any levelled item list is accepted while dragging; what
        // it contains is checked at the drop by CanAddDroppedForm. A refusal also returns true,
        // with 0 as the answer.
        out = type == kFormTypeARMO || type == kFormTypeLVLI ? 1 : 0;
        return true;
      }
      break;
    case kTakeDragGroupMessage:
      if (list != nullptr && lParam != 0) {
        RECT rect{};
        GetWindowRect(list, &rect);
        // GetWindowRect reports screen coordinates, so the point behind lParam must be in them
        // too. A drop outside the list goes to the base handler.
        if (!PtInRect(&rect, *reinterpret_cast<const POINT*>(lParam))) break;
        // A copy: the group may change while items are added.
        const std::vector<QRNForm*> dropped = ObjectWindow::GetDragGroup().GetObjects();
        for (QRNForm* item : dropped) {
          // The check runs immediately before each addition, so it also sees items that this same
          // loop has already added. Unsuitable forms are skipped without stopping the rest.
          if (CanAddDroppedForm(*form, item)) form->AddItem(item);
        }
        FillItemRows(*form, list);
        out = 0;
        return true;
      }
      break;
    default:
      break;
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
