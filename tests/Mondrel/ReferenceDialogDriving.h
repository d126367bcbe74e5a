#pragma once
// Drives the reference dialog as a user does: selects a tab's page, clicks,
// chooses combo entries, and reads texts and states of its items.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/QRNForms/ReferenceDialog.h"
#include "Mondrel/misc/ControlWrappers.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace ReferenceDialogDriving {

// Selects the tab showing page as a click does.
inline void ChoosePage(HWND dialog, int page) {
  HWND tabs = GetDlgItem(dialog, ReferenceDialog::kTabs);
  const int count = int(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    if (int(reinterpret_cast<intptr_t>(TabControlGetItemData(tabs, i))) != page) continue;
    SendMessageA(tabs, TCM_SETCURSEL, WPARAM(i), 0);
    NMHDR changed{tabs, UINT_PTR(ReferenceDialog::kTabs), UINT(TCN_SELCHANGE)};
    SendMessageA(dialog, WM_NOTIFY, WPARAM(ReferenceDialog::kTabs), reinterpret_cast<LPARAM>(&changed));
    return;
  }
  ADD_FAILURE() << "no tab for page " << page;
}
inline void Click(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}
inline void Choose(HWND dialog, int combo, void* data) {
  HWND item = GetDlgItem(dialog, combo);
  ComboBoxSelectByData(item, data);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(item));
}
inline std::string DialogText(HWND dialog, int id) {
  char text[256] = "";
  GetDlgItemTextA(dialog, id, text, sizeof(text));
  return text;
}
inline bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
inline bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

}  // namespace ReferenceDialogDriving
