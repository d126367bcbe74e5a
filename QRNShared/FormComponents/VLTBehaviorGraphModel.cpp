#include "QRNShared/FormComponents/VLTBehaviorGraphModel.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "QRNShared/QRNForms/QRNForm.h"

#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"

#include "Platform/Win32/Win32.h"

namespace {
ComponentFileChooser s_chooser = nullptr;

// The editor shell's open-file dialog below root. The filter's description
// ends in its patterns in brackets, "(*.HKX, *.HKP)", which become the
// dialog's pattern list "*.HKX;*.HKP".
bool ShellFileChooser(HWND owner, const char* root, const char* filter, const char* title, const char*, char* result,
                      uint32_t resultSize) {
  std::string patterns;
  const char* open = filter != nullptr ? std::strrchr(filter, '(') : nullptr;
  const char* close = open != nullptr ? std::strchr(open, ')') : nullptr;
  if (open != nullptr && close != nullptr) {
    for (const char* c = open + 1; c < close; ++c) {
      if (*c == ' ') continue;
      patterns.push_back(*c == ',' ? ';' : *c);
    }
  }
  if (patterns.empty()) patterns = "*.*";
  std::string pairs = std::string(filter != nullptr ? filter : "") + '\0' + patterns + '\0' + '\0';
  return QRNDialog::ShowFileDialog(owner, root, pairs.c_str(), title, nullptr, nullptr, 0, false, result, resultSize,
                                   nullptr);
}
}  // namespace

void SetComponentFileChooser(ComponentFileChooser chooser) { s_chooser = chooser; }
ComponentFileChooser GetComponentFileChooser() { return s_chooser != nullptr ? s_chooser : &ShellFileChooser; }

void VLTBehaviorGraphModel::StoreAsHkx(char* path) {
  if (path == nullptr) {
    return;
  }
  const size_t length = std::strlen(path);
  if (length != 0 && (path[length - 1] == 'p' || path[length - 1] == 'P')) path[length - 1] = 'x';
}

void VLTBehaviorGraphModel::MakeEditorIDFromPath(const char* path, char* out, uint32_t outSize) {
  if (out == nullptr || outSize == 0) {
    return;
  }
  std::snprintf(out, outSize, "%s", path != nullptr ? path : "");
  if (char* dot = std::strchr(out, '.')) *dot = '\0';
  QRNForm::FilterEditorID(out);
}

bool VLTBehaviorGraphModel::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                                         INT_PTR* result) {
  if (message != WM_COMMAND || LOWORD(wParam) != uint32_t(GetDataControlId()) || HIWORD(wParam) != BN_CLICKED) {
    return QRNModel::HandleComponentDialogMessage(window, message, wParam, lParam, result);
  }
  // The start folder: the current text up to its last backslash, below "Data\Meshes\".
  char current[kPathLimit] = {};
  GetDlgItemTextA(window, int(GetNameControlId()), current, int(sizeof current));
  if (char* slash = std::strrchr(current, '\\')) {
    *slash = '\0';
  } else {
    current[0] = '\0';
  }
  char startFolder[kPathLimit + 16];
  std::snprintf(startFolder, sizeof startFolder, "Data\\Meshes\\%s", current);
  // The file dialog.
  char chosen[kPathLimit] = {};
  ComponentFileChooser chooser = GetComponentFileChooser();
  const bool picked = chooser(window, "Data\\Meshes\\", "Behavior Graph Files (*.HKX, *.HKP)",
                                "Select Behavior Graph File", startFolder, chosen, kPathLimit);
  if (picked) {
    // A chosen .hkp is stored as .hkx; an empty editor ID follows the file name.
    StoreAsHkx(chosen);
    SetDlgItemTextA(window, int(GetNameControlId()), chosen);
    char editorID[kPathLimit] = {};
    GetDlgItemTextA(window, int(kEditorIDControl), editorID, int(sizeof editorID));
    if (chosen[0] != '\0' && editorID[0] == '\0') {
      MakeEditorIDFromPath(chosen, editorID, sizeof editorID);
      SetDlgItemTextA(window, int(kEditorIDControl), editorID);
    }
  } else {
    // Cancelled: the path is emptied.
    SetDlgItemTextA(window, int(GetNameControlId()), "");
  }
  if (result != nullptr) *result = 0;
  return true;
}
