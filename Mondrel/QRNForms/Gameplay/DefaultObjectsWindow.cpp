/*
 * Shows the default object manager's slots as a two-column list and lets the user put another form
 * into the selected one. Each list item carries only a row number as its item data; texts, sorting
 * and selection go back to the manager through that number. Selecting a row fills the object
 * combo, and a choice in the combo changes the slot and redraws the row. The sort state is kept in
 * the list's GWLP_USERDATA and has to be set before the list is first filled.
 */
#include "Mondrel/QRNForms/Gameplay/DefaultObjectsWindow.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/MainWindow/OpenWindowsDialog.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QXCore/QXStringUtilities.h"

namespace default_objects_window {

// Set in OnInit, so it is valid before CreateDialogParamA returns, and cleared again in OnDestroy.
HWND g_window = nullptr;

// The row whose ability list is the dialog framework's spells of type 4.
constexpr uint32_t kAbilityRow = 24;
// A label's index is the category number that FillList compares with m_category, so the order
// matters: the label at index 4 shows the rows of category 4.
constexpr const char* kCategoryLabels[] = {"Miscellaneous", "FaceGen", "动作", "Actions", "物品", "声音", "关键字"};

VLTDefaultObjectManager* Manager() { return VLTDefaultObjectManager::GetSingleton(); }

// The state is the column number plus one, negated for descending order. Counting from one is
// needed because a zero could not carry a sign.
int32_t SortState(HWND list) { return int32_t(GetWindowLongPtrA(list, GWLP_USERDATA)); }

// LVM_SORTITEMS passes the item data of both items, not their positions, so the two values are row
// numbers.
int CALLBACK CompareItems(LPARAM first, LPARAM second, LPARAM state) {
  return DefaultObjectsWindow::CompareRows(uint32_t(first), uint32_t(second), int32_t(state));
}

void Sort(HWND list) {
  SendMessageA(list, LVM_SORTITEMS, WPARAM(SortState(list)), reinterpret_cast<LPARAM>(&CompareItems));
}

// The row of the selected item; kDefaultObjectCount without one.
uint32_t SelectedRow(HWND window) {
  HWND list = GetDlgItem(window, DefaultObjectsWindow::kList);
  const int index = ListViewGetSelectedIndex(list);
  if (index < 0) return VLTDefaultObjectManager::kDefaultObjectCount;
  const auto row = uint32_t(reinterpret_cast<uintptr_t>(ListViewGetItemData(list, index)));
  // The count doubles as "no row", so callers need a single range test before they use the result.
  return row < VLTDefaultObjectManager::kDefaultObjectCount ? row : VLTDefaultObjectManager::kDefaultObjectCount;
}

void ShowRowObject(HWND window, uint32_t row) {
  const DefaultObjectData* data = VLTDefaultObjectManager::GetDefaultObjectData(row);
  if (data == nullptr) return;
  HWND combo = GetDlgItem(window, DefaultObjectsWindow::kObjectCombo);
  if (row == kAbilityRow) {
    QRNDialog::FillSpellType4ComboBox(combo, true, true);
  } else {
    QRNDialog::FillFormComboBox(combo, data->m_formType, true, true, nullptr, nullptr, nullptr, nullptr);
  }
  // Selecting works by form pointer, so it has to follow the filling of the combo.
  ComboBoxSelectByData(combo, Manager()->GetDefaultObject(row));
  // Focus stays on the list, so the arrow keys go on moving through the rows.
  SetFocus(GetDlgItem(window, DefaultObjectsWindow::kList));
}

void ChooseObject(HWND window) {
  const uint32_t row = SelectedRow(window);
  if (row >= VLTDefaultObjectManager::kDefaultObjectCount) return;
  HWND combo = GetDlgItem(window, DefaultObjectsWindow::kObjectCombo);
  VLTDefaultObjectManager* manager = Manager();
  // The check-out comes before the change, so a refused one leaves the slot untouched.
  if (!manager->TryCheckOut()) {
    // Nothing changes, and the combo shows so.
    ComboBoxSelectByData(combo, manager->GetDefaultObject(row));
    return;
  }
  manager->ChangeDefaultObject(row, static_cast<QRNForm*>(ComboBoxGetSelectedData(combo)));
  HWND list = GetDlgItem(window, DefaultObjectsWindow::kList);
  const int index = ListViewGetSelectedIndex(list);
  // The list holds no text of its own for the row; redrawing makes it ask for the text again
  // through LVN_GETDISPINFOA, which then gives the new form's editor ID.
  SendMessageA(list, LVM_REDRAWITEMS, WPARAM(index), LPARAM(index));
}

void GetItemText(NMLVDISPINFOA* info) {
  // The list may ask for other things than text, and then there is no buffer to fill.
  if ((info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) return;
  const auto row = uint32_t(info->item.lParam);
  const DefaultObjectData* data =
      row < VLTDefaultObjectManager::kDefaultObjectCount ? VLTDefaultObjectManager::GetDefaultObjectData(row) : nullptr;
  const char* text = "";
  if (data != nullptr && info->item.iSubItem == 0) {
    text = data->m_name;
  } else if (data != nullptr && info->item.iSubItem == 1) {
    const QRNForm* form = Manager()->GetDefaultObject(row);
    text = form != nullptr ? form->GetFormEditorID() : "-NONE-";
  }
  // The text is cut to the list's buffer and always terminated; a row out of range gives an empty
  // text.
  std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", text);
}

bool OnNotify(HWND window, NMHDR* header) {
  if (header->idFrom != UINT_PTR(DefaultObjectsWindow::kList)) return false;
  HWND list = header->hwndFrom;
  switch (header->code) {
    case LVN_GETDISPINFOA:
      GetItemText(reinterpret_cast<NMLVDISPINFOA*>(header));
      return true;
    case LVN_COLUMNCLICK: {
      const int32_t column = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem + 1;
      const int32_t state = SortState(list);
      // A click on the sorted column reverses it, another column starts ascending. From state 1,
      // clicking column 0 gives -1; clicking column 1 after that gives 2.
      SetWindowLongPtrA(list, GWLP_USERDATA, LONG_PTR(state == column || state == -column ? -state : column));
      Sort(list);
      return true;
    }
    case LVN_ITEMCHANGED: {
      const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
      // Moving the selection reports both the item that loses it and the one that gains it. Only
      // the change from unselected to selected refills the combo, so focus changes and
      // deselections cost nothing.
      if ((change->uNewState & LVIS_SELECTED) == 0 || (change->uOldState & LVIS_SELECTED) != 0) return true;
      const auto row = uint32_t(reinterpret_cast<uintptr_t>(ListViewGetItemData(list, change->iItem)));
      if (row < VLTDefaultObjectManager::kDefaultObjectCount) ShowRowObject(window, row);
      return true;
    }
    default:
      return false;
  }
}

void OnInit(HWND window) {
  g_window = window;
  QRNDialog::AddOpenFormDialog(window);
  RefreshOpenWindowsDialog();
  HWND list = GetDlgItem(window, DefaultObjectsWindow::kList);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
               LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  while (ListViewGetColumnCount(list) > 0) SendMessageA(list, LVM_DELETECOLUMN, 0, 0);
  RECT client{};
  GetClientRect(list, &client);
  // Each column gets half the client width less a scroll bar's width. With 400 pixels and a 17
  // pixel bar that is 183 each, 366 together, which leaves room for the vertical bar.
  const int width = (client.right - client.left) / 2 - GetSystemMetrics(SM_CXVSCROLL);
  ListViewInsertColumn(list, 0, "Use", width, LVCFMT_LEFT);
  ListViewInsertColumn(list, 1, "物件ID", width, LVCFMT_LEFT);
  // Ascending by name. FillList sorts by this value, so it is set first.
  SetWindowLongPtrA(list, GWLP_USERDATA, 1);
  DefaultObjectsWindow::FillList(list, VLTDefaultObjectManager::kCategoryAll);
  ListViewClickItem(list, 0);
  HWND filter = GetDlgItem(window, DefaultObjectsWindow::kCategoryCombo);
  for (uint32_t category = 0; category < std::size(kCategoryLabels); ++category) {
    ComboBoxAddItem(filter, kCategoryLabels[category], reinterpret_cast<void*>(uintptr_t(category)), false);
  }
  ComboBoxAddItem(filter, " ALL", reinterpret_cast<void*>(uintptr_t(VLTDefaultObjectManager::kCategoryAll)), false);
  ComboBoxSelectByData(filter, reinterpret_cast<void*>(uintptr_t(VLTDefaultObjectManager::kCategoryAll)));
  VLTDefaultObjectManager* manager = Manager();
  // Tested once, on opening: the list can still be browsed, but the combo is disabled and the
  // title names the user. ChooseObject makes its own check-out attempt on each choice.
  if (!manager->IsNotCheckedOutByOther()) {
    EnableWindow(GetDlgItem(window, DefaultObjectsWindow::kObjectCombo), FALSE);
    char user[64] = "";
    manager->GetCheckOutUserName(user, sizeof(user));
    char title[160];
    std::snprintf(title, sizeof(title), "Default Objects - checked out by %s.", user);
    SetWindowTextA(window, title);
  }
  ShowWindow(window, SW_SHOW);
}

void OnDestroy(HWND window) {
  SetFocus(nullptr);
  QRNDialog::RemoveOpenFormDialog(window);
  RefreshOpenWindowsDialog();
  // Only the window that is registered here may clear the handle.
  if (g_window == window) g_window = nullptr;
}

}  // namespace default_objects_window

namespace objects_window = default_objects_window;

HWND DefaultObjectsWindow::Open(HWND owner) {
  // IsWindow guards against a handle whose window is already gone.
  if (objects_window::g_window != nullptr && IsWindow(objects_window::g_window)) {
    ShowWindow(objects_window::g_window, SW_SHOWNORMAL);
    SetActiveWindow(objects_window::g_window);
    return objects_window::g_window;
  }
  // A null instance takes the dialog template from the program's own executable. DialogProc stores
  // the new handle while it handles WM_INITDIALOG.
  return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kResource), owner, &DialogProc, 0);
}

