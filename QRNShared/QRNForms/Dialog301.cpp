// Dialog resource 301: the in-use report shown before a used form is deleted.

#include "Platform/Win32/Win32User.h"

namespace {

// The constant exists for its initializer: running the lambda during static initialization
// registers the template, with no call from elsewhere.
const bool kRegistered = [] {
  Win32DialogTemplate t;
  t.caption = "Form In Use";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
  t.cx = 320;
  t.cy = 230;
  // The rows are stacked by hand: the first list ends at 34 + 84 = 118, the second runs from 122
  // to 202, and the buttons from 209 to 223, inside the height of 230.
  t.items = {
      {1166, "Static", "", WS_VISIBLE, 0, 7, 7, 306, 24},
      {2215, "SysListView32", "", WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 7, 34,
       306, 84},
      {1638, "SysListView32", "", WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 7, 122,
       306, 80},
      {IDOK, "Button", "OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 209, 209, 50, 14},
      {IDCANCEL, "Button", "Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 263, 209, 50, 14},
  };
  return Win32RegisterDialogTemplate(MAKEINTRESOURCEA(301), t) != FALSE;
}();

}  // namespace
