#pragma once
// The right-click menus of the form components' lists: a menu resource of
// the dialog framework attached to the form's dialog once (a
// DialogExtraPopupMenu in the dialog's extra-data list), which remembers the
// control it was last opened for, so that the menu's commands reach the
// component of that control. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32User.h"

class DialogExtraPopupMenu;

// The commands of the lists' New / Edit / Delete menus (menu resource items).
constexpr int kListMenuNewCommand = 249;
constexpr int kListMenuEditCommand = 250;
constexpr int kListMenuDeleteCommand = 251;

// Loads menu resource menuID and attaches its first submenu to dialog,
// creating the dialog's extra-data list when it has none (whoever made the
// window then frees it with QRNDialog::DestroyExtraList, as the form
// dialogs do); the element already attached when there is one. Null when
// the menu does not load.
DialogExtraPopupMenu* AttachComponentPopupMenu(HWND dialog, uint32_t menuID);
// With the menu attached: records controlID as its current control and
// shows it at the cursor (right-button tracking, owned by dialog). False
// when the menu is not attached.
bool ShowComponentPopupMenu(HWND dialog, uint32_t menuID, int controlID);
// The control the menu was last opened for; 0 when none (or not attached).
int GetComponentPopupMenuControl(HWND dialog, uint32_t menuID);
// Forgets the current control (after one of its commands ran). Tests and
// keyboard paths may also set it.
void SetComponentPopupMenuControl(HWND dialog, uint32_t menuID, int controlID);
