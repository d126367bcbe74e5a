#pragma once
// Window procedures the script windows put on their edit controls: each keeps
// the control's previous procedure in a DialogExtraDialogData (type 16) of
// the control's own dialog extra-data list, and on WM_DESTROY puts it back and
// destroys the list. KeepSelectionEditProc stops a focused text from being
// selected whole; ScriptNameEditProc lets only script-name characters in;
// DocStringEditProc keeps braces out of a documentation text. Refused
// characters beep (MessageBeep(MB_OK)). UI thread.

#include <string>

#include "Platform/Win32/Win32.h"

namespace MRScript {

// The longest script name the name fields take.
constexpr size_t kMaxScriptNameLength = 38;

// Puts procedure on control; false (nothing changed) for a null control or
// one that already carries an extra-data list.
bool SubclassScriptEdit(HWND control, WNDPROC procedure);

LRESULT CALLBACK KeepSelectionEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ScriptNameEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK DocStringEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A script name as the script compiler takes one: ASCII letters, digits,
// "_" and UTF-8 letters (every well-formed character past ASCII), no leading
// digit, 1 to 38 bytes. OK buttons check the whole text, since a paste
// passes no key filter.
bool IsAcceptableScriptName(const std::string& name);
// Empty for an acceptable name; else the message that tells the user why
// not, naming the field as what ("script name", "parent type").
std::string DescribeScriptNameProblem(const std::string& name, const char* what);
// A documentation text holds no brace (it goes between braces in the header).
bool IsAcceptableDocumentation(const std::string& text);

// The whole window text.
std::string GetWindowTextFixed(HWND window);

}  // namespace MRScript
