#pragma once
// The controls of the attached-scripts pane, a child window of its own inside
// a form dialog: found inside the dialog's child windows, pressed as a click
// on them would (the command reaches the pane's window).

#include "Platform/Win32/Win32.h"

inline HWND ScriptPaneItem(HWND dialog, int id) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (HWND inner = GetDlgItem(child, id)) return inner;
    if (HWND deeper = ScriptPaneItem(child, id)) return deeper;
  }
  return nullptr;
}

inline void PressScriptPaneButton(HWND dialog, int id) {
  HWND button = ScriptPaneItem(dialog, id);
  if (button != nullptr) SendMessageA(GetParent(button), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(button));
}
