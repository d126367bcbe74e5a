// Menu resource 3124: the context menu of an Object Window's list. The
// window appends the items of the clicked form's type to its first submenu.

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Menu.h"

namespace {

const bool kRegistered = [] {
  using Item = Win32MenuItemTemplate;
  std::vector<Item> menu = {
      {"",
       0,
       MF_POPUP,
       {
           {"新建", 249, MF_STRING, {}},
           {"编辑", 250, MF_STRING, {}},
           {"创建副本", 248, MF_STRING, {}},
           {"删除", 251, MF_STRING, {}},
       }},
  };
  return Win32RegisterMenuTemplate(MAKEINTRESOURCEA(3124), menu) != FALSE;
}();

}  // namespace
