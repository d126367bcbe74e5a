// Dialog resource 154: the AI dialog of an actor (attributes, aggro radii,
// training and the package list).

#include "Platform/Win32/Win32.h"

namespace {

// Initialising this constant runs the lambda and registers the template during static
// initialisation, so no other code has to call it.
const bool kRegistered = [] {
  Win32DialogTemplate t;
  t.caption = "AI - 物件名";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.cx = 420;
  t.cy = 260;
  // The combo boxes are pick lists without free typing. Their height of 100 in the table is that
  // of the opened list; the closed field takes its height from the font.
  const DWORD combo = WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL;
  const DWORD edit = WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
  const DWORD check = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
  // No button type is given, which makes a plain push button, as BS_PUSHBUTTON is 0.
  const DWORD button = WS_VISIBLE | WS_TABSTOP;
  // The left column steps by 16 units, with a label 2 below the top of its field: the fifth row
  // has its label at y 73 and its combo at 71. The list and the cancel button both end at x 413
  // (200 + 213 and 363 + 50), leaving a margin of 7 in the width of 420. IDs 1 and 2 are IDOK and
  // IDCANCEL, which the dialog manager also sends for Enter and Esc, so they must keep these
  // values.
  t.items = {
      // id,  class,           text,        style,  exStyle, x,   y,   cx,  cy
      {0xFFFF, "Static", "攻击性", WS_VISIBLE, 0, 7, 9, 50, 8},
      {1567, "ComboBox", "", combo, 0, 60, 7, 90, 100},
      {0xFFFF, "Static", "信心", WS_VISIBLE, 0, 7, 25, 50, 8},
      {1568, "ComboBox", "", combo, 0, 60, 23, 90, 100},
      {0xFFFF, "Static", "援助", WS_VISIBLE, 0, 7, 41, 50, 8},
      {1569, "ComboBox", "", combo, 0, 60, 39, 90, 100},
      {0xFFFF, "Static", "道德", WS_VISIBLE, 0, 7, 57, 50, 8},
      {1570, "ComboBox", "", combo, 0, 60, 55, 90, 100},
      {0xFFFF, "Static", "情绪", WS_VISIBLE, 0, 7, 73, 50, 8},
      {1566, "ComboBox", "", combo, 0, 60, 71, 90, 100},
      {0xFFFF, "Static", "能量", WS_VISIBLE, 0, 7, 89, 50, 8},
      {1564, "Edit", "", edit, WS_EX_CLIENTEDGE, 60, 87, 40, 12},
      {1563, "Edit", "", edit, WS_EX_CLIENTEDGE, 105, 87, 20, 12},
      {1565, "Edit", "", edit, WS_EX_CLIENTEDGE, 130, 87, 20, 12},
      {5077, "Button", "仇恨半径", check, 0, 7, 107, 80, 10},
      {0xFFFF, "Static", "警告", WS_VISIBLE, 0, 7, 123, 50, 8},
      {5078, "Edit", "", edit, WS_EX_CLIENTEDGE, 60, 121, 40, 12},
      {0xFFFF, "Static", "警告/攻击", WS_VISIBLE, 0, 7, 139, 50, 8},
      {5076, "Edit", "", edit, WS_EX_CLIENTEDGE, 60, 137, 40, 12},
      {0xFFFF, "Static", "攻击角度", WS_VISIBLE, 0, 7, 155, 50, 8},
      {5079, "Edit", "", edit, WS_EX_CLIENTEDGE, 60, 153, 40, 12},
      {1542, "Button", "训练", check, 0, 7, 173, 50, 10},
      {1040, "ComboBox", "", combo, 0, 60, 171, 90, 100},
      {1061, "Edit", "", edit, WS_EX_CLIENTEDGE, 155, 171, 30, 12},
      {1977, "SysListView32", "", WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, WS_EX_CLIENTEDGE, 200, 7,
       213, 200},
      {4008, "Button", "<<", button, 0, 200, 212, 30, 14},
      {4009, "Button", ">>", button, 0, 235, 212, 30, 14},
      {1, "Button", "保存", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 310, 239, 50, 14},
      {2, "Button", "取消", button, 0, 363, 239, 50, 14},
  };
  // The number here is the resource ID by which the dialog is created, so it must match the one
  // its opener passes.
  return Win32RegisterDialogTemplate(MAKEINTRESOURCEA(154), t) != FALSE;
}();

}  // namespace
