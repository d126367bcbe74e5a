#pragma once
// Steps for ModalDialogScript that answer the script error window with OK
// and keep the compiler output it showed.

#include <string>
#include <vector>

#include "ModalDialogScript.h"
#include "Mondrel/Script/Compile/ScriptErrorDlg.h"
#include "Platform/Win32/Win32.h"

inline ModalDialogScript::Step ReadErrorWindow(std::vector<std::string>* texts) {
  return [texts](HWND window) {
    std::string text(4096, '\0');
    text.resize(size_t(GetDlgItemTextA(window, MRScript::ErrorDlg::kText, text.data(), int(text.size()))));
    texts->push_back(text);
    SendMessageA(window, WM_COMMAND, IDOK, 0);
  };
}
