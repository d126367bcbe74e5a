// Dialog resource 235: the start-up splash, a borderless pop-up holding the
// program's bitmap.

#include "Platform/Win32/Win32.h"

namespace {

const bool kRegistered = [] {
  Win32DialogTemplate t;
  t.caption = "";
  t.style = WS_POPUP | DS_CENTER;
  t.cx = 400;
  t.cy = 218;
  t.items = {
      {1962, "Static", "#320", WS_VISIBLE | SS_BITMAP, 0, 0, 0, 400, 218},
  };
  return Win32RegisterDialogTemplate(MAKEINTRESOURCEA(235), t) != FALSE;
}();

}  // namespace