HWND DefaultObjectsWindow::GetWindow() { return objects_window::g_window; }

void DefaultObjectsWindow::FillList(HWND list, uint32_t category) {
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (uint32_t row = 0; row < VLTDefaultObjectManager::kDefaultObjectCount; ++row) {
    const DefaultObjectData* data = VLTDefaultObjectManager::GetDefaultObjectData(row);
    if (category != VLTDefaultObjectManager::kCategoryAll && data->m_category != category) continue;
    // The item data is the row number, not the list position; the two differ as soon as a filter
    // or a sort applies.
    ListViewInsertCallbackRow(list, reinterpret_cast<void*>(uintptr_t(row)), 2, -1);
  }
  objects_window::Sort(list);
}

int DefaultObjectsWindow::CompareRows(uint32_t first, uint32_t second, int32_t state) {
  const DefaultObjectData* a = VLTDefaultObjectManager::GetDefaultObjectData(first);
  const DefaultObjectData* b = VLTDefaultObjectManager::GetDefaultObjectData(second);
  // Rows without data count as equal to any other, which keeps the names below from being read
  // through null.
  if (a == nullptr || b == nullptr) return 0;
  int result = 0;
  if (state == 1 || state == -1) {
    const int order = std::strcmp(a->m_name, b->m_name);
    // strcmp may return any magnitude; it is brought to -1, 0 or 1. The comparison is by byte, so
    // capitals come before small letters.
    result = order < 0 ? -1 : (order > 0 ? 1 : 0);
  } else if (state == 2 || state == -2) {
    const QRNForm* left = objects_window::Manager()->GetDefaultObject(first);
    const QRNForm* right = objects_window::Manager()->GetDefaultObject(second);
    if (left == nullptr || right == nullptr) {
      // Two empty slots are equal, and one empty slot comes before any form. The sign change below
      // puts empty slots last under state -2.
      result = left == right ? 0 : (left == nullptr ? -1 : 1);
    } else {
      result = CompareStrings(left->GetFormEditorID(), right->GetFormEditorID()) < 0 ? -1 : 1;
    }
  }
  // For names "A" and "B", state 1 gives -1 and state -1 gives 1.
  return state < 0 ? -result : result;
}

