// Menu resource 3131: the context menu of a form's keyword list.

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Menu.h"

namespace {

// Registers the keyword list's context menu under id 3131 during static initialisation. The
// commands sit inside one untitled popup, because a context menu is shown from a submenu and not
// from a menu bar.
const bool kRegistered = [] {
  using Item = Win32MenuItemTemplate;
  std::vector<Item> menu = {
      {"",
       0,
       MF_POPUP,
       {
           {"新建", 249, MF_STRING, {}},
           {"添加", 40660, MF_STRING, {}},
           {"删除", 251, MF_STRING, {}},
           {"", 0, MF_SEPARATOR, {}},
           {"复制堆栈", 40915, MF_STRING, {}},
           {"粘贴堆栈", 40917, MF_STRING, {}},
       }},
  };
  return Win32RegisterMenuTemplate(MAKEINTRESOURCEA(3131), menu) != FALSE;
}();

}  // namespace
