// Dialog resource 3266: the model data dialog of a model with texture swaps
// (the model path with its browse button, the preview and the named
// geometries with their texture sets).

#include "Platform/Win32/Win32.h"

namespace {

const bool kRegistered = [] {
  Win32DialogTemplate t;
  t.caption = "模型数据";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.cx = 420;
  t.cy = 300;
  t.items = {
      // id,  class,           text,   style,                                                exStyle,          x,   y,   cx,  cy
      {2421, "Edit", "", WS_VISIBLE | ES_READONLY | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 7, 7, 340, 12},
      {2420, "Button", "...", WS_VISIBLE | WS_TABSTOP, 0, 352, 6, 20, 14},
      {2175, "Static", "", WS_VISIBLE | SS_OWNERDRAW, WS_EX_CLIENTEDGE, 7, 24, 200, 250},
      {2419, "SysListView32", "", WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, WS_EX_CLIENTEDGE, 213,
       24, 200, 250},
      {1, "Button", "确定", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 363, 280, 50, 14},
  };
  return Win32RegisterDialogTemplate(MAKEINTRESOURCEA(3266), t) != FALSE;
}();

}  // namespace
