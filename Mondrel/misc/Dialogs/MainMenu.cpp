// Menu resource "MAINMENU": the main window's menu bar. Commands are routed
// by the main window procedure; ids without a handler reach the active MDI
// child.

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Menu.h"

namespace {

// Builds the menu bar as a tree of items and registers it under the name "MAINMENU" during static
// initialisation. Each top-level entry is a popup with id 0 whose commands sit in its child list.
const bool kRegistered = [] {
  using Item = Win32MenuItemTemplate;
  // Copied into the child lists wherever a dividing line is wanted.
  const Item separator{"", 0, MF_SEPARATOR, {}};
  // Text after a tab character is only displayed as the shortcut; the key itself has to be handled
  // elsewhere. MF_CHECKED gives just the initial mark, which must be updated when the state
  // changes.
  std::vector<Item> menu = {
      {"文件(&F)",
       0,
       MF_POPUP,
       {
           {"数据…(&D)", 40017, MF_STRING, {}},
           {"保存(&S)", 40127, MF_STRING, {}},
           separator,
           {"版本控制(&V)", 239, MF_STRING, {}},
           separator,
           {"退出(&x)", 40003, MF_STRING, {}},
       }},
      {"视图(&V)",
       0,
       MF_POPUP,
       {
           {"工具条(&T)", 40102, MF_STRING | MF_CHECKED, {}},
           {"物件窗体(&O)", 40199, MF_STRING, {}},
           {"单元查看窗口(&V)", 40200, MF_STRING, {}},
           {"渲染窗口", 40423, MF_STRING | MF_CHECKED, {}},
           {"显示/隐藏窗口", 40607, MF_STRING, {}},
           separator,
           {"标记(&K)\tM", 40030, MF_STRING, {}},
           {"光照半径(&L)\tL", 40031, MF_STRING | MF_CHECKED, {}},
           {"光线标记\tCtrl-I", 40632, MF_STRING, {}},
           {"声音标记\tS", 40677, MF_STRING, {}},
           {"天空(&y)\t6", 40223, MF_STRING, {}},
           {"深度偏移", 40763, MF_STRING, {}},
       }},
      {"世界(&W)",
       0,
       MF_POPUP,
       {
           {"调整外部 单元…", 40448, MF_STRING, {}},
       }},
      {"帮助(&H)",
       0,
       MF_POPUP,
       {
           {"关于(&A)", 40016, MF_STRING, {}},
       }},
  };
  return Win32RegisterMenuTemplate("MAINMENU", menu) != FALSE;
}();

}  // namespace
