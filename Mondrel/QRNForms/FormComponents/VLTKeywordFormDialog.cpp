/*
 * Shows a form's keywords in a list view and turns keys, menu commands and drops on that list into
 * changes of the keyword component. Install hands Load and HandleMessage to the component; Load
 * builds columns and rows, and HandleMessage then serves text requests and edits. Rows hold the
 * keyword pointer as item data and no text of their own, so list and component must be kept in
 * step: additions go to the component first and the list is refilled from it. Copy, paste and
 * drops exchange forms through the object window's drag group.
 */
#include "Mondrel/QRNForms/FormComponents/VLTKeywordFormDialog.h"

#include <cstdio>

#include "Mondrel/QRNForms/FormComponents/ComponentFormSelection.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "QRNShared/FormComponents/VLTKeywordForm.h"
#include "QRNShared/QRNForms/QRNForm.h"

namespace {
constexpr uint32_t kKeywordDropQueryMessage = WM_USER + 8;
constexpr uint32_t kKeywordMenu = 3131;
constexpr int kAddKeywordCommand = 40660;
constexpr int kCopyKeywordsCommand = 40915;
constexpr int kPasteKeywordsCommand = 40917;
constexpr uint32_t kKeywordDropMessage = WM_USER + 7;
// Columns of the keyword list view.
constexpr int kKeywordIDColumnWidth = 4;

uint32_t KeywordListCount(HWND list) { return uint32_t(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

// Null means the row could not be read, for instance because the index is past the end, so callers
// must allow for it.
QRNForm* KeywordListItem(HWND list, int index) {
  LVITEMA item = {};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  if (!SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) {
    return nullptr;
  }
  return reinterpret_cast<QRNForm*>(item.lParam);
}

// Appends by inserting at the current count: with 3 rows present the new one goes in at index 3.
// The text is a callback, so the list asks for it through LVN_GETDISPINFO when it draws; the
// keyword must therefore stay alive as long as its row.
void InsertKeywordCallbackItem(HWND list, QRNForm* keyword) {
  LVITEMA item = {};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = int(KeywordListCount(list));
  item.pszText = LPSTR_TEXTCALLBACKA;
  item.lParam = reinterpret_cast<LPARAM>(keyword);
  SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
}
}  // namespace

void VLTKeywordFormDialog::Install() {
  VLTKeywordForm::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_load = &Load;
  VLTKeywordForm::SetDialogFunctions(functions);
}

// Appends without clearing. The list has to be emptied beforehand, as Load and RefreshKeywordList
// do, or the rows would show up twice.
void VLTKeywordFormDialog::FillKeywordList(const VLTKeywordForm* component, HWND list) {
  for (uint32_t i = 0; i < component->GetKeywordCount(); ++i) InsertKeywordCallbackItem(list, component->GetKeyword(i));
  if (QRNForm* keyword = component->GetDefaultKeyword()) InsertKeywordCallbackItem(list, keyword);
}

void VLTKeywordFormDialog::RefreshKeywordList(const VLTKeywordForm* component, HWND list) {
  if (list == nullptr) return;
  // Read before the rows are deleted, since an empty list has no scroll position left to ask for.
  const int top = int(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  FillKeywordList(component, list);
  // The list may have become shorter: with an old top row of 10 and 8 rows left, there is nothing
  // to scroll to and the list stays at its start.
  if (top > 0 && uint32_t(top) < KeywordListCount(list)) {
    SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(top), FALSE);
  }
}

void VLTKeywordFormDialog::Load(VLTKeywordForm* component, HWND window) {
  HWND list = GetDlgItem(window, VLTKeywordForm::kKeywordListControl);
  if (list == nullptr) {
    return;
  }
  // The first argument is the mask of styles to change, so other extended styles of the control
  // keep their state.
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
               LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // Deleting column 0 moves the next one into its place, so the loop ends when no column is left.
  // Without it a second Load on the same control would add the columns again.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0)) {
  }
  RECT client = {};
  GetClientRect(list, &client);
  LVCOLUMNA column = {};
  column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
  column.fmt = LVCFMT_LEFT;
  // The first column takes what the scroll bar and the ID column leave over. With a client width
  // of 200 and a scroll bar of 17 it gets 200 - 17 - 4 = 179, so no horizontal scrolling is
  // needed.
  column.cx = int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL) - 4;
  column.pszText = const_cast<char*>("Keyword");
  column.iSubItem = 0;
  SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
  column.fmt = LVCFMT_CENTER;
  column.cx = kKeywordIDColumnWidth;
  column.pszText = const_cast<char*>("ID");
  column.iSubItem = 1;
  SendMessageA(list, LVM_INSERTCOLUMNA, 1, reinterpret_cast<LPARAM>(&column));
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  FillKeywordList(component, list);
  AttachComponentPopupMenu(window, kKeywordMenu);
}

