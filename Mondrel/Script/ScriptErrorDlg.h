#pragma once
// MRScript::ShowErrorDlg: the script error window, a box listing the
// compiler's lines over the dialog that compiled. UI thread.

#include <string>

#include "Platform/Win32/Win32.h"

namespace MRScript {

constexpr const char* kScriptErrorTitle = "Script Errors";
// Shows errors (the compiler's output, one message per line); nothing for an empty text.
void ShowErrorDlg(HWND window, const std::string& errors);

}  // namespace MRScript
