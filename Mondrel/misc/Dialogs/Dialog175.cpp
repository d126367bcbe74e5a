// Dialog resource 175: the Cell View, a resizable modeless tool window with
// the worldspace chooser and grid entry, the cell list on the left and the
// object list of the current cell on the right.

#include "Platform/Win32/Win32.h"

namespace {

const bool kRegistered = [] {
  Win32DialogTemplate t;
  t.caption = "单元视野";
  t.className = "ViewerClass";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_VISIBLE;
  t.x = 330;
  t.y = 200;
  t.cx = 420;
  t.cy = 220;
  const DWORD list = WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_EDITLABELS;
  t.items = {
      // id,  class,    text,        style,     exStyle,          x,   y,   cx,  cy
      {1164, "Static", "世界空间", WS_VISIBLE | SS_LEFT, 0, 2, 4, 34, 9},
      {2083, "ComboBox", "", WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 38, 2, 100, 120},
      {0xFFFF, "Static", "X", WS_VISIBLE | SS_LEFT, 0, 142, 4, 8, 9},
      {5283, "Edit", "", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 150, 2, 24, 12},
      {0xFFFF, "Static", "Y", WS_VISIBLE | SS_LEFT, 0, 178, 4, 8, 9},
      {5099, "Edit", "", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 186, 2, 24, 12},
      {3681, "Button", "Go", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 212, 2, 20, 12},
      {5662, "Button", "在顶层加载", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 2, 16, 80, 10},
      {1155, "SysListView32", "", list, WS_EX_CLIENTEDGE, 2, 28, 206, 190},
      {1163, "Static", "没有单元被选中", WS_VISIBLE | SS_LEFT, 0, 212, 16, 120, 9},
      {2557, "Edit", "", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 336, 14, 80, 12},
      {1156, "SysListView32", "", list, WS_EX_CLIENTEDGE, 212, 28, 206, 190},
  };
  return Win32RegisterDialogTemplate(MAKEINTRESOURCEA(175), t) != FALSE;
}();

}  // namespace
