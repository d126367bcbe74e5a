// Dialog resource 122: the Object Window, a modeless tool window with the
// list of forms.

#include "Platform/Win32/Win32.h"

namespace {

const bool kRegistered = [] {
  Win32DialogTemplate t;
  t.caption = "物件窗体";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
  t.x = 5;
  t.y = 10;
  t.cx = 230;
  t.cy = 300;
  t.items = {
      {1041, "SysListView32", "", WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, WS_EX_CLIENTEDGE, 0, 0,
       230, 300},
  };
  return Win32RegisterDialogTemplate(MAKEINTRESOURCEA(122), t) != FALSE;
}();

}  // namespace
