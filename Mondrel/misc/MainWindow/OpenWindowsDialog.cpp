// The open-windows tool window (see OpenWindowsDialog.h).

#include "Mondrel/misc/MainWindow/OpenWindowsDialog.h"

#include <cstdio>
#include <cstring>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/QRNForms/QRNForm.h"

namespace {

// The one registered instance: set in WM_INITDIALOG, cleared in WM_DESTROY. Everything that asks
// whether the window is open goes through it.
HWND g_openWindowsDialog = nullptr;

// Cuts the handle to 32 bits for the %08X format. Window handles have only 32 significant bits on
// 64-bit Windows too, so the printed number still identifies the window.
uint32_t HandleValue(HWND window) { return uint32_t(reinterpret_cast<uintptr_t>(window)); }

// The row's item data is the dialog's handle, taken when the list was last filled. The dialog may
// have been destroyed since, hence the IsWindow test; null means no row is selected.
void BringSelectedToFront(HWND dialog) {
  auto* window = static_cast<HWND>(ListViewGetSelectedData(GetDlgItem(dialog, OpenWindowsDialog::kList)));
  if (window != nullptr && IsWindow(window)) SetForegroundWindow(window);
}

}  // namespace

HWND OpenWindowsDialog::Open(HWND parent) {
  return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kResourceID), parent, &DialogProc, 0);
}

HWND OpenWindowsDialog::GetWindow() { return g_openWindowsDialog; }

// The selected handle is read before the rows are deleted, because the selection goes with them.
// Afterwards the same dialog is looked up by its handle and clicked again, wherever its new row
// is; if it has closed meanwhile, nothing is selected.
int OpenWindowsDialog::FillList(HWND dialog) {
  HWND list = GetDlgItem(dialog, kList);
  HWND selected = static_cast<HWND>(ListViewGetSelectedData(list));
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (HWND window : QRNDialog::GetOpenFormDialogs()) {
    // Only the handle is stored. The text is asked for through LVN_GETDISPINFO when the row is
    // drawn, so a changed title or form shows without a refill.
    ListViewInsertCallbackItem(list, window, false, -1);
  }
  if (selected != nullptr) {
    const int index = ListViewFindItemByData(list, selected);
    if (index >= 0) ListViewClickItem(list, index);
  }
  const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  EnableWindow(GetDlgItem(dialog, kGoToButton), count > 0);
  return count;
}

// Joins a window part and an edit part, for example: Dialog box (000A01F2) "Weapon" editing
// 'IronSword' (00012EB7). An untitled dialog loses the quoted title, and one with neither a form
// nor a local copy leaves the edit part empty.
void OpenWindowsDialog::GetItemText(HWND formDialog, char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return;
  if (formDialog == nullptr) {
    std::snprintf(buffer, size, "%s", "UNKNOWN");
    return;
  }
  char title[260] = "";
  GetWindowTextA(formDialog, title, sizeof(title));
  char windowPart[300];  // cut to 259 characters below
  if (title[0] != '\0') {
    std::snprintf(windowPart, sizeof(windowPart), "Dialog box (%08X) \"%s\"", HandleValue(formDialog), title);
  } else {
    std::snprintf(windowPart, sizeof(windowPart), "Dialog box (%08X)", HandleValue(formDialog));
  }
  // The longest text is 283 characters (24 around a title of 259) and fits the 300 bytes, so this
  // is where it is cut. For shorter text the terminator lands behind the existing one and changes
  // nothing.
  windowPart[259] = '\0';
  char editPart[260] = "";
  if (QRNForm* form = QRNDialog::GetDialogForm(formDialog)) {
    std::snprintf(editPart, sizeof(editPart), "editing '%s' (%08X)", form->GetFormEditorID(), form->GetFormID());
  } else if (QRNDialog::GetLocalCopyForm(formDialog) != nullptr) {
    std::snprintf(editPart, sizeof(editPart), "%s", "editing a new object");
  }
  std::snprintf(buffer, size, "%s %s", windowPart, editPart);
}

INT_PTR CALLBACK OpenWindowsDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      if (g_openWindowsDialog != nullptr) {
        ShowWindow(g_openWindowsDialog, SW_SHOWNORMAL);
        UpdateWindow(g_openWindowsDialog);
        SetActiveWindow(g_openWindowsDialog);
        // Only one open-windows window: the new one goes away again.
        DestroyWindow(dialog);
        return FALSE;
      }
      g_openWindowsDialog = dialog;
      HWND list = GetDlgItem(dialog, kList);
      SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
                   LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
      RECT client{};
      GetClientRect(list, &client);
      // One column as wide as the list's client area; the header text stays empty.
      ListViewInsertColumn(list, 0, "", client.right - client.left, LVCFMT_LEFT);
      FillList(dialog);
      return TRUE;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header == nullptr || header->idFrom != UINT_PTR(kList)) return FALSE;
      if (header->code == LVN_GETDISPINFOA) {
        auto* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
        // The list view may ask for other item parts as well; only a text request with a usable
        // buffer is answered.
        if ((info->item.mask & LVIF_TEXT) != 0 && info->item.pszText != nullptr && info->item.cchTextMax > 0) {
          GetItemText(reinterpret_cast<HWND>(info->item.lParam), info->item.pszText, uint32_t(info->item.cchTextMax));
        }
        return TRUE;
      }
      if (header->code == LVN_KEYDOWN) {
        const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(lParam);
        // Virtual key 13 is Enter and 116 is F5.
        if (key->wVKey == 13) BringSelectedToFront(dialog);
        if (key->wVKey == 116) FillList(dialog);
        return TRUE;
      }
      if (header->code == NM_DBLCLK) {
        BringSelectedToFront(dialog);
        return TRUE;
      }
      return FALSE;
    }
    case WM_COMMAND: {
      // Button clicks arrive with notification code 0; other codes are not commands here.
      if (HIWORD(wParam) != 0) return FALSE;
      switch (LOWORD(wParam)) {
        case kRefreshButton:
          FillList(dialog);
          return TRUE;
        case kGoToButton:
          BringSelectedToFront(dialog);
          return TRUE;
        case kCloseWindowButton: {
          auto* window = static_cast<HWND>(ListViewGetSelectedData(GetDlgItem(dialog, kList)));
          if (window != nullptr && IsWindow(window)) DestroyWindow(window);
          return TRUE;
        }
        case kCloseAllButton:
          QRNDialog::CloseAllFormDialogs();
          FillList(dialog);
          return TRUE;
        case IDCANCEL:
          // A modeless dialog is ended with DestroyWindow; EndDialog is for modal ones.
          DestroyWindow(dialog);
          return TRUE;
        default:
          return FALSE;
      }
    }
    case WM_DESTROY:
      // A second instance destroyed during its own WM_INITDIALOG also comes through here. The
      // comparison keeps it from unregistering the first one.
      if (g_openWindowsDialog == dialog) g_openWindowsDialog = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

void RefreshOpenWindowsDialog() {
  if (g_openWindowsDialog != nullptr) OpenWindowsDialog::FillList(g_openWindowsDialog);
}
