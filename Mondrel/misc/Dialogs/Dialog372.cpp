// Dialog resource 372: the quest voice count window.

#include "Platform/Win32/Win32.h"

namespace {

const bool kRegistered = [] {
  Win32DialogTemplate t;
  t.caption = "任务语音资产";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME;
  t.cx = 300;
  t.cy = 240;
  t.items = {
      // id,  class,           text,   style,                                                         exStyle,          x,   y,   cx,  cy
      {1018, "SysListView32", "", WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
       WS_EX_CLIENTEDGE, 7, 7, 286, 204},
      {1016, "Button", "刷新", WS_VISIBLE | WS_TABSTOP, 0, 243, 219, 50, 14},
  };
  return Win32RegisterDialogTemplate(MAKEINTRESOURCEA(372), t) != FALSE;
}();

}  // namespace
