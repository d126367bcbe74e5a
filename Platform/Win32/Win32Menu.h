#pragma once
// Menus and accelerator tables of our Win32 window layer. Menu resources are
// our own data: compiled from resource scripts (Win32DialogTemplate.md) or
// registered directly (Win32RegisterMenuTemplate), and LoadMenuA builds them. TrackPopupMenu asks the popup hook (a test, or the
// presenter showing a real popup) which command was chosen; headless without
// a hook the popup is dismissed at once.

#include "Platform/Win32/Win32Window.h"

#include <string>
#include <vector>

#define MF_INSERT 0x00000000L
#define MF_CHANGE 0x00000080L
#define MF_APPEND 0x00000100L
#define MF_DELETE 0x00000200L
#define MF_REMOVE 0x00001000L
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_USECHECKBITMAPS 0x00000200L
#define MF_STRING 0x00000000L
#define MF_BITMAP 0x00000004L
#define MF_OWNERDRAW 0x00000100L
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_UNHILITE 0x00000000L
#define MF_HILITE 0x00000080L
#define MF_DEFAULT 0x00001000L
#define MF_RIGHTJUSTIFY 0x00004000L
#define MFT_STRING MF_STRING
#define MFT_BITMAP MF_BITMAP
#define MFT_MENUBARBREAK MF_MENUBARBREAK
#define MFT_MENUBREAK MF_MENUBREAK
#define MFT_OWNERDRAW MF_OWNERDRAW
#define MFT_RADIOCHECK 0x00000200L
#define MFT_SEPARATOR MF_SEPARATOR
#define MFT_RIGHTJUSTIFY MF_RIGHTJUSTIFY
#define MFS_GRAYED 0x00000003L
#define MFS_DISABLED MFS_GRAYED
#define MFS_CHECKED MF_CHECKED
#define MFS_HILITE MF_HILITE
#define MFS_ENABLED MF_ENABLED
#define MFS_UNCHECKED MF_UNCHECKED
#define MFS_UNHILITE MF_UNHILITE
#define MFS_DEFAULT MF_DEFAULT
#define MIIM_STATE 0x00000001
#define MIIM_ID 0x00000002
#define MIIM_SUBMENU 0x00000004
#define MIIM_CHECKMARKS 0x00000008
#define MIIM_TYPE 0x00000010
#define MIIM_DATA 0x00000020
#define MIIM_STRING 0x00000040
#define MIIM_BITMAP 0x00000080
#define MIIM_FTYPE 0x00000100
// hbmpItem of an item whose bitmap the owner measures and draws (WM_MEASUREITEM, WM_DRAWITEM).
#define HBMMENU_CALLBACK ((HBITMAP)(LONG_PTR)-1)

#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_CENTERALIGN 0x0004L
#define TPM_RIGHTALIGN 0x0008L
#define TPM_TOPALIGN 0x0000L
#define TPM_VCENTERALIGN 0x0010L
#define TPM_BOTTOMALIGN 0x0020L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L
#define TPM_RECURSE 0x0001L

struct MENUITEMINFOA {
  UINT cbSize;
  UINT fMask;
  UINT fType;
  UINT fState;
  UINT wID;
  HMENU hSubMenu;
  HBITMAP hbmpChecked;
  HBITMAP hbmpUnchecked;
  ULONG_PTR dwItemData;
  LPSTR dwTypeData;
  UINT cch;
  HBITMAP hbmpItem;
};
typedef MENUITEMINFOA MENUITEMINFO;
typedef MENUITEMINFOA* LPMENUITEMINFOA;
typedef const MENUITEMINFOA* LPCMENUITEMINFOA;

struct TPMPARAMS {
  UINT cbSize;
  RECT rcExclude;
};

