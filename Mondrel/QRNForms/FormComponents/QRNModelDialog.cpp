/*
 * Moves a model path between a dialog page and its QRNModel component, and runs the file browse
 * that picks a new one. Load and Get copy the path to and from the name control, while a browse
 * through HandleMessage changes the component at once and then rewrites the page from it.
 * BrowseModelFile, ValidateModelControls and SuggestEditorID leave the component's path alone, so
 * other model components can share them.
 */
#include "Mondrel/QRNForms/FormComponents/QRNModelDialog.h"

#include <string>
#include <vector>

#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "QRNShared/FormComponents/QRNModel.h"
#include "QXMain/MessageHandler.h"

namespace {
// The name control's text up to (and with) its last '\'.
std::string ModelFolderOfControlText(HWND window, uint32_t controlId) {
  char text[260] = {};
  GetDlgItemTextA(window, int(controlId), text, int(sizeof(text)));
  std::string folder(text);
  const size_t slash = folder.find_last_of('\\');
  return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

// Unchecks the box when the window has it, disabling it first unless enable.
void UncheckModelBox(HWND window, int id, bool enable) {
  // Passing true for enable leaves the box's enabled state as it is; it does not turn a disabled
  // box back on.
  if (HWND box = GetDlgItem(window, id)) {
    if (!enable) EnableWindow(box, FALSE);
    SendMessageA(box, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}
}  // namespace

void QRNModelDialog::Install() {
  QRNModel::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_validate = &Validate;
  functions.m_load = &Load;
  functions.m_get = &Get;
  functions.m_setPathFromDialog = &SetModelPathFromDialog;
  functions.m_browseModelFile = &BrowseModelFile;
  QRNModel::SetDialogFunctions(functions);
}

bool QRNModelDialog::Validate(QRNModel* component, HWND window) {
  return ValidateModelControls(window, int(component->GetNameControlId()), int(component->GetDataControlId()));
}

bool QRNModelDialog::ValidateModelControls(HWND window, int pathControl, int dataControl) {
  if (GetDlgItem(window, pathControl) == nullptr) {
    ReportWarning(WarningCategory::Editor, "Dialog box missing IDC_MODEL_NAME (%d) control for QRNModel form component.",
                  pathControl);
    return false;
  }
  if (GetDlgItem(window, dataControl) == nullptr) {
    ReportWarning(WarningCategory::Editor, "Dialog box missing IDC_MODEL_DATA (%d) control for QRNModel form component.",
                  dataControl);
    return false;
  }
  return true;
}

void QRNModelDialog::Load(QRNModel* component, HWND window) {
  SetDlgItemTextA(window, int(component->GetNameControlId()), component->GetModelPath());
}

void QRNModelDialog::Get(QRNModel* component, HWND window) {
  component->SetModelPathFromDialog(window, component->GetNameControlId());
}

bool QRNModelDialog::SetModelPathFromDialog(QRNModel* component, HWND window, uint32_t controlId) {
  HWND control = GetDlgItem(window, int(controlId));
  if (control == nullptr) {
    return false;
  }
  const int length = GetWindowTextLengthA(control);
  // The extra byte holds the terminator, so an empty control still yields a valid empty string,
  // which is then set as the path.
  std::vector<char> text(size_t(length > 0 ? length : 0) + 1, '\0');
  if (length > 0) {
    GetWindowTextA(control, text.data(), length + 1);
  }
  component->SetModelPath(text.data());
  return true;
}

void QRNModelDialog::SuggestEditorID(HWND window, const char* path) {
  std::string id;
  // Backslashes and spaces are dropped, so folder names run into the file name: "Armor\Iron
  // Helm.nif" becomes "ArmorIronHelm". A '.' in a folder name ends the scan too.
  for (const char* c = path; *c != '\0' && *c != '.'; ++c) {
    const unsigned char ch = static_cast<unsigned char>(*c);
    if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '%' || ch == '&' ||
        ch == '_') {
      id.push_back(char(ch));
    }
  }
  SetDlgItemTextA(window, QRNModel::kEditorIDControl, id.c_str());
}

bool QRNModelDialog::HandleMessage(QRNModel* component, HWND window, uint32_t message, WPARAM wParam, LPARAM,
                                   INT_PTR* result) {
  if (message != WM_COMMAND || int(LOWORD(wParam)) != component->GetDataControlId() || HIWORD(wParam) != 0) {
    return false;
  }
  // Copied into a string because SetModelPath below may change the text behind the component's
  // pointer, and the old path is needed for the comparison at the end.
  const std::string before = component->GetModelPath();
  const std::string start = "Data\\Meshes\\" + ModelFolderOfControlText(window, component->GetNameControlId());
  char chosen[260] = {};
  if (QRNDialog::ShowModelFileDialog(window, "Data\\Meshes\\", chosen, sizeof(chosen), start.c_str())) {
    component->SetModelPath(chosen);
    // Eight bytes are enough, since the first character alone decides whether an editor ID exists.
    char editorID[8] = {};
    GetDlgItemTextA(window, QRNModel::kEditorIDControl, editorID, int(sizeof(editorID)));
    // An ID is suggested just when there is a path and the ID control is empty, so a typed ID is
    // not overwritten. In the other cases the distant-LOD box is disabled as well as unchecked.
    if (component->GetModelPath()[0] == '\0' || editorID[0] != '\0') {
      UncheckModelBox(window, QRNModel::kDistantLODControl, false);
    } else {
      SuggestEditorID(window, component->GetModelPath());
      UncheckModelBox(window, QRNModel::kDistantLODControl, true);
    }
  } else {
    UncheckModelBox(window, QRNModel::kDistantLODControl, false);
    // Leaving the file dialog without a choice empties the path instead of keeping the old one.
    component->SetModelPath("");
  }
  // The control is filled from the component, not from chosen, so it shows the path as the
  // component holds it.
  SetDlgItemTextA(window, int(component->GetNameControlId()), component->GetModelPath());
  SendMessageA(window, QRNModel::kRefreshDialogMessage, 0, 0);
  if (before != component->GetModelPath()) {
    component->OnModelPathChanged();
  }
  if (result != nullptr) *result = 0;
  return true;
}

bool QRNModelDialog::BrowseModelFile(QRNModel* component, HWND window, const char* filter, const char* title) {
  const std::string start = "Data\\Meshes\\" + ModelFolderOfControlText(window, component->GetNameControlId());
  char chosen[260] = {};
  if (!QRNDialog::ShowFileDialog(window, "Data\\Meshes\\", filter, title, nullptr, nullptr, 0, false, chosen,
                                 sizeof(chosen), start.c_str())) {
    // Without a choice the buffer is emptied, which blanks the name control and makes the result
    // false. The component's own path is not changed here.
    chosen[0] = '\0';
  }
  SetDlgItemTextA(window, int(component->GetNameControlId()), chosen);
  return chosen[0] != '\0';
}
