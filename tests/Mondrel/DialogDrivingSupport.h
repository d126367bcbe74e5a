#pragma once
// Drives a dialog's controls the way a user does, through the window
// layer's messages: reads an item's text, clicks, types (the edit's change
// notification follows), picks a combo entry, and drags a trackbar.

#include <string>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace DialogDriving {

inline std::string Text(HWND window, int id) {
  char text[128] = "";
  GetDlgItemTextA(window, id, text, sizeof(text));
  return text;
}

inline void Command(HWND window, int id, int code) {
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
}

inline void Type(HWND window, int id, const char* text) {
  SetDlgItemTextA(window, id, text);
  Command(window, id, EN_CHANGE);
}

inline void Choose(HWND window, int combo, int index) {
  SendDlgItemMessageA(window, combo, CB_SETCURSEL, WPARAM(index), 0);
  Command(window, combo, CBN_SELCHANGE);
}

inline int Position(HWND window, int trackbar) {
  return int(SendDlgItemMessageA(window, trackbar, TBM_GETPOS, 0, 0));
}

// The trackbar moves to position and tells its dialog, as while the thumb is dragged.
inline void Drag(HWND window, int trackbar, int position) {
  HWND control = GetDlgItem(window, trackbar);
  SendMessageA(control, TBM_SETPOS, TRUE, position);
  SendMessageA(window, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, position), reinterpret_cast<LPARAM>(control));
}

}  // namespace DialogDriving
