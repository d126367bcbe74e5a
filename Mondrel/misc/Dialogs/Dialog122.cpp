// Dialog resource 122: the Object Window, a modeless tool window with the
// tree of categories, a splitter, the list of forms and the filter edit.

#include "Platform/Win32/Win32.h"

namespace {

const bool kRegistered = [] {
  Win32DialogTemplate t;
  t.caption = "物件窗口";
  t.className = "FaceClass";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE;
  t.x = 5;
  t.y = 10;
  t.cx = 320;
  t.cy = 300;
  t.items = {
      // id,  class,    text,        style,     exStyle,          x,   y,   cx,  cy
      {0xFFFF, "Static", "过滤", WS_VISIBLE | SS_LEFT, 0, 2, 3, 22, 9},
      {2557, "Edit", "", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 26, 1, 70, 12},
      {2093, "SysTreeView32", "",
       WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
       WS_EX_CLIENTEDGE, 0, 15, 96, 285},
      {2157, "Static", "", WS_VISIBLE | SS_NOTIFY, 0, 96, 0, 3, 300},
      {1041, "SysListView32", "", WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_EDITLABELS,
       WS_EX_CLIENTEDGE, 99, 0,
       221, 300},
  };
  return Win32RegisterDialogTemplate(MAKEINTRESOURCEA(122), t) != FALSE;
}();

}  // namespace
