// Dialog resource 100: the About window.

#include "Platform/Win32/Win32.h"

namespace {

// The lambda runs during static initialisation, so the template is registered without any call
// from elsewhere; the constant exists to hold the result.
const bool kRegistered = [] {
  Win32DialogTemplate t;
  t.caption = "About Tarnwick";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
  t.cx = 260;
  t.cy = 190;
  // The text "#320" on the SS_BITMAP static names bitmap resource 320 by number. Positions are
  // dialog units: the OK button ends at 170 + 14 = 184 of 190.
  t.items = {
      // id,  class,    text,        style,                                                        exStyle,          x,   y,   cx,  cy
      {0xFFFF, "Static", "#320", WS_VISIBLE | SS_BITMAP, 0, 7, 7, 60, 40},
      {0xFFFF, "Static", "Tarnwick", WS_VISIBLE | SS_LEFT, 0, 75, 9, 178, 10},
      {1580, "Static", "", WS_VISIBLE | SS_LEFT, 0, 75, 23, 178, 10},
      {1000, "Edit", "", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
       WS_EX_CLIENTEDGE, 7, 52, 246, 112},
      {IDOK, "Button", "OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 203, 170, 50, 14},
  };
  return Win32RegisterDialogTemplate(MAKEINTRESOURCEA(100), t) != FALSE;
}();

}  // namespace
