// Dialog resource 321: the destructible object data dialog (health, the
// kill-cam flag and the list of destruction stages).

#include "Platform/Win32/Win32.h"

namespace {

const bool kRegistered = [] {
  Win32DialogTemplate t;
  t.caption = "可破坏物件数据";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.cx = 460;
  t.cy = 220;
  t.items = {
      // id,  class,           text,            style,                                         exStyle,          x,   y,   cx,  cy
      {2162, "Button", "可破坏", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 7, 7, 80, 10},
      {0xFFFF, "Static", "健康度", WS_VISIBLE, 0, 95, 8, 30, 8},
      {1024, "Edit", "", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 128, 6, 50, 12},
      {2163, "Button", "斩杀特效可定位", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 190, 7, 100, 10},
      {2451, "SysListView32", "", WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS,
       WS_EX_CLIENTEDGE, 7, 24, 446, 170},
      {1, "Button", "确定", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 346, 200, 50, 14},
      {2, "Button", "取消", WS_VISIBLE | WS_TABSTOP, 0, 403, 200, 50, 14},
  };
  return Win32RegisterDialogTemplate(MAKEINTRESOURCEA(321), t) != FALSE;
}();

}  // namespace
