/*
 * Shows an idle collection on its page and writes edits back. List edits change the component at
 * once and rebuild the rows through FillList, while the order, run-once and timer controls are
 * stored only when Get runs. Keys, menu commands and move buttons all end in HandleListKey, the
 * latter two by sending the page a made-up key notification. Rows skip null entries, so a row
 * number must go through PositionOfRow before it is used as an array position.
 */
#include "Mondrel/QRNForms/FormComponents/VLTIdleCollectionDialog.h"

#include <cstdio>
#include <cstdlib>

#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/FormComponents/VLTIdleCollection.h"
#include "QRNShared/QRNForms/QRNForm.h"

void VLTIdleCollectionDialog::Install() {
  VLTIdleCollection::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_load = &Load;
  functions.m_get = &Get;
  VLTIdleCollection::SetDialogFunctions(functions);
}

void VLTIdleCollectionDialog::Load(VLTIdleCollection* component, HWND window) {
  if (HWND list = GetDlgItem(window, VLTIdleCollection::kListControl)) {
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // Column 0 is deleted until the message fails, so loading the same page again does not add a
    // second pair of columns.
    while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
    }
    RECT client{};
    GetClientRect(list, &client);
    // Each column takes 40% of the width left beside a vertical scroll bar: a 417 pixel client
    // area with a 17 pixel bar gives 160 pixels per column.
    const int width = int(double(client.right - client.left - GetSystemMetrics(SM_CXVSCROLL)) * 0.4);
    const char* titles[] = {"Idle", "Event Name"};
    for (int column = 0; column < 2; ++column) {
      LVCOLUMNA entry{};
      entry.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
      entry.fmt = LVCFMT_CENTER;
      entry.cx = width;
      entry.pszText = const_cast<char*>(titles[column]);
      entry.iSubItem = column;
      SendMessageA(list, LVM_INSERTCOLUMNA, WPARAM(column), LPARAM(&entry));
    }
    FillList(component, list);
  }
  const uint8_t flags = component->GetIdleFlags();
  const bool inSequence = (flags & VLTIdleCollection::kFlagRunInSequence) != 0;
  CheckDlgButton(window, VLTIdleCollection::kRandomRadio, inSequence ? BST_UNCHECKED : BST_CHECKED);
  CheckDlgButton(window, VLTIdleCollection::kSequenceRadio, inSequence ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, VLTIdleCollection::kRunOnceCheck,
                 (flags & VLTIdleCollection::kFlagRunOnce) != 0 ? BST_CHECKED : BST_UNCHECKED);
  char timer[64];
  std::snprintf(timer, sizeof(timer), "%.4f", double(component->GetTimer()));
  SetDlgItemTextA(window, VLTIdleCollection::kTimerEdit, timer);
  for (int control : {1006, 1007}) {
    if (HWND item = GetDlgItem(window, control)) EnableWindow(item, FALSE);
  }
}

void VLTIdleCollectionDialog::Get(VLTIdleCollection* component, HWND window) {
  uint8_t flags = component->GetIdleFlags();
  // Starting from the current flags preserves the bits this page does not edit. The old pick type
  // bit is cleared in both branches, so storing the page always leaves the order to the sequence
  // bit alone.
  if (IsDlgButtonChecked(window, VLTIdleCollection::kSequenceRadio) == BST_CHECKED) {
    flags = uint8_t((flags | VLTIdleCollection::kFlagRunInSequence) & ~VLTIdleCollection::kFlagOldPickType);
  } else {
    flags &= uint8_t(~(VLTIdleCollection::kFlagRunInSequence | VLTIdleCollection::kFlagOldPickType));
  }
  if (IsDlgButtonChecked(window, VLTIdleCollection::kRunOnceCheck) == BST_CHECKED) {
    flags |= VLTIdleCollection::kFlagRunOnce;
  } else {
    flags &= uint8_t(~VLTIdleCollection::kFlagRunOnce);
  }
  component->SetIdleFlags(flags);
  if (GetDlgItem(window, VLTIdleCollection::kTimerEdit) != nullptr) {
    char text[64] = {};
    GetDlgItemTextA(window, VLTIdleCollection::kTimerEdit, text, int(sizeof(text)));
    // Text that does not start with a number is stored as 0, and trailing characters after a
    // number are ignored.
    component->SetTimer(std::strtof(text, nullptr));
  }
}

