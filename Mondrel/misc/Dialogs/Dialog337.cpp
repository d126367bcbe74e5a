// Dialog resource 337: one destruction stage (health percent, damage,
// flags, explosion, debris and the replacement model).

#include "Platform/Win32/Win32.h"

namespace {

// Describes the editor for a single destruction stage and registers it under id 337 during static
// initialisation. Labels and inputs fill the left side, the four check boxes stand on the right,
// and the model path with its browse button lies above the closing buttons.
const bool kRegistered = [] {
  Win32DialogTemplate t;
  t.caption = "破坏阶段";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.cx = 300;
  t.cy = 200;
  // Combo heights cover the opened list, so 1022 at y 38 with 100 units overlaps the rows below
  // only while it is open. Ids are local to the dialog: 2451 is an edit field here but a list view
  // in dialog 321. The path field 2421 is read-only and has no tab stop, so the keyboard reaches
  // the button 2420 instead. Ids 1 and 2 equal IDOK and IDCANCEL, which Enter and Escape send.
  t.items = {
      // id,  class,      text,                  style,                                          exStyle,          x,   y,   cx,  cy
      {0xFFFF, "Static", "健康度％", WS_VISIBLE, 0, 7, 8, 60, 8},
      {2449, "Edit", "", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 80, 6, 50, 12},
      {0xFFFF, "Static", "Self DPS", WS_VISIBLE, 0, 7, 24, 60, 8},
      {2450, "Edit", "", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 80, 22, 50, 12},
      {0xFFFF, "Static", "Damage Stage", WS_VISIBLE, 0, 7, 40, 60, 8},
      {1022, "ComboBox", "", WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 80, 38, 50, 100},
      {1006, "Button", "Cap Damage", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 150, 6, 100, 10},
      {1007, "Button", "Disable", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 150, 20, 100, 10},
      {1008, "Button", "Destroy", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 150, 34, 100, 10},
      {1009, "Button", "Ignore External Dmg", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 150, 48, 100, 10},
      {0xFFFF, "Static", "爆炸", WS_VISIBLE, 0, 7, 66, 60, 8},
      {1020, "ComboBox", "", WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 80, 64, 140, 120},
      {0xFFFF, "Static", "碎片", WS_VISIBLE, 0, 7, 84, 60, 8},
      {1021, "ComboBox", "", WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 80, 82, 140, 120},
      {2451, "Edit", "", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 226, 82, 40, 12},
      {0xFFFF, "Static", "Replacement Model", WS_VISIBLE, 0, 7, 104, 80, 8},
      {2421, "Edit", "", WS_VISIBLE | ES_READONLY | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 7, 116, 256, 12},
      {2420, "Button", "...", WS_VISIBLE | WS_TABSTOP, 0, 268, 115, 20, 14},
      {1, "Button", "确定", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 186, 180, 50, 14},
      {2, "Button", "取消", WS_VISIBLE | WS_TABSTOP, 0, 243, 180, 50, 14},
  };
  return Win32RegisterDialogTemplate(MAKEINTRESOURCEA(337), t) != FALSE;
}();

}  // namespace
