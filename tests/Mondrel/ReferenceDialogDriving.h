#pragma once
// Opens a placed reference's dialog and drives it the way a user does: the
// dialog framework opens it on a working copy, a tab click is the tab
// control's selection followed by TCN_SELCHANGE; clicks, combo choices, and
// the texts and states of its items.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Mondrel/QRNForms/ReferenceDialog.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace ReferenceDialogDriving {

// A new reference of base with the form ID, placed in cell (which owns it).
inline QRNObjectREFR* Place(QRNObjectCELL* cell, QRNForm* base, uint32_t formID) {
  auto* reference = new QRNObjectREFR();
  reference->SetFormID(formID, true);
  reference->SetBaseObject(base);
  cell->AddReference(reference);
  return reference;
}

inline HWND Open(QRNObjectREFR* reference) {
  QRNDialog::OpenFormDialog(reference, nullptr, false, 1);
  return QRNDialog::FindFormDialog(reference);
}

// The working copy the open dialog edits.
inline QRNObjectREFR* WorkingCopy(HWND dialog) { return QRNDialog::GetLocalCopyForm(dialog)->AsReference(); }

// Selects the tab showing page as a click does; a failure when the dialog has no such tab.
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
