// Dialog resource 5517: the list-view report window, one list view whose
// caption the caller replaces by its title.

#include "Platform/Win32/Win32.h"

namespace {

const bool kRegistered = [] {
  Win32DialogTemplate t;
  t.caption = "任务别称使用报告";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
  t.x = 20;
  t.y = 20;
  t.cx = 320;
  t.cy = 200;
  t.items = {
      // id,  class,    text,        style,     exStyle,          x,   y,   cx,  cy
      {1018, "SysListView32", "", WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, WS_EX_CLIENTEDGE, 4, 4,
       312, 192},
  };
  return Win32RegisterDialogTemplate(MAKEINTRESOURCEA(5517), t) != FALSE;
}();

}  // namespace
