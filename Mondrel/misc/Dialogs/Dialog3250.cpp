// Dialog resource 3250: the leveled spell list (QRNLevSpell) edit dialog.

#include "Platform/Win32/Win32.h"

namespace {

// Builds the leveled spell list dialog from a few shared control styles and registers it under id
// 3250 during static initialisation. The style constants come first because the template's lambda
// combines them with flags for single controls.
constexpr DWORD kCombo = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
// Number fields add ES_NUMBER to this style, while the ID field 5500 uses it unchanged because it
// takes text. ES_NUMBER only filters typed characters, so pasted text still has to be checked when
// it is read.
constexpr DWORD kEdit = WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kCheck = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kLabel = WS_VISIBLE;

const bool kRegistered = [] {
  Win32DialogTemplate t;
  t.caption = "可升级咒术";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.cx = 420;
  t.cy = 290;
  // The height of a combo box includes its opened list: 1021 has 160 units at y 198, which reaches
  // past the dialog's 290, but the closed box takes a single row. Control ids count only within
  // their own dialog, so 1006 to 1008 can name other check boxes in dialog 337.
  t.items = {
      // id,  class,            text,           style,                                   exStyle,          x,   y,   cx,  cy
      {0xFFFF, "Static", "ID", kLabel, 0, 7, 9, 20, 8},
      {5500, "Edit", "", kEdit, WS_EX_CLIENTEDGE, 30, 7, 150, 12},
      {2036, "SysListView32", "",
       WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_EDITLABELS, WS_EX_CLIENTEDGE, 7, 24, 270,
       170},
      {0xFFFF, "Static", "对象", kLabel, 0, 7, 200, 30, 8},
      {1021, "ComboBox", "", kCombo, 0, 40, 198, 140, 160},
      {0xFFFF, "Static", "等级", kLabel, 0, 186, 200, 20, 8},
      {1063, "Edit", "", kEdit | ES_NUMBER, WS_EX_CLIENTEDGE, 208, 198, 30, 12},
      {0xFFFF, "Static", "数量", kLabel, 0, 242, 200, 20, 8},
      {5052, "Edit", "", kEdit | ES_NUMBER, WS_EX_CLIENTEDGE, 262, 198, 30, 12},
      {0xFFFF, "Static", "无的几率", kLabel, 0, 290, 26, 40, 8},
      {1030, "Edit", "", kEdit | ES_NUMBER, WS_EX_CLIENTEDGE, 334, 24, 30, 12},
      {1007, "Button", "从所有等级计算", kCheck, 0, 290, 60, 124, 10},
      {1006, "Button", "为每件物品计算", kCheck, 0, 290, 74, 124, 10},
      {1008, "Button", "全部使用", kCheck, 0, 290, 88, 124, 10},
      {0xFFFF, "Static", "等级", kLabel, 0, 290, 130, 40, 8},
      {1405, "Edit", "", kEdit | ES_NUMBER, WS_EX_CLIENTEDGE, 334, 128, 40, 12},
      {0xFFFF, "Static", "数量", kLabel, 0, 290, 146, 40, 8},
      {1065, "Edit", "", kEdit | ES_NUMBER, WS_EX_CLIENTEDGE, 334, 144, 40, 12},
      {2331, "Button", "计算结果预览", WS_VISIBLE | WS_TABSTOP, 0, 290, 162, 124, 14},
      {IDOK, "Button", "确定", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 300, 270, 50, 14},
      {IDCANCEL, "Button", "取消", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 362, 270, 50, 14},
  };
  return Win32RegisterDialogTemplate(MAKEINTRESOURCEA(3250), t) != FALSE;
}();

}  // namespace
