// Dialog resource 3284: the "Bound Data" page of the reference dialog, the
// half-extents of a multibound or room marker (edit fields 2481 to 2483).

#include "Platform/Win32/Win32.h"

namespace {

const bool kRegistered = [] {
  Win32DialogTemplate t;
  t.style = WS_CHILD | DS_CONTROL;
  t.cx = 200;
  t.cy = 90;
  t.items = {
      // id,  class,    text,           style,                                        exStyle, x,  y,  cx,  cy
      {0xFFFF, "Button", "Half Extents", WS_VISIBLE | BS_GROUPBOX, 0, 7, 7, 186, 72},
      {0xFFFF, "Static", "X", WS_VISIBLE | SS_RIGHT, 0, 17, 24, 20, 10},
      {2481, "Edit", "", WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 42, 22, 70, 13},
      {0xFFFF, "Static", "Y", WS_VISIBLE | SS_RIGHT, 0, 17, 40, 20, 10},
      {2482, "Edit", "", WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 42, 38, 70, 13},
      {0xFFFF, "Static", "Z", WS_VISIBLE | SS_RIGHT, 0, 17, 56, 20, 10},
      {2483, "Edit", "", WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 42, 54, 70, 13},
  };
  return Win32RegisterDialogTemplate(MAKEINTRESOURCEA(3284), t) != FALSE;
}();

}  // namespace