void VLTKeywordFormDialog::AddKeywordsOf(VLTKeywordForm* component, const std::vector<QRNForm*>& forms) {
  // A copy: adding may be asked from the group it reads.
  const std::vector<QRNForm*> group = forms;
  for (QRNForm* form : group) {
    // Drag groups can hold forms of other types and null entries; both are passed over without a
    // message.
    if (form != nullptr && form->GetFormType() == kFormTypeKYWD) component->AddKeyword(form);
  }
}

// The return value says whether the message was consumed, while the dialog result goes through
// result, which may be null. Messages are sorted by kind first, and WM_NOTIFY is handled last
// because its checks read lParam as a notification header.
bool VLTKeywordFormDialog::HandleMessage(VLTKeywordForm* component, HWND window, uint32_t message, WPARAM wParam,
                                         LPARAM lParam, INT_PTR* result) {
  constexpr int kListControl = VLTKeywordForm::kKeywordListControl;
  INT_PTR dummy = 0;
  // Lets the branches below write a result without testing the pointer each time.
  INT_PTR& out = result != nullptr ? *result : dummy;
  if (message == kKeywordDropQueryMessage) {
    // The zero test is needed as well: if the dialog has no such list, GetDlgItem gives null and a
    // zero lParam would compare equal to it.
    if (reinterpret_cast<HWND>(lParam) != GetDlgItem(window, kListControl) || lParam == 0) {
      return false;
    }
    // The form type is taken from the low byte of wParam. A refused type is still a handled
    // message, answered with 0.
    out = (wParam & 0xFF) == kFormTypeKYWD ? 1 : 0;
    return true;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == 0 &&
      (LOWORD(wParam) == kListMenuNewCommand || LOWORD(wParam) == kListMenuDeleteCommand) &&
      GetComponentPopupMenuControl(window, kKeywordMenu) == kListControl) {
    // The menu's new and delete commands take the keyboard paths of the list.
    HWND list = GetDlgItem(window, kListControl);
    // Built on the stack, which is enough because SendMessageA returns only after the notification
    // has been processed.
    NMLVKEYDOWN key = {};
    key.hdr.hwndFrom = list;
    key.hdr.idFrom = UINT_PTR(kListControl);
    key.hdr.code = LVN_KEYDOWN;
    key.wVKey = LOWORD(wParam) == kListMenuNewCommand ? VK_INSERT : VK_DELETE;
    SendMessageA(window, WM_NOTIFY, WPARAM(kListControl), reinterpret_cast<LPARAM>(&key));
    // Cleared after the key has been processed. With 0 stored, the control test above fails for a
    // later command with the same id until the menu is tied to this list again.
    SetComponentPopupMenuControl(window, kKeywordMenu, 0);
    out = 0;
    return true;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == 0 &&
      (LOWORD(wParam) == kAddKeywordCommand || LOWORD(wParam) == kCopyKeywordsCommand ||
       LOWORD(wParam) == kPasteKeywordsCommand) &&
      GetComponentPopupMenuControl(window, kKeywordMenu) == kListControl) {
    HWND list = GetDlgItem(window, kListControl);
    QRNObjectGroup& group = ObjectWindow::GetDragGroup();
    if (LOWORD(wParam) == kAddKeywordCommand) {
      const uint8_t type = kFormTypeKYWD;
      if (QRNForm* chosen = SelectComponentForm(window, &type, 1, nullptr)) {
        component->AddKeyword(chosen);
        RefreshKeywordList(component, list);
      }
    } else if (LOWORD(wParam) == kCopyKeywordsCommand) {
      // Stored keywords, then the default one, replace the selection group.
      group.Clear(false);
      for (uint32_t i = 0; i < component->GetKeywordCount(); ++i) group.AddObject(component->GetKeyword(i), false);
      if (QRNForm* keyword = component->GetDefaultKeyword()) group.AddObject(keyword, false);
    } else {
      // GetObjects belongs to the shared group, and AddKeywordsOf works on its own copy of it.
      AddKeywordsOf(component, group.GetObjects());
      RefreshKeywordList(component, list);
    }
    out = 0;
    return true;
  }
  if (message == kKeywordDropMessage) {
    // Reported as not handled so that the dialog goes on with the drop.
    HWND list = GetDlgItem(window, kListControl);
    // The point is in screen coordinates, as WindowFromPoint expects. The null test on list
    // matters because WindowFromPoint also returns null where there is no window.
    if (list != nullptr && lParam != 0 && WindowFromPoint(*reinterpret_cast<const POINT*>(lParam)) == list) {
      AddKeywordsOf(component, ObjectWindow::GetDragGroup().GetObjects());
      RefreshKeywordList(component, list);
    }
    return false;
  }
  if (message != WM_NOTIFY || lParam == 0) {
    return false;
  }
  const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->idFrom != UINT_PTR(kListControl)) {
    return false;
  }
  HWND list = header->hwndFrom;
  if (header->code == LVN_GETDISPINFOA) {
    NMLVDISPINFOA* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
    const QRNForm* keyword = reinterpret_cast<const QRNForm*>(info->item.lParam);
    // Requests without a text part or without a usable buffer are left to the dialog. The buffer
    // belongs to the list view, and snprintf cuts longer text to cchTextMax, terminator included.
    if ((info->item.mask & LVIF_TEXT) == 0 || keyword == nullptr || info->item.pszText == nullptr ||
        info->item.cchTextMax <= 0) {
      return false;
    }
    if (info->item.iSubItem == 0) {
      std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", keyword->GetFormEditorID());
    } else if (info->item.iSubItem == 1) {
      // Eight hex digits with leading zeros: form ID 0x1A2B is shown as (00001A2B).
      std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "(%08X)", keyword->GetFormID());
    }
    out = 0;
    return true;
  }
  if (header->code == LVN_KEYDOWN && reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == VK_DELETE) {
    int lastRemoved = -1;
    int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
    while (row >= 0) {
      // The pointer has to be fetched before the row is deleted, because the row's item data goes
      // with it.
      QRNForm* keyword = KeywordListItem(list, row);
      SendMessageA(list, LVM_DELETEITEM, WPARAM(row), 0);
      component->RemoveKeyword(keyword);
      lastRemoved = row;
      // Later rows have moved up by one, so the search starts one row earlier; it looks after the
      // given index. With rows 2 and 4 selected, deleting 2 turns 4 into 3, and the search after 1
      // finds it. For row 0 the start is -1, the beginning of the list.
      row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row - 1), LVNI_SELECTED));
    }
    if (lastRemoved > 0) {
      RefreshKeywordList(component, list);
      ListViewClickItem(list, lastRemoved);
    }
    out = 0;
    return true;
  }
  if (header->code == LVN_KEYDOWN && reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == VK_INSERT) {
    // A new keyword form, filed in the data handler on OK.
    if (QRNForm* keyword = QRNDialog::CreateFormWithDialog(window, kFormTypeKYWD)) {
      component->AddKeyword(keyword);
      RefreshKeywordList(component, list);
    }
    // Handled even when no form came back from the dialog; component and list are then unchanged.
    out = 0;
    return true;
  }
  if (header->code == NM_RCLICK) {
    // Without an attached menu the click is left to the dialog. Load attaches it only when the
    // list control exists.
    if (QRNDialog::FindPopupMenu(window, kKeywordMenu) == nullptr) {
      return false;
    }
    ShowComponentPopupMenu(window, kKeywordMenu, kListControl);
    out = 0;
    return true;
  }
  return false;
}