void VLTIdleCollectionDialog::FillList(const VLTIdleCollection* component, HWND list) {
  // Read before the rows are deleted, since emptying the list loses the scroll position.
  const LRESULT top = SendMessageA(list, LVM_GETTOPINDEX, 0, 0);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  int row = 0;
  for (uint32_t i = 0; i < component->GetIdleCount(); ++i) {
    QRNForm* idle = component->GetIdle(i);
    if (idle == nullptr) continue;
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = row++;
    // The list stores no text. It asks for it with LVN_GETDISPINFOA, which HandleMessage answers
    // from the idle pointer kept in lParam.
    item.pszText = LPSTR_TEXTCALLBACKA;
    item.lParam = LPARAM(idle);
    const LRESULT inserted = SendMessageA(list, LVM_INSERTITEMA, 0, LPARAM(&item));
    if (inserted >= 0) ListViewSetSubItemText(list, LPSTR_TEXTCALLBACKA, int(inserted), 1);
  }
  if (top > 0) ListViewScrollToItem(list, int(top));
}

// With idles {A, null, B}, row 1 is B and gives position 2, while row 2 does not exist and gives
// the count, 3. A row of -1, meaning no selection, gives the count too, so callers can test for a
// bad row by comparing with it.
uint32_t VLTIdleCollectionDialog::PositionOfRow(const VLTIdleCollection* component, int row) {
  if (row < 0) {
    return component->GetIdleCount();
  }
  int seen = 0;
  for (uint32_t i = 0; i < component->GetIdleCount(); ++i) {
    if (component->GetIdle(i) == nullptr) continue;
    if (seen++ == row) return i;
  }
  return component->GetIdleCount();
}

bool VLTIdleCollectionDialog::HandleListKey(VLTIdleCollection* component, HWND window, HWND list, WORD key) {
  const int selected = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
  if (key == VK_LEFT || key == VK_RIGHT) {
    const uint32_t position = PositionOfRow(component, selected);
    const int targetRow = key == VK_LEFT ? selected - 1 : selected + 1;
    const uint32_t target = PositionOfRow(component, targetRow);
    // Left on row 0 asks for row -1 and Right on the last row asks for one past the end; both map
    // to the count and change nothing. With no selection, Right would aim at row 0, a real row, so
    // the target test alone is not enough.
    if (selected < 0 || position >= component->GetIdleCount() || target >= component->GetIdleCount()) {
      return true;
    }
    // Positions are swapped, not rows: moving A right in {A, null, B} gives {B, null, A}, with the
    // null entry left in place.
    component->SwapIdles(position, target);
    FillList(component, list);
    ListViewClickItem(list, targetRow);
    return true;
  }
  if (key == VK_INSERT) {
    QRNForm* idle =
        RunIdlePicker(window, (component->GetIdleFlags() & VLTIdleCollection::kFlagFirstFlagIdlesOnly) != 0);
    if (idle == nullptr) {
      return true;
    }
    if (!component->InsertIdle(idle, PositionOfRow(component, selected))) {
      return true;
    }
    FillList(component, list);
    // The new idle went in before the selected one, so it now occupies that row number.
    if (selected >= 0) ListViewSelectItem(list, selected, false);
    return true;
  }
  if (key == VK_DELETE) {
    int lastRemoved = -1;
    int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
    while (row >= 0) {
      // The position is looked up while the row still exists, and the row is deleted right after,
      // so that list and array stay in step for the next lookup.
      component->RemoveIdleAt(PositionOfRow(component, row));
      SendMessageA(list, LVM_DELETEITEM, WPARAM(row), 0);
      lastRemoved = row;
      // The search excludes its start row, and the following rows have moved up by one. With rows
      // 1 and 2 selected, deleting row 1 brings the other to row 1, which a search from row 0
      // finds. After row 0 is deleted the start is -1, the beginning of the list.
      row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row - 1), LVNI_SELECTED));
    }
    FillList(component, list);
    if (lastRemoved >= 0) ListViewSelectItem(list, lastRemoved, false);
    return true;
  }
  return false;
}

