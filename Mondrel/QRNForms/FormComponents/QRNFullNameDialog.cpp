/*
 * Keeps a form's name in step with its edit control while the user types, and runs the names
 * export and import commands. Load and each change of the text end in UpdateNameLengthCounter,
 * which takes the length from the component and not from the control. The name therefore has to be
 * stored before the counter is refreshed. The two commands work on a chosen file and use no
 * component.
 */
#include "Mondrel/QRNForms/FormComponents/QRNFullNameDialog.h"

#include <cstdio>
#include <cstring>

#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXFile.h"

namespace {
constexpr int kNamesStatusBarPart = 2;
}  // namespace

void QRNFullNameDialog::Install() {
  QRNFullName::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_validate = &Validate;
  functions.m_load = &Load;
  functions.m_get = &Get;
  QRNFullName::SetDialogFunctions(functions);
}

bool QRNFullNameDialog::HandleMessage(QRNFullName* component, HWND window, uint32_t message, WPARAM wParam, LPARAM,
                                      INT_PTR* result) {
  if (message != WM_COMMAND || LOWORD(wParam) != QRNFullName::kNameControl || HIWORD(wParam) != EN_CHANGE) {
    return false;
  }
  // The name is stored first because the counter shows the component's length; the other way round
  // it would lag one change behind.
  SetFullNameFromDialog(component, window, QRNFullName::kNameControl);
  UpdateNameLengthCounter(component, window);
  if (result != nullptr) {
    *result = 1;
  }
  return true;
}

bool QRNFullNameDialog::Validate(QRNFullName*, HWND window) {
  if (GetDlgItem(window, QRNFullName::kNameControl) == nullptr) {
    ReportWarning(WarningCategory::Editor, "Dialog box missing IDC_FULL_NAME control for QRNFullName form component.");
    return false;
  }
  return true;
}

void QRNFullNameDialog::Load(QRNFullName* component, HWND window) {
  const char* text = component->GetName().GetText();
  // Setting the text of a single-line edit sends EN_CHANGE to the dialog, so HandleMessage can run
  // inside this call.
  SetDlgItemTextA(window, QRNFullName::kNameControl, text != nullptr ? text : "");
  UpdateNameLengthCounter(component, window);
}

void QRNFullNameDialog::Get(QRNFullName* component, HWND window) {
  SetFullNameFromDialog(component, window, QRNFullName::kNameControl);
}

void QRNFullNameDialog::SetFullNameFromDialog(QRNFullName* component, HWND window, int controlId) {
  if (GetDlgItem(window, controlId) == nullptr) {
    return;
  }
  char text[QRNFullName::kDialogTextLimit + 1] = {};
  // The size passed includes the terminator, so longer text is cut and the buffer always ends in a
  // zero.
  GetDlgItemTextA(window, controlId, text, int(sizeof(text)));
  size_t length = std::strlen(text);
  // Only blanks at the end go, so "Iron  " is stored as "Iron" and a name of blanks becomes empty.
  // The control keeps its text, which lets the user type a blank between two words.
  while (length > 0 && text[length - 1] == ' ') {
    text[--length] = '\0';
  }
  component->SetFullName(text);
}

void QRNFullNameDialog::UpdateNameLengthCounter(const QRNFullName* component, HWND window) {
  HWND counter = GetDlgItem(window, QRNFullName::kLengthCounterControl);
  if (counter == nullptr) {
    return;
  }
  if (!component->IsOwnedByInventoryItem()) {
    ShowWindow(counter, SW_HIDE);
    return;
  }
  char text[32];
  // The counter only informs: a name longer than the maximum is shown as such and is not cut here.
  std::snprintf(text, sizeof(text), "%d/%d", int(component->GetFullNameLength()),
                int(GetMaxInventoryItemNameLength()));
  SetWindowTextA(counter, text);
  ShowWindow(counter, SW_SHOW);
}

void QRNFullNameDialog::RunNamesExport(HWND owner) {
  if (!QRNForm::HasFormMaps()) {
    return;
  }
  char path[260] = "";
  if (!QRNDialog::ChooseTextFile(owner, nullptr, "Select Names Export File", false, path, sizeof path)) {
    return;
  }
  QXFile existing(path, QXFile::kRead, 0, false);
  if (existing.Exists()) {
    if (MessageBoxA(owner, "File already exists.  Overwrite?", "File Already Exists", MB_YESNO) != IDYES) {
      return;
    }
    DeleteFileA(path);
  }
  // The status bar text appears only when the export reports success.
  if (ExportNames(path)) {
    SetStatusBarText(kNamesStatusBarPart, "Exporting names...Done!");
  }
}

void QRNFullNameDialog::RunNamesImport(HWND owner) {
  char path[260] = "";
  if (!QRNDialog::ChooseTextFile(owner, nullptr, "Select Names Import File", true, path, sizeof path)) {
    return;
  }
  if (ImportNames(path)) {
    SetStatusBarText(kNamesStatusBarPart, "Importing names...Done!");
  }
}
