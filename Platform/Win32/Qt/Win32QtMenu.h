#pragma once
// Qt menus built from the model's menus. Not a public header.

#include "Platform/Win32/Win32User.h"

class QMenu;
class QMenuBar;

namespace Win32QtMenu {

// Fills a Qt menu with the items of a model menu. Each action carries its
// command id (QAction::data); submenus are filled when they are about to show,
// after WM_INITMENUPOPUP went to the owner, so enable and check states are
// current. With postCommands, a chosen item posts WM_COMMAND to the owner.
void Fill(QMenu* target, HMENU source, HWND owner, bool postCommands);
// Rebuilds a window's menu bar from GetMenu(owner).
void FillBar(QMenuBar* target, HMENU source, HWND owner);

}  // namespace Win32QtMenu
