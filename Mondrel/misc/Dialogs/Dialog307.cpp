// Dialog resource 307: the open-windows window.

#include "Platform/Win32/Win32User.h"

namespace {

// Registers the open-windows dialog under id 307 during static initialisation, with one
// single-selection list above a row of command buttons.
const bool kRegistered = [] {
  Win32DialogTemplate t;
  t.caption = "打开的窗口";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
  t.cx = 320;
  t.cy = 180;
  // The button row keeps gaps of 4 units: 7 + 50 + 4 gives 61, and 61 + 50 + 4 gives 115. IDCANCEL
  // is also the command the dialog manager sends for Escape, so it belongs to Close and not to
  // Close All.
  t.items = {
      {1018, "SysListView32", "", WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL,
       0, 7, 7, 306, 142},
      {1016, "Button", "Refresh", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 7, 157, 50, 14},
      {1017, "Button", "Go To", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 61, 157, 50, 14},
      {2260, "Button", "Close Window", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 115, 157, 56, 14},
      {3, "Button", "Close All", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 175, 157, 50, 14},
      {IDCANCEL, "Button", "Close", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 263, 157, 50, 14},
  };
  return Win32RegisterDialogTemplate(MAKEINTRESOURCEA(307), t) != FALSE;
}();

}  // namespace