// Accelerators.
#define FVIRTKEY TRUE
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10
struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};
typedef ACCEL* LPACCEL;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys a menu and every submenu it holds.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text);
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text);
BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text);
// Removes an item; a submenu it held survives (RemoveMenu) or is destroyed (DeleteMenu).
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
// Previous state (MF_ENABLED/MF_GRAYED/MF_DISABLED, MF_CHECKED), or -1 when no item matches.
BOOL EnableMenuItem(HMENU menu, UINT idOrPosition, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT idOrPosition, UINT flags);
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
// State flags of an item (a popup's item count in the high byte), or 0xFFFFFFFF.
UINT GetMenuState(HMENU menu, UINT idOrPosition, UINT flags);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuStringA(HMENU menu, UINT idOrPosition, LPSTR buffer, int bufferSize, UINT flags);
BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOA info);
BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info);
BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOA info);
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);
HMENU GetMenu(HWND window);
BOOL SetMenu(HWND window, HMENU menu);
BOOL DrawMenuBar(HWND window);
HMENU GetSystemMenu(HWND window, BOOL revert);
// Shows a popup; the chosen command goes to the owner as a posted WM_COMMAND
// (or is returned with TPM_RETURNCMD). 0 when dismissed.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* exclude);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, TPMPARAMS* params);
// Builds a menu from its registered template; null (ERROR_RESOURCE_NAME_NOT_FOUND) when none.
HMENU LoadMenuA(HINSTANCE instance, LPCSTR name);

HACCEL CreateAcceleratorTableA(LPACCEL entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
int CopyAcceleratorTableA(HACCEL table, LPACCEL entries, int count);
HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR name);
// WM_KEYDOWN/WM_SYSKEYDOWN matching an entry becomes WM_COMMAND (HIWORD 1) sent to the window.
int TranslateAcceleratorA(HWND window, HACCEL table, LPMSG message);

inline BOOL AppendMenu(HMENU m, UINT f, UINT_PTR i, LPCSTR t) { return AppendMenuA(m, f, i, t); }
inline BOOL InsertMenu(HMENU m, UINT p, UINT f, UINT_PTR i, LPCSTR t) { return InsertMenuA(m, p, f, i, t); }
inline BOOL ModifyMenu(HMENU m, UINT p, UINT f, UINT_PTR i, LPCSTR t) { return ModifyMenuA(m, p, f, i, t); }
inline int GetMenuString(HMENU m, UINT i, LPSTR b, int n, UINT f) { return GetMenuStringA(m, i, b, n, f); }
inline BOOL GetMenuItemInfo(HMENU m, UINT i, BOOL p, LPMENUITEMINFOA mi) { return GetMenuItemInfoA(m, i, p, mi); }
inline BOOL SetMenuItemInfo(HMENU m, UINT i, BOOL p, LPCMENUITEMINFOA mi) { return SetMenuItemInfoA(m, i, p, mi); }
inline BOOL InsertMenuItem(HMENU m, UINT i, BOOL p, LPCMENUITEMINFOA mi) { return InsertMenuItemA(m, i, p, mi); }
inline HMENU LoadMenu(HINSTANCE i, LPCSTR n) { return LoadMenuA(i, n); }
inline HACCEL CreateAcceleratorTable(LPACCEL e, int n) { return CreateAcceleratorTableA(e, n); }
inline HACCEL LoadAccelerators(HINSTANCE i, LPCSTR n) { return LoadAcceleratorsA(i, n); }
inline int TranslateAccelerator(HWND w, HACCEL a, LPMSG m) { return TranslateAcceleratorA(w, a, m); }

// A menu resource: items in order; an item with children (or MF_POPUP) is a
// submenu, MF_SEPARATOR a separator. Texts carry "&" mnemonics and "\t"
// shortcut texts as they stand.
struct Win32MenuItemTemplate {
  std::string text;
  UINT id = 0;
  UINT flags = MF_STRING;  // MF_GRAYED, MF_CHECKED, MF_SEPARATOR, MF_POPUP ...
  std::vector<Win32MenuItemTemplate> items;
};
BOOL Win32RegisterMenuTemplate(LPCSTR resourceName, const std::vector<Win32MenuItemTemplate>& items);
BOOL Win32RegisterAcceleratorTable(LPCSTR resourceName, const std::vector<ACCEL>& entries);

// Chooses the command of a popup instead of a person: called with the popup,
// the screen position and the owner; answer a command id, or 0 to dismiss.
// Null removes the hook. Tests and the presenter install one.
typedef UINT (*Win32PopupMenuHook)(HMENU menu, int x, int y, HWND owner, void* context);
void Win32SetPopupMenuHook(Win32PopupMenuHook hook, void* context);
// Before a popup is tracked, each of its items that is owner-drawn or has
// the bitmap HBMMENU_CALLBACK is measured (WM_MEASUREITEM) and drawn
// (WM_DRAWITEM, ODT_MENU, with its item data) by the owner onto a picture of
// the measured size; the presenter shows that picture beside the item's
// text. The item's picture (32-bit), or null when it has none; the menu keeps it.
HBITMAP Win32GetMenuItemPicture(HMENU menu, UINT position);
