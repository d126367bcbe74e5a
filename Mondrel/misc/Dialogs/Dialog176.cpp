// Dialog resource 176: the render window, a resizable modeless tool window
// whose client area the renderer draws into.

#include "Platform/Win32/Win32.h"

namespace {

const bool kRegistered = [] {
  Win32DialogTemplate t;
  t.caption = "渲染窗口";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE | WS_CLIPCHILDREN;
  t.x = 240;
  t.y = 10;
  t.cx = 500;
  t.cy = 400;
  return Win32RegisterDialogTemplate(MAKEINTRESOURCEA(176), t) != FALSE;
}();

}  // namespace
