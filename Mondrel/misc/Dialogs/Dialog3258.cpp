// Dialog resource 3258: the modeless preview of what a container or a leveled
// list gives, one list of the calculated items and their total value.

#include "Platform/Win32/Win32.h"

namespace {

const bool kRegistered = [] {
  Win32DialogTemplate t;
  t.caption = "预览";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE;
  t.x = 30;
  t.y = 30;
  t.cx = 320;
  t.cy = 220;
  t.items = {
      // id,  class,            text,    style,                                                exStyle,          x,   y,   cx,  cy
      {2035, "SysListView32", "", WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, WS_EX_CLIENTEDGE, 7, 7,
       306, 180},
      {0xFFFF, "Static", "总值：", WS_VISIBLE, 0, 7, 196, 30, 8},
      {5285, "Edit", "", WS_VISIBLE | ES_READONLY | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 40, 194, 60, 12},
      {IDCANCEL, "Button", "关闭", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 263, 196, 50, 14},
  };
  return Win32RegisterDialogTemplate(MAKEINTRESOURCEA(3258), t) != FALSE;
}();

}  // namespace
