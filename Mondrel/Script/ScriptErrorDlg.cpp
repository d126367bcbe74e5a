/*
 * Shows compiler output in a modal error box, and nothing at all when there is none.
 */
#include "Mondrel/Script/ScriptErrorDlg.h"

namespace MRScript {

void ShowErrorDlg(HWND window, const std::string& errors) {
  if (errors.empty()) return;
  MessageBoxA(window, errors.c_str(), kScriptErrorTitle, MB_OK | MB_ICONERROR);
}

}  // namespace MRScript
