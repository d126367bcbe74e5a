/*
 * Connects a description component to one edit control and starts the export and import of
 * descriptions to and from text files. Load puts the component's text into the control and Get
 * reads it back, both finding the control by the id the component holds. When the control loses
 * the focus, HandleMessage compares the texts and runs the installed spell check, if there is one,
 * only after a change. The check function is shared by all description controls.
 */
#include "Mondrel/QRNForms/FormComponents/QRNDescriptionDialog.h"

#include <string>
#include <vector>

#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "QRNShared/FormComponents/QRNDescription.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXFile.h"

namespace {
// Installed by the editor at start-up; none without the editor.
DescriptionSpellCheckFunction s_descriptionSpellCheck = nullptr;

constexpr int kDescriptionsStatusBarPart = 2;

// The control's whole text (its current length plus the terminator).
std::string ReadDescriptionControlText(HWND window, int controlId) {
  HWND control = GetDlgItem(window, controlId);
  if (control == nullptr) {
    return std::string();
  }
  const int length = GetWindowTextLengthA(control);
  // One extra character holds the terminator, so an empty control still gets a valid buffer of
  // one.
  std::vector<char> buffer(size_t(length > 0 ? length : 0) + 1, '\0');
  GetWindowTextA(control, buffer.data(), int(buffer.size()));
  return std::string(buffer.data());
}
}  // namespace

void SetDescriptionSpellCheckFunction(DescriptionSpellCheckFunction function) {
  s_descriptionSpellCheck = function;
}

DescriptionSpellCheckFunction GetDescriptionSpellCheckFunction() { return s_descriptionSpellCheck; }

void QRNDescriptionDialog::Install() {
  QRNDescription::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_validate = &Validate;
  functions.m_load = &Load;
  functions.m_get = &Get;
  QRNDescription::SetDialogFunctions(functions);
}

bool QRNDescriptionDialog::HandleMessage(QRNDescription* component, HWND window, uint32_t message, WPARAM wParam,
                                         LPARAM, INT_PTR*) {
  if (message != WM_COMMAND || LOWORD(wParam) != component->GetControlID() || HIWORD(wParam) != EN_KILLFOCUS) {
    return false;
  }
  // The control is read into a copy first, so the component keeps its old text for the comparison.
  QRNDescription edited;
  edited.CopyComponent(component);
  Get(&edited, window);
  if (!component->GetDescription().IsEqual(edited.GetDescription())) {
    if (s_descriptionSpellCheck != nullptr) {
      s_descriptionSpellCheck(window, int(component->GetControlID()));
    }
    // Read again after the spell check, which works on the control and may have changed its text.
    // The return value stays false, so the message remains open to others.
    Get(component, window);
  }
  return false;
}

bool QRNDescriptionDialog::Validate(QRNDescription* component, HWND window) {
  if (GetDlgItem(window, int(component->GetControlID())) == nullptr) {
    ReportWarning(WarningCategory::Editor,
                  "Dialog box missing edit field control for QRNDescription form component.");
    return false;
  }
  return true;
}

void QRNDescriptionDialog::Load(QRNDescription* component, HWND window) {
  const char* text = component->GetDescription().GetText();
  SetDlgItemTextA(window, int(component->GetControlID()), text != nullptr ? text : "");
}

void QRNDescriptionDialog::Get(QRNDescription* component, HWND window) {
  // A missing control would read as empty text and erase the stored description, so the component
  // is left alone.
  if (GetDlgItem(window, int(component->GetControlID())) == nullptr) {
    return;
  }
  component->SetText(ReadDescriptionControlText(window, int(component->GetControlID())).c_str());
}

void QRNDescriptionDialog::RunDescriptionExport(HWND owner) {
  char path[260] = "";
  // Cancelling the file choice ends the command without a message.
  if (!QRNDialog::ChooseTextExportFile(owner, nullptr, "Select Descriptions Export File", path, sizeof path)) return;
  if (ExportDescriptionsToFile(path)) SetStatusBarText(kDescriptionsStatusBarPart, "Exporting descriptions...Done!");
}

void QRNDescriptionDialog::RunDescriptionImport(HWND owner) {
  char path[260] = "";
  if (!QRNDialog::ChooseTextFile(owner, nullptr, "Select Descriptions Import File", true, path, sizeof path)) {
    return;
  }
  // The status bar reports completion only if the import succeeded.
  if (ImportDescriptionsFromFile(path)) SetStatusBarText(kDescriptionsStatusBarPart, "Importing descriptions...Done!");
}
