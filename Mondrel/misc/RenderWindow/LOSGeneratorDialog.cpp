// The line-of-sight generator's window (see LOSGeneratorDialog.h).

#include "Mondrel/misc/RenderWindow/LOSGeneratorDialog.h"

#include <string>

#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/RenderWindow/ModelessToolWindow.h"
#include "Platform/Win32/Win32Controls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32File.h"
#include "QRNShared/LOS/VLTLOSGenerator.h"

namespace {

// Set when the dialog starts and cleared when it is destroyed, so a non-null value means the
// window is open.
HWND g_losGeneratorDialog = nullptr;

// A stage button is enabled only while its stage has not been reached: at stage 2, buttons 1 and 2
// are off and 3 and 4 are on. Stages count from 1, the id arrays from 0. Without a generator the
// controls stay as they are.
void RefreshLOSGeneratorControls(HWND dialog) {
  VLTLOSGenerator* generator = VLTLOSGenerator::GetSingletonOrNull();
  if (generator == nullptr) return;
  for (uint32_t stage = 1; stage <= 4; ++stage) {
    EnableWindow(GetDlgItem(dialog, LOSGeneratorDialog::kStageButtons[stage - 1]),
                 generator->GetStage() < stage ? TRUE : FALSE);
    CheckDlgButton(dialog, LOSGeneratorDialog::kDisplayBoxes[stage - 1],
                   generator->IsStageShown(stage) ? BST_CHECKED : BST_UNCHECKED);
  }
}

// The file dialog in "LOS\", then the command with the chosen name.
void RunWithChosenFile(HWND dialog, VLTLOSGenerator& generator, bool open) {
  // The call simply fails when the folder exists, so its result is not read. The path is relative
  // to the current directory.
  CreateDirectoryA("LOS", nullptr);
  char chosen[MAX_PATH] = {};
  if (!QRNDialog::ShowTextFileDialog(dialog, "LOS\\", open ? "载入" : "保存", open, chosen, sizeof(chosen), nullptr)) {
    return;
  }
  // The joined string lives until the end of this statement, so the pointer holds for the whole
  // call.
  generator.ExecuteCommand(((open ? "load " : "save ") + std::string(chosen)).c_str());
}

void RunLOSGeneratorCommand(HWND dialog, int id) {
  VLTLOSGenerator* generator = VLTLOSGenerator::GetSingletonOrNull();
  if (generator == nullptr) return;
  static const char* const kStageWords[4] = {"quads", "occlusion", "los", "grid"};
  static const char* const kDisplayWords[4] = {"quads", "occlusion", "los", "grid"};
  for (int i = 0; i < 4; ++i) {
    // The control ids all differ, so a click matches at most one test in this loop or one case of
    // the switch below.
    if (id == LOSGeneratorDialog::kStageButtons[i]) generator->ExecuteCommand(kStageWords[i]);
    if (id == LOSGeneratorDialog::kDisplayBoxes[i]) generator->ToggleDisplay(kDisplayWords[i]);
  }
  switch (id) {
    case LOSGeneratorDialog::kClear: generator->ExecuteCommand("clear"); break;
    case LOSGeneratorDialog::kRollback: generator->ExecuteCommand("rollback"); break;
    // The quick buttons send the bare word; the two file buttons send the same word followed by
    // the chosen name.
    case LOSGeneratorDialog::kQuickSave: generator->ExecuteCommand("save"); break;
    case LOSGeneratorDialog::kQuickLoad: generator->ExecuteCommand("load"); break;
    case LOSGeneratorDialog::kSaveAs: RunWithChosenFile(dialog, *generator, false); break;
    case LOSGeneratorDialog::kLoadFrom: RunWithChosenFile(dialog, *generator, true); break;
    default: break;
  }
}

}  // namespace

HWND LOSGeneratorDialog::Open(HWND parent) {
  if (ModelessToolWindow::Raise(g_losGeneratorDialog)) return g_losGeneratorDialog;
  // WM_INITDIALOG arrives inside this call and stores the handle. With a null instance the
  // template comes from the program's own executable.
  return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kResourceID), parent, &LOSGeneratorDialogProc, 0);
}

HWND LOSGeneratorDialog::GetWindow() { return g_losGeneratorDialog; }

INT_PTR CALLBACK LOSGeneratorDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      g_losGeneratorDialog = dialog;
      // The generator has to exist before the refresh below, which does nothing without one.
      VLTLOSGenerator::Create();
      if (VLTLOSGenerator* generator = VLTLOSGenerator::GetSingletonOrNull()) generator->SetDialog(dialog);
      RefreshLOSGeneratorControls(dialog);
      ShowWindow(dialog, SW_SHOW);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IDOK || id == IDCANCEL) {
        // A modeless dialog is ended with DestroyWindow; EndDialog belongs to modal ones.
        if (HIWORD(wParam) == BN_CLICKED) DestroyWindow(dialog);
        return TRUE;
      }
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      RunLOSGeneratorCommand(dialog, id);
      // A command can change the stage or the shown geometry, so every click reads both again.
      RefreshLOSGeneratorControls(dialog);
      return TRUE;
    }
    case WM_DESTROY:
      if (VLTLOSGenerator::HasSingleton()) VLTLOSGenerator::Destroy();
      if (g_losGeneratorDialog == dialog) g_losGeneratorDialog = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}
