// Menu resource 3132: the context menu of a leveled list's entries.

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
           {"删除", 251, MF_STRING, {}},
           {"复制堆栈", 40915, MF_STRING, {}},
           {"粘贴堆栈", 40917, MF_STRING, {}},
       }},
  };
  return Win32RegisterMenuTemplate(MAKEINTRESOURCEA(3132), menu) != FALSE;
}();

}  // namespace
