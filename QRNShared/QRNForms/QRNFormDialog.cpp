// The form part of editor dialogs and list views.

#include "QRNShared/QRNForms/QRNForm.h"

#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Dialog.h"

namespace {

constexpr int kEditorIDControl = 5500;
constexpr uint32_t kEditKillFocus = 0x200;

}  // namespace

bool QRNForm::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM, INT_PTR* result) {
  if (message != WM_COMMAND || LOWORD(wParam) != kEditorIDControl || HIWORD(wParam) != kEditKillFocus) {
    return false;
  }
  char text[512] = "";
  GetDlgItemTextA(window, kEditorIDControl, text, sizeof(text));
  if (FilterEditorID(text)) {
    SetDlgItemTextA(window, kEditorIDControl, text);
  }
  if (result != nullptr) {
    *result = 0;
  }
  return true;
}

bool QRNForm::ValidateComponentDialog(HWND window) {
  if (GetDlgItem(window, kEditorIDControl) == nullptr) {
    ReportWarning(WarningCategory::Editor, "dialog box missing IDC_ID control for QRNForm form component.");
    return false;
  }
  return true;
}

void QRNForm::LoadDialog(HWND) {}

void QRNForm::GetComponentDialog(HWND) {}

void QRNForm::CloseComponentDialog(HWND) {}

void QRNForm::GetModelPath(QXString& path) const { path = ""; }

namespace {
QRNForm::OpenDialogFunction g_openDialog = nullptr;
}

void QRNForm::SetOpenDialogFunction(OpenDialogFunction function) { g_openDialog = function; }

// Without the editor (batch runs, tests of game data) no dialog opens.
INT_PTR QRNForm::OpenDialog(HWND parent, bool modal, uint8_t flag) {
  return g_openDialog ? g_openDialog(this, parent, modal, flag) : 0;
}

void QRNForm::GetListViewItemText(NMLVDISPINFOA*) {}

int32_t QRNForm::CompareForSort(QRNForm*, int32_t) { return 1; }

void QRNForm::SetupListViewColumns(HWND) {}
