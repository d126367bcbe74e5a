/*
 * Runs the dialogs that show the loaded forms as three-column rows and keeps their handles in
 * g_windows. FillList walks the data handler type by type and stores a form pointer in each row;
 * when the list control needs a cell's text, WM_NOTIFY passes the request to AnswerRow, which
 * reads it from that form. A row therefore needs its form alive, and the lists have to be emptied
 * or refilled when forms go away.
 */
#include "Mondrel/misc/ObjectWindow.h"

#include <cstdio>
#include <vector>

#include "Mondrel/misc/ControlWrappers.h"
#include "Mondrel/misc/MainWindow.h"
#include "Mondrel/misc/EditorStartup.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXStringUtilities.h"

// The Object Window lists every loaded form with its editor ID, form ID and
// type; its rows are text callbacks over the forms themselves.

namespace {

constexpr int kFormList = 1041;

// Holds a handle from creation until WM_DESTROY erases it; a hidden window stays in here.
std::vector<HWND> g_windows;

void AnswerRow(NMLVDISPINFOA* info) {
  if ((info->item.mask & LVIF_TEXT) == 0) return;
  auto* form = reinterpret_cast<QRNForm*>(info->item.lParam);
  if (form == nullptr) return;
  char text[64];
  switch (info->item.iSubItem) {
    case 0:
      // Copied straight into the control's buffer, so the 64 bytes of text do not limit the editor
      // ID.
      CopyString(info->item.pszText, static_cast<uint32_t>(info->item.cchTextMax), form->GetFormEditorID());
      return;
    case 1:
      // Padded to eight hex digits: form ID 0x1A2B shows as 00001A2B.
      std::snprintf(text, sizeof(text), "%08X", form->GetFormID());
      break;
    default:
      CopyString(text, sizeof(text), form->GetSignatureText());
      break;
  }
  CopyString(info->item.pszText, static_cast<uint32_t>(info->item.cchTextMax), text);
}

INT_PTR CALLBACK ObjectWindowProc(HWND window, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      HWND list = GetDlgItem(window, kFormList);
      SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
      ListViewInsertColumn(list, 0, "Editor ID", 200, LVCFMT_LEFT);
      ListViewInsertColumn(list, 1, "Form ID", 80, LVCFMT_LEFT);
      ListViewInsertColumn(list, 2, "类型", 60, LVCFMT_LEFT);
      return TRUE;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->idFrom == kFormList && header->code == LVN_GETDISPINFOA) {
        AnswerRow(reinterpret_cast<NMLVDISPINFOA*>(lParam));
      }
      return FALSE;
    }
    // Closing just hides the window, so it keeps its rows and still takes part in rebuilds;
    // DestroyWindow is what ends it.
    case WM_CLOSE:
      ShowWindow(window, SW_HIDE);
      return TRUE;
    case WM_DESTROY:
      std::erase(g_windows, window);
      return FALSE;
    default:
      return FALSE;
  }
}

void FillList(HWND window) {
  HWND list = GetDlgItem(window, kFormList);
  // The old rows go before the handler is looked up, so without a handler the list ends up empty
  // instead of keeping old form pointers.
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  int row = 0;
  for (uint32_t type = 0; type < kFormTypeCount; ++type) {
    const uint32_t count = handler->GetFormCount(static_cast<uint8_t>(type));
    for (uint32_t index = 0; index < count; ++index) {
      QRNForm* form = handler->GetFormAt(static_cast<uint8_t>(type), index);
      if (form == nullptr) continue;
      LVITEMA item = {};
      item.mask = LVIF_TEXT | LVIF_PARAM;
      // The row number advances for existing forms only, so a null entry leaves no gap in the
      // positions.
      item.iItem = row++;
      item.pszText = LPSTR_TEXTCALLBACKA;
      item.lParam = reinterpret_cast<LPARAM>(form);
      const int inserted = static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
      for (int column = 1; column < 3; ++column) ListViewSetSubItemText(list, LPSTR_TEXTCALLBACKA, inserted, column);
    }
  }
}

}  // namespace

HWND CreateObjectWindow() {
  HWND window = CreateDialogParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(122),
                                   EditorStartupState::GetMainWindow(), &ObjectWindowProc, 0);
  if (window != nullptr) {
    g_windows.push_back(window);
    ShowWindow(window, SW_SHOW);
    FillList(window);
  }
  return window;
}

void RebuildObjectWindows() {
  for (HWND window : g_windows) FillList(window);
}

void ResetObjectWindows() {
  for (HWND window : g_windows) SendDlgItemMessageA(window, kFormList, LVM_DELETEALLITEMS, 0, 0);
}

void CloseObjectWindows() {
  // Destroying a window runs WM_DESTROY, which erases from g_windows; walking a copy keeps the
  // loop's iterators valid.
  const std::vector<HWND> windows = g_windows;
  for (HWND window : windows) {
    if (IsWindow(window)) DestroyWindow(window);
  }
  g_windows.clear();
}

int GetObjectWindowCount() { return static_cast<int>(g_windows.size()); }

HWND GetObjectWindow(int index) {
  return index >= 0 && index < static_cast<int>(g_windows.size()) ? g_windows[static_cast<size_t>(index)] : nullptr;
}
