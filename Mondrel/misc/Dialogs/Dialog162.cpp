// Dialog resource 162: the Data dialog.

#include "Platform/Win32/Win32.h"

namespace {

// Describes the Data dialog as a template and registers it under integer id 162 while
// namespace-scope objects are initialised, so no call from elsewhere is needed. The lambda runs
// once, and the constant keeps only whether registration succeeded.
const bool kRegistered = [] {
  Win32DialogTemplate t;
  t.caption = "数据";
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
  t.cx = 420;
  t.cy = 260;
  // Both list views share this single-selection report style. The second one adds
  // LVS_NOCOLUMNHEADER, so a change here reaches both lists.
  const DWORD list = WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL;
  const DWORD label = WS_VISIBLE | SS_LEFT;
  // Positions are dialog units inside the 420 by 260 area. The right column ends at 412, for
  // example 215 + 197 for the edit field 1024 and 362 + 50 for the cancel button. The fixed labels
  // share id 0xFFFF, so code cannot tell them apart by id, while texts filled at run time need
  // their own ids.
  t.items = {
      // id,  class,    text,        style,     exStyle,          x,   y,   cx,  cy
      {0xFFFF, "Static", "数据文件", label, 0, 7, 5, 100, 9},
      {1056, "SysListView32", "", list, WS_EX_CLIENTEDGE, 7, 15, 200, 200},
      {1121, "Button", "设置为激活文件", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 7, 220, 95, 14},
      {1185, "Button", "详细资料...", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 112, 220, 95, 14},
      {0xFFFF, "Static", "创建于", label, 0, 215, 15, 45, 9},
      {1026, "Static", "", label, 0, 262, 15, 70, 9},
      {1028, "Static", "", label, 0, 335, 15, 70, 9},
      {0xFFFF, "Static", "修改于", label, 0, 215, 27, 45, 9},
      {1027, "Static", "", label, 0, 262, 27, 70, 9},
      {1029, "Static", "", label, 0, 335, 27, 70, 9},
      {0xFFFF, "Static", "作者", label, 0, 215, 41, 45, 9},
      {1025, "Edit", "", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 262, 39, 150, 12},
      {0xFFFF, "Static", "摘要", label, 0, 215, 56, 45, 9},
      {1024, "Edit", "", WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, WS_EX_CLIENTEDGE,
       215, 66, 197, 60},
      {0xFFFF, "Static", "主文件", label, 0, 215, 131, 45, 9},
      {1057, "SysListView32", "", list | LVS_NOCOLUMNHEADER, WS_EX_CLIENTEDGE, 215, 141, 197, 55},
      {2406, "Static", "文件版本", label, 0, 215, 200, 60, 9},
      {1681, "Static", "", label, 0, 280, 200, 40, 9},
      {2407, "Static", "当前版本", label, 0, 325, 200, 45, 9},
      {1682, "Static", "", label, 0, 372, 200, 40, 9},
      {IDOK, "Button", "确定", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 300, 238, 50, 14},
      {IDCANCEL, "Button", "取消", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 362, 238, 50, 14},
  };
  return Win32RegisterDialogTemplate(MAKEINTRESOURCEA(162), t) != FALSE;
}();

}  // namespace