INT_PTR CALLBACK DefaultObjectsWindow::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      objects_window::OnInit(window);
      return TRUE;
    case WM_NOTIFY:
      return objects_window::OnNotify(window, reinterpret_cast<NMHDR*>(lParam)) ? TRUE : FALSE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int code = HIWORD(wParam);
      if (id == kObjectCombo && code == CBN_SELCHANGE) {
        objects_window::ChooseObject(window);
        return TRUE;
      }
      if (id == kCategoryCombo && code == CBN_SELCHANGE) {
        const auto category = uint32_t(reinterpret_cast<uintptr_t>(ComboBoxGetSelectedData(GetDlgItem(window, id))));
        FillList(GetDlgItem(window, kList), category);
        return TRUE;
      }
      // Escape arrives here as well when the message loop uses IsDialogMessage, which sends
      // IDCANCEL with a zero code, the value of BN_CLICKED.
      if (id == IDCANCEL && code == BN_CLICKED) {
        // The dialog is modeless, so it ends with DestroyWindow and not with EndDialog.
        DestroyWindow(window);
        return TRUE;
      }
      return FALSE;
    }
    case WM_CLOSE:
      DestroyWindow(window);
      return TRUE;
    case WM_DESTROY:
      objects_window::OnDestroy(window);
      return FALSE;
    default:
      return FALSE;
  }
}
