// The picking preferences window (see PickPreferencesDialog.h).

#include "Mondrel/misc/RenderWindow/PickPreferencesDialog.h"

#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/RenderWindow/ModelessToolWindow.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Controls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

// All four numbers start at 0 and are written together by StorePickPreferencesPlacement. The
// restore is given X, Y and W but not H.
SettingT<INIPrefSettingCollection> iPickingPreferencesX(int32_t(0), "iPickingPreferencesX:General");
SettingT<INIPrefSettingCollection> iPickingPreferencesY(int32_t(0), "iPickingPreferencesY:General");
SettingT<INIPrefSettingCollection> iPickingPreferencesW(int32_t(0), "iPickingPreferencesW:General");
SettingT<INIPrefSettingCollection> iPickingPreferencesH(int32_t(0), "iPickingPreferencesH:General");

// Set while WM_INITDIALOG is handled and cleared in WM_DESTROY. Non-null therefore means the boxes
// exist and may be read or written.
HWND g_pickPreferencesDialog = nullptr;
// Set while the boxes are being refreshed, so their changes are not read back as clicks.
bool g_refreshingPickPreferences = false;

void StorePickPreferencesPlacement(HWND dialog) { ModelessToolWindow::StorePlacement(dialog, iPickingPreferencesX, iPickingPreferencesY, iPickingPreferencesW, iPickingPreferencesH); }

// The handle has to be recorded first, because RefreshDialog finds the window through it and would
// leave the boxes unset while it is null. The boxes are set before the window is shown.
void InitPickPreferencesDialog(HWND dialog) {
  g_pickPreferencesDialog = dialog;
  QRNDialog::AddOpenFormDialog(dialog);
  PickPreferences::RefreshDialog();
  ModelessToolWindow::RestorePlacementAndShow(dialog, iPickingPreferencesX, iPickingPreferencesY, iPickingPreferencesW);
}

// A click on one of the boxes: its row's new mode, then every box again.
bool ClickPickPreferencesBox(HWND dialog, int id) {
  // The two id arrays run parallel, so a match at index i in either one names category i. Id 5272
  // is kExcludeBoxes[1] and id 1008 is kPickOnlyBoxes[1], and both change category 1. Unchecking
  // either box gives kNormal.
  for (int i = 0; i < PickPreferences::kCategoryCount; ++i) {
    const auto category = static_cast<PickPreferences::Category>(i);
    const bool checked = IsDlgButtonChecked(dialog, id) == BST_CHECKED;
    if (id == PickPreferencesDialog::kExcludeBoxes[i]) {
      PickPreferences::SetMode(category, checked ? PickPreferences::kExcluded : PickPreferences::kNormal);
    } else if (id == PickPreferencesDialog::kPickOnlyBoxes[i]) {
      PickPreferences::SetMode(category, checked ? PickPreferences::kPickOnly : PickPreferences::kNormal);
    } else {
      continue;
    }
    // A category has a single mode, so checking one box of a row must clear the other. With row 1
    // excluded, a click on 1008 stores kPickOnly, and this refresh unchecks 5272.
    PickPreferences::RefreshDialog();
    return true;
  }
  return false;
}

void ClosePickPreferencesDialog(HWND dialog) {
  // A window that was never recorded, or was already cleaned up, must not overwrite the stored
  // placement or clear another window's handle. The placement is read here because the window
  // still exists during WM_DESTROY.
  if (g_pickPreferencesDialog != dialog) return;
  StorePickPreferencesPlacement(dialog);
  QRNDialog::RemoveOpenFormDialog(dialog);
  g_pickPreferencesDialog = nullptr;
}

}  // namespace

void PickPreferences::RefreshDialog() {
  if (HWND dialog = g_pickPreferencesDialog; dialog != nullptr && !g_refreshingPickPreferences) {
    g_refreshingPickPreferences = true;
    for (int i = 0; i < kCategoryCount; ++i) {
      const Mode mode = GetMode(static_cast<Category>(i));
      CheckDlgButton(dialog, PickPreferencesDialog::kExcludeBoxes[i], mode == kExcluded ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(dialog, PickPreferencesDialog::kPickOnlyBoxes[i], mode == kPickOnly ? BST_CHECKED : BST_UNCHECKED);
    }
    g_refreshingPickPreferences = false;
  }
  // Outside the window's own block, so the toolbar button follows the portal mode while the
  // preferences window is closed too.
  if (HWND toolbar = GetMainToolbar()) {
    SendMessageA(toolbar, TB_CHECKBUTTON, PickPreferencesDialog::kPortalModeButton,
                 GetMode(kPortals) == kPickOnly ? TRUE : FALSE);
  }
}

HWND PickPreferencesDialog::Open(HWND parent) {
  // When Raise returns false a new window is made. CreateDialogParamA sends WM_INITDIALOG before
  // it returns, so the handle is already recorded by then.
  if (ModelessToolWindow::Raise(g_pickPreferencesDialog)) return g_pickPreferencesDialog;
  return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kResourceID), parent, &VLTSelectionPreferencesDialogProc, 0);
}

HWND PickPreferencesDialog::GetWindow() { return g_pickPreferencesDialog; }

INT_PTR CALLBACK VLTSelectionPreferencesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      InitPickPreferencesDialog(dialog);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IDOK || id == IDCANCEL) {
        // Modeless: ending it destroys it, and WM_DESTROY does the rest.
        DestroyWindow(dialog);
        return TRUE;
      }
      if (g_refreshingPickPreferences || HIWORD(wParam) != BN_CLICKED) return FALSE;
      return ClickPickPreferencesBox(dialog, id) ? TRUE : FALSE;
    }
    case WM_SIZE:
      // Sizes before the window is set up are its creation, not the user's.
      if (g_pickPreferencesDialog == dialog) StorePickPreferencesPlacement(dialog);
      return FALSE;
    // This message arrives however the window ends, also when its owner is destroyed, so the
    // cleanup hangs on it and not on the OK and Cancel branch.
    case WM_DESTROY:
      ClosePickPreferencesDialog(dialog);
      return FALSE;
    default:
      return FALSE;
  }
}
