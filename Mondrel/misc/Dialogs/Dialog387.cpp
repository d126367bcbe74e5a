// Dialog resource 387: the lock list.

#include "Platform/Win32/Win32.h"

namespace {

const bool kRegistered = [] {
  Win32DialogTemplate t;
  t.caption = "锁列表";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
  t.cx = 460;
  t.cy = 260;
  t.items = {
      // id,  class,           text,   style,                                                         exStyle,          x,   y,   cx,  cy
      {1018, "SysListView32", "", WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
       WS_EX_CLIENTEDGE, 7, 7, 446, 226},
      {1593, "Button", "导出", WS_VISIBLE | WS_TABSTOP, 0, 403, 239, 50, 14},
  };
  return Win32RegisterDialogTemplate(MAKEINTRESOURCEA(387), t) != FALSE;
}();

}  // namespace