bool VLTIdleCollectionDialog::HandleMessage(VLTIdleCollection* component, HWND window, uint32_t message,
                                            WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  constexpr int kListControl = VLTIdleCollection::kListControl;
  constexpr uint32_t kPopupMenu = VLTIdleCollection::kPopupMenu;
  bool handled = false;
  if (message == WM_NOTIFY && lParam != 0) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    // Notifications from other controls are left to other handlers.
    if (header->idFrom != UINT_PTR(kListControl)) {
      return false;
    }
    if (header->code == LVN_KEYDOWN) {
      // Keys that HandleListKey does not use stay unhandled.
      handled =
          HandleListKey(component, window, header->hwndFrom, reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey);
    } else if (header->code == LVN_GETDISPINFOA) {
      NMLVDISPINFOA* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
      const QRNForm* idle = reinterpret_cast<const QRNForm*>(info->item.lParam);
      if ((info->item.mask & LVIF_TEXT) != 0 && info->item.pszText != nullptr && info->item.cchTextMax > 0) {
        const char* text = "";
        if (idle != nullptr) {
          text = info->item.iSubItem == 0 ? idle->GetFormEditorID() : GetIdleAnimationEventName(idle);
        }
        // The text is cut to the buffer size the list supplied, and a null name shows as an empty
        // cell.
        std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", text != nullptr ? text : "");
      }
      handled = true;
    } else if (header->code == NM_RCLICK) {
      // The menu is attached on its first use, so a page that is never right-clicked keeps no record of it.
      AttachComponentPopupMenu(window, kPopupMenu);
      ShowComponentPopupMenu(window, kPopupMenu, kListControl);
      handled = true;
    }
  } else if (message == WM_COMMAND &&
             (LOWORD(wParam) == kListMenuNewCommand || LOWORD(wParam) == kListMenuDeleteCommand) &&
             GetComponentPopupMenuControl(window, kPopupMenu) == kListControl) {
    // The menu's commands act as the list's Insert and Delete keys.
    NMLVKEYDOWN key{};
    key.hdr.hwndFrom = GetDlgItem(window, kListControl);
    // The notification branch above rejects any other id, and HandleListKey works on the window
    // given in hwndFrom, so both must be filled in.
    key.hdr.idFrom = UINT_PTR(kListControl);
    key.hdr.code = UINT(LVN_KEYDOWN);
    key.wVKey = LOWORD(wParam) == kListMenuNewCommand ? VK_INSERT : VK_DELETE;
    // SendMessageA returns only after the notification has been processed, so the structure can
    // live on the stack.
    SendMessageA(window, WM_NOTIFY, WPARAM(kListControl), LPARAM(&key));
    // Clearing the recorded control keeps a later menu command from being taken as meant for this
    // list until it is recorded again.
    SetComponentPopupMenuControl(window, kPopupMenu, 0);
    handled = true;
  } else if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED &&
             (LOWORD(wParam) == VLTIdleCollection::kMoveLeftButton ||
              LOWORD(wParam) == VLTIdleCollection::kMoveRightButton)) {
    NMLVKEYDOWN key{};
    key.hdr.hwndFrom = GetDlgItem(window, kListControl);
    key.hdr.idFrom = UINT_PTR(kListControl);
    key.hdr.code = UINT(LVN_KEYDOWN);
    // The buttons share the keys' path, so the same limits at the first and last row apply.
    key.wVKey = LOWORD(wParam) == VLTIdleCollection::kMoveLeftButton ? VK_LEFT : VK_RIGHT;
    SendMessageA(window, WM_NOTIFY, WPARAM(kListControl), LPARAM(&key));
    handled = true;
  }
  if (handled && result != nullptr) *result = 0;
  return handled;
}
