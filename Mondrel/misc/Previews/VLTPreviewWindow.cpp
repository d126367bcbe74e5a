#include "Mondrel/misc/Previews/VLTPreviewWindow.h"

#include <cstdio>
#include <string>

#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Platform/Win32/Win32Dialog.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"

namespace {

void SetSubject(HWND window, const std::string& text) { SetDlgItemTextA(window, VLTPreviewWindow::kSubjectControl, text.c_str()); }

}  // namespace

namespace VLTPreviewWindow {

HWND Open(HWND owner, HINSTANCE instance) {
  HWND existing = QRNDialog::GetPreviewWindow();
  if (existing != nullptr && IsWindow(existing)) {
    ShowWindow(existing, SW_SHOW);
    return existing;
  }
  HWND window = CreateDialogParamA(instance, MAKEINTRESOURCEA(kDialogResource), owner, &VLTPreviewWindowProc, 0);
  if (window == nullptr) return nullptr;
  QRNDialog::SetPreviewWindow(window);
  ShowWindow(window, SW_SHOW);
  return window;
}

void ShowObject(HWND window, QRNForm* object) {
  if (window == nullptr) return;
  if (object == nullptr) {
    SetSubject(window, "Preview Object: none");
    return;
  }
  QXString model;
  object->GetModelPath(model);
  std::string text = std::string("Preview Object: ") + object->GetFormEditorID();
  if (model.c_str() != nullptr && model.c_str()[0] != '\0') text += std::string("\r\n") + model.c_str();
  SetSubject(window, text);
}

void LoadModel(HWND window, const char* path) {
  if (window == nullptr) return;
  const char* name = path != nullptr ? path : "";
  // The file as given on the command line (the shell's View association).
  const bool found = name[0] != '\0' && GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES;
  SetSubject(window, std::string(found ? "Model: " : "Model not found: ") + name);
  SetWindowTextA(window, (std::string("预览 - ") + name).c_str());
}

}  // namespace VLTPreviewWindow

INT_PTR CALLBACK VLTPreviewWindowProc(HWND window, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      VLTPreviewWindow::ShowObject(window, nullptr);
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(window);
      return TRUE;
    case WM_DESTROY: {
      if (QRNDialog::GetPreviewWindow() == window) QRNDialog::SetPreviewWindow(nullptr);
      // The model viewer is this window: closing it ends the program.
      HWND mainWindow = EditorStartupState::GetMainWindow();
      if (EditorStartupState::IsModelViewer() && mainWindow != nullptr && !MainWindow::IsClosing()) {
        PostMessageA(mainWindow, WM_CLOSE, 0, 0);
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}
