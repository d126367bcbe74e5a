// Menu resource 270: the context menu of the form lists of dialogs (new, delete).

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
       }},
  };
  return Win32RegisterMenuTemplate(MAKEINTRESOURCEA(270), menu) != FALSE;
}();

}  // namespace
