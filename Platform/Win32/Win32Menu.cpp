// Menus, menu resources, popup tracking and accelerator tables.

#include "Platform/Win32/Win32Menu.h"

#include "Platform/Win32/Win32Controls.h"
#include "Platform/Win32/Win32Gdi.h"

#include "Platform/Win32/Win32WindowManager.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <unordered_map>

using namespace Win32Internal;

namespace {

// Keeps menus and accelerator tables as records in one shared table, keyed by integer handles that
// are never dereferenced. Editing calls such as AppendMenuA look a record up and change it under
// the table's lock, then release the lock and notify the window that shows the menu, found by
// walking the parent links. Resource templates are registered by name first; loading one builds a
// fresh menu or accelerator table from a copy. Popup tracking sends the owner its messages, has it
// draw its own items, and asks an installed hook which command was chosen. Helpers that take no
// lock themselves, such as FindItem and InsertItem, expect the caller to hold it.
struct MenuItem {
  UINT flags = 0;  // type and state bits (MF_*), MF_POPUP for submenus
  // For a popup item this holds the submenu handle as a number, not a command.
  UINT_PTR id = 0;
  std::string text;
  HMENU submenu = nullptr;
  // Holds dwItemData, or the raw text argument when a bitmap or owner-drawn item is added through
  // the flag-based calls.
  ULONG_PTR data = 0;
  HBITMAP bitmap = nullptr;   // hbmpItem (HBMMENU_CALLBACK: the owner draws it)
  HBITMAP picture = nullptr;  // what the owner drew for the item at the last tracking
};

// One menu bar or popup. Links to other menus are handles, not pointers, so a link to a destroyed
// menu just fails its next lookup.
struct Menu {
  bool isPopup = false;
  std::vector<MenuItem> items;
  HMENU parent = nullptr;  // the menu holding this one as a submenu
  HWND window = nullptr;   // the window whose menu bar this is
};

// State shared by all menu and accelerator calls; lock guards every other field. It is separate
// from the window manager's Lock(), and the code here holds at most one of the two at a time.
struct MenuTable {
  std::recursive_mutex lock;
  std::unordered_map<uintptr_t, Menu> menus;
  // Next handle value for both menus and accelerator tables. It grows by 4 and is not wound back,
  // so a destroyed handle is not handed out again to a newer object.
  uintptr_t next = 0x70000;
  std::map<std::string, std::vector<Win32MenuItemTemplate>> templates;
  std::map<std::string, std::vector<ACCEL>> acceleratorTemplates;
  std::unordered_map<uintptr_t, std::vector<ACCEL>> accelerators;
  Win32PopupMenuHook popupHook = nullptr;
  void* popupContext = nullptr;
};

// The table is allocated on first use and never deleted, so menu calls made from static
// destructors at exit still find it.
MenuTable& Menus() {
  static MenuTable* table = new MenuTable;
  return *table;
}

// Null for a null, unknown or destroyed handle. The pointer outlives insertions of other menus,
// because unordered_map does not move its elements, but it dies when this menu is erased, so don't
// keep it past the lock.
Menu* MenuOf(HMENU menu) {  // lock held
  auto found = Menus().menus.find((uintptr_t)menu);
  return found == Menus().menus.end() ? nullptr : &found->second;
}

// Brings the ways of naming a resource to one key, used both when registering and when loading.
// The integer 101, "#101" and "#0101" all give "#101"; "MainMenu" gives "MAINMENU", so names match
// without regard to case.
std::string ResourceKey(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string((ULONG_PTR)name);
  std::string key = name;
  if (key.size() > 1 && key[0] == '#') return "#" + std::to_string(strtoul(key.c_str() + 1, nullptr, 10));
  for (char& c : key) c = (char)toupper((unsigned char)c);
  return key;
}

HMENU NewMenu(bool popup) {
  std::lock_guard<std::recursive_mutex> guard(Menus().lock);
  HMENU handle = (HMENU)Menus().next;
  Menus().next += 4;
  // operator[] creates the empty record, which is what makes the handle valid.
  Menus().menus[(uintptr_t)handle].isPopup = popup;
  return handle;
}

// Finds an item by position, or by command anywhere in the menu tree.
bool FindItem(HMENU menu, UINT idOrPosition, UINT flags, HMENU* owner, size_t* index) {
  // The caller holds the lock. On failure owner and index are left unset, so they must not be read
  // unless the result is true.
  Menu* m = MenuOf(menu);
  if (!m) return false;
  // A position counts within this menu alone; submenus are not searched.
  if (flags & MF_BYPOSITION) {
    if (idOrPosition >= m->items.size()) return false;
    *owner = menu;
    *index = idOrPosition;
    return true;
  }
  // Depth-first in item order, so the first match wins when a command id occurs twice. Popups are
  // skipped because their id is a submenu handle, and separators because they are not commands.
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& item = m->items[i];
    if (!(item.flags & MF_POPUP) && !(item.flags & MF_SEPARATOR) && item.id == idOrPosition) {
      *owner = menu;
      *index = i;
      return true;
    }
    if (item.submenu && FindItem(item.submenu, idOrPosition, flags, owner, index)) return true;
  }
  return false;
}

// The window that shows a menu (its own, or the one of a menu holding it).
HWND WindowOfMenu(HMENU menu) {
  // The depth cap ends the walk even if the parent links form a loop.
  for (int depth = 0; menu && depth < 32; ++depth) {
    Menu* m = MenuOf(menu);
    if (!m) return nullptr;
    if (m->window) return m->window;
    menu = m->parent;
  }
  return nullptr;
}

// The lock is released before Notify, so whatever reacts to the change does not run under it
// because of this function. Callers close their own locked block first for the same reason. A menu
// not attached to a window causes no notification.
void Changed(HMENU menu) {
  HWND window;
  {
    std::lock_guard<std::recursive_mutex> guard(Menus().lock);
    window = WindowOfMenu(menu);
  }
  if (window) Notify(window, Win32WindowChange::Menu);
}

// Turns the flag-based arguments into an item. For MF_POPUP the id argument is the submenu handle
// and is kept in both fields.
MenuItem ItemFrom(UINT flags, UINT_PTR idOrSubmenu, LPCSTR text) {
  MenuItem item;
  item.flags = flags & ~(MF_BYPOSITION | MF_CHANGE | MF_APPEND | MF_DELETE | MF_REMOVE);
  if (flags & MF_POPUP) {
    item.submenu = (HMENU)idOrSubmenu;
    item.id = idOrSubmenu;
  } else {
    item.id = idOrSubmenu;
  }
  if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text) item.text = text;
  // For these types the text argument is an opaque value or handle, so it is stored as a number
  // and not read as a string.
  if ((flags & (MF_BITMAP | MF_OWNERDRAW)) && text) item.data = (ULONG_PTR)text;
  return item;
}

// Lock held. An index past the end appends: 9 in a menu of 4 items becomes 4. A dead submenu
// handle is refused before anything is changed.
bool InsertItem(HMENU menu, size_t index, MenuItem item) {
  Menu* m = MenuOf(menu);
  if (!m) return false;
  if (item.submenu) {
    Menu* sub = MenuOf(item.submenu);
    if (!sub) return false;
    // The back link lets a change inside the submenu reach the window that shows the top menu.
    sub->parent = menu;
  }
  index = std::min(index, m->items.size());
  m->items.insert(m->items.begin() + (long)index, std::move(item));
  return true;
}

// Lock held. Frees the pictures drawn for the items; the caller's own hbmpItem bitmaps are left
// alone.
void DestroyTree(HMENU menu) {
  Menu* m = MenuOf(menu);
  if (!m) return;
  std::vector<HMENU> submenus;
  for (const MenuItem& item : m->items) {
    if (item.submenu) submenus.push_back(item.submenu);
    if (item.picture) DeleteObject(item.picture);
  }
  // The record goes before the recursion, so a menu reached twice is no longer found the second
  // time and the recursion ends. Erasing also invalidates m, which is why the submenu handles were
  // collected first.
  Menus().menus.erase((uintptr_t)menu);
  for (HMENU sub : submenus) DestroyTree(sub);
}

// An entry becomes a popup if it has children or carries MF_POPUP, so an empty submenu can be
// expressed. Each submenu is filled before it is attached, and recursion handles deeper levels.
void BuildFromTemplate(HMENU menu, const std::vector<Win32MenuItemTemplate>& items) {
  for (const Win32MenuItemTemplate& t : items) {
    if (!t.items.empty() || (t.flags & MF_POPUP)) {
      HMENU sub = CreatePopupMenu();
      BuildFromTemplate(sub, t.items);
      AppendMenuA(menu, (t.flags | MF_POPUP) & ~MF_SEPARATOR, (UINT_PTR)sub, t.text.c_str());
    } else {
      AppendMenuA(menu, t.flags, t.id, (t.flags & MF_SEPARATOR) ? nullptr : t.text.c_str());
    }
  }
}

}  // namespace

namespace Win32Internal {
void DestroyWindowMenu(HMENU menu) { DestroyMenu(menu); }
}  // namespace Win32Internal

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }

// Destroys the menu with all its submenus. A second call on the same handle finds nothing and
// fails with 1401.
BOOL DestroyMenu(HMENU menu) {
  std::lock_guard<std::recursive_mutex> guard(Menus().lock);
  Menu* m = MenuOf(menu);
  if (!m) {
    SetLastError(1401);  // ERROR_INVALID_MENU_HANDLE
    return FALSE;
  }
  // Detach from a menu that still lists it.
  if (Menu* parent = MenuOf(m->parent)) {
    // Without this the parent would keep an item whose submenu handle no longer leads anywhere.
    auto& items = parent->items;
    items.erase(std::remove_if(items.begin(), items.end(), [&](const MenuItem& i) { return i.submenu == menu; }),
                items.end());
  }
  DestroyTree(menu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  std::lock_guard<std::recursive_mutex> guard(Menus().lock);
  return MenuOf(menu) != nullptr;
}

// Fails with 1401 both for an unknown menu and for a popup item whose submenu handle is unknown.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text) {
  {
    std::lock_guard<std::recursive_mutex> guard(Menus().lock);
    Menu* m = MenuOf(menu);
    if (!m || !InsertItem(menu, m->items.size(), ItemFrom(flags, idOrSubmenu, text))) {
      SetLastError(1401);
      return FALSE;
    }
  }
  Changed(menu);
  return TRUE;
}

// Inserts before the item named by position. By command, that item may sit in a submenu, and the
// new one then goes into that same submenu; by position, -1 means the end.
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text) {
  {
    std::lock_guard<std::recursive_mutex> guard(Menus().lock);
    Menu* m = MenuOf(menu);
    if (!m) {
      SetLastError(1401);
      return FALSE;
    }
    HMENU owner = menu;
    size_t index = m->items.size();
    if (flags & MF_BYPOSITION) {
      index = position == (UINT)-1 ? m->items.size() : position;
    } else if (!FindItem(menu, position, flags, &owner, &index)) {
      // Windows appends when the command is not found.
      owner = menu;
      index = m->items.size();
    }
    if (!InsertItem(owner, index, ItemFrom(flags, idOrSubmenu, text))) return FALSE;
  }
  Changed(menu);
  return TRUE;
}

// Replaces the item outright rather than merging: state bits such as MF_CHECKED are lost unless
// passed again in flags.
BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubmenu, LPCSTR text) {
  {
    std::lock_guard<std::recursive_mutex> guard(Menus().lock);
    HMENU owner;
    size_t index;
    if (!FindItem(menu, position, flags, &owner, &index)) return FALSE;
    MenuItem& item = MenuOf(owner)->items[index];
    HMENU oldSubmenu = item.submenu;
    item = ItemFrom(flags, idOrSubmenu, text);
    // The old submenu belonged to the item and goes with it, unless the same handle was passed
    // back in.
    if (oldSubmenu && oldSubmenu != item.submenu) DestroyTree(oldSubmenu);
    if (item.submenu)
      if (Menu* sub = MenuOf(item.submenu)) sub->parent = owner;
  }
  Changed(menu);
  return TRUE;
}

// Shared body of RemoveMenu and DeleteMenu. With destroy false the submenu survives as a detached
// menu that the caller can attach elsewhere or must destroy.
static BOOL RemoveItem(HMENU menu, UINT position, UINT flags, bool destroy) {
  {
    std::lock_guard<std::recursive_mutex> guard(Menus().lock);
    HMENU owner;
    size_t index;
    if (!FindItem(menu, position, flags, &owner, &index)) {
      SetLastError(1456);  // ERROR_MENU_ITEM_NOT_FOUND
      return FALSE;
    }
    Menu* m = MenuOf(owner);
    // Read before the erase, which destroys the item.
    HMENU submenu = m->items[index].submenu;
    m->items.erase(m->items.begin() + (long)index);
    if (submenu) {
      if (destroy) {
        DestroyTree(submenu);
      } else if (Menu* sub = MenuOf(submenu)) {
        // Cuts the link so that later edits of the detached submenu no longer notify the old
        // window.
        sub->parent = nullptr;
      }
    }
  }
  Changed(menu);
  return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return RemoveItem(menu, position, flags, false); }
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return RemoveItem(menu, position, flags, true); }

// Returns the previous gray and disabled bits, or -1 when there is no such item. MF_ENABLED is
// zero, so passing neither bit enables the item: a grayed one then returns MF_GRAYED and ends with
// both bits clear.
BOOL EnableMenuItem(HMENU menu, UINT idOrPosition, UINT flags) {
  UINT old;
  {
    std::lock_guard<std::recursive_mutex> guard(Menus().lock);
    HMENU owner;
    size_t index;
    if (!FindItem(menu, idOrPosition, flags, &owner, &index)) return -1;
    MenuItem& item = MenuOf(owner)->items[index];
    old = item.flags & (MF_GRAYED | MF_DISABLED);
    item.flags = (item.flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  }
  Changed(menu);
  return (BOOL)old;
}

// Returns the previous MF_CHECKED bit, or (DWORD)-1 when the item is not found, so 0 means it
// existed and was unchecked.
DWORD CheckMenuItem(HMENU menu, UINT idOrPosition, UINT flags) {
  UINT old;
  {
    std::lock_guard<std::recursive_mutex> guard(Menus().lock);
    HMENU owner;
    size_t index;
    if (!FindItem(menu, idOrPosition, flags, &owner, &index)) return (DWORD)-1;
    MenuItem& item = MenuOf(owner)->items[index];
    old = item.flags & MF_CHECKED;
    item.flags = (item.flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  }
  Changed(menu);
  return old;
}

// Moves the check mark within a group. With first 10, last 12 and check 11, items 10 and 12 lose
// MF_CHECKED while 11 gets it together with the radio style. The result is false when check is
// outside the range or has no item, though the others have been unchecked by then.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
  bool found = false;
  {
    std::lock_guard<std::recursive_mutex> guard(Menus().lock);
    if (flags & MF_BYPOSITION) {
      Menu* m = MenuOf(menu);
      if (!m) return FALSE;
      for (UINT i = first; i <= last && i < m->items.size(); ++i) {
        MenuItem& item = m->items[i];
        item.flags = (item.flags & ~MF_CHECKED) | (i == check ? (MF_CHECKED | MFT_RADIOCHECK) : 0);
        found |= i == check;
      }
    } else {
      for (UINT id = first; id <= last; ++id) {
        HMENU owner;
        size_t index;
        // Command ids in a group may have gaps; a number without an item is passed over.
        if (!FindItem(menu, id, MF_BYCOMMAND, &owner, &index)) continue;
        MenuItem& item = MenuOf(owner)->items[index];
        item.flags = (item.flags & ~MF_CHECKED) | (id == check ? (MF_CHECKED | MFT_RADIOCHECK) : 0);
        found |= id == check;
      }
    }
  }
  Changed(menu);
  return found;
}

UINT GetMenuState(HMENU menu, UINT idOrPosition, UINT flags) {
  std::lock_guard<std::recursive_mutex> guard(Menus().lock);
  HMENU owner;
  size_t index;
  if (!FindItem(menu, idOrPosition, flags, &owner, &index)) return 0xFFFFFFFFu;
  const MenuItem& item = MenuOf(owner)->items[index];
  if (item.submenu) {
    Menu* sub = MenuOf(item.submenu);
    UINT count = sub ? (UINT)sub->items.size() : 0;
    // For a submenu the item count sits above the low byte: 3 items and no other low flags give
    // 0x300 | 0x10 = 0x310. Test MF_POPUP before reading higher bits as flags, since a count of 8
    // gives 0x800, the same bit as MF_SEPARATOR.
    return (count << 8) | (item.flags & 0xFF) | MF_POPUP;
  }
  return item.flags & 0xFFFF;
}

int GetMenuItemCount(HMENU menu) {
  std::lock_guard<std::recursive_mutex> guard(Menus().lock);
  Menu* m = MenuOf(menu);
  return m ? (int)m->items.size() : -1;
}

// A submenu gives -1, the same answer as a bad position, because its stored id is really a handle.
UINT GetMenuItemID(HMENU menu, int position) {
  std::lock_guard<std::recursive_mutex> guard(Menus().lock);
  Menu* m = MenuOf(menu);
  if (!m || position < 0 || (size_t)position >= m->items.size()) return (UINT)-1;
  const MenuItem& item = m->items[(size_t)position];
  return item.submenu ? (UINT)-1 : (UINT)item.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  std::lock_guard<std::recursive_mutex> guard(Menus().lock);
  Menu* m = MenuOf(menu);
  if (!m || position < 0 || (size_t)position >= m->items.size()) return nullptr;
  return m->items[(size_t)position].submenu;
}

int GetMenuStringA(HMENU menu, UINT idOrPosition, LPSTR buffer, int bufferSize, UINT flags) {
  std::lock_guard<std::recursive_mutex> guard(Menus().lock);
  HMENU owner;
  size_t index;
  if (!FindItem(menu, idOrPosition, flags, &owner, &index)) {
    if (buffer && bufferSize > 0) buffer[0] = 0;
    return 0;
  }
  const std::string& text = MenuOf(owner)->items[index].text;
  // A null buffer asks for the length, without the terminating zero.
  if (!buffer) return (int)text.size();
  return CopyText(text, buffer, bufferSize);
}

// fMask selects which fields are filled; the rest of the caller's record is left untouched.
BOOL GetMenuItemInfoA(HMENU menu, UINT itemId, BOOL byPosition, LPMENUITEMINFOA info) {
  if (!info) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(Menus().lock);
  HMENU owner;
  size_t index;
  if (!FindItem(menu, itemId, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, &owner, &index)) return FALSE;
  const MenuItem& item = MenuOf(owner)->items[index];
  if (info->fMask & (MIIM_FTYPE | MIIM_TYPE))
    info->fType = item.flags & (MFT_SEPARATOR | MFT_RADIOCHECK | MFT_BITMAP | MFT_OWNERDRAW | MFT_MENUBREAK |
                                MFT_MENUBARBREAK | MFT_RIGHTJUSTIFY);
  if (info->fMask & MIIM_STATE) info->fState = item.flags & (MFS_GRAYED | MFS_CHECKED | MFS_HILITE | MFS_DEFAULT);
  if (info->fMask & MIIM_ID) info->wID = (UINT)item.id;
  if (info->fMask & MIIM_SUBMENU) info->hSubMenu = item.submenu;
  if (info->fMask & MIIM_DATA) info->dwItemData = item.data;
  if (info->fMask & MIIM_BITMAP) info->hbmpItem = item.bitmap;
  if (info->fMask & (MIIM_STRING | MIIM_TYPE)) {
    if (info->dwTypeData && info->cch > 0)
      info->cch = (UINT)CopyText(item.text, info->dwTypeData, (int)info->cch + 1);
    else
      info->cch = (UINT)item.text.size();
  }
  return TRUE;
}

BOOL SetMenuItemInfoA(HMENU menu, UINT itemId, BOOL byPosition, LPCMENUITEMINFOA info) {
  if (!info) return FALSE;
  {
    std::lock_guard<std::recursive_mutex> guard(Menus().lock);
    HMENU owner;
    size_t index;
    if (!FindItem(menu, itemId, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, &owner, &index)) return FALSE;
    MenuItem& item = MenuOf(owner)->items[index];
    const UINT typeBits = MFT_SEPARATOR | MFT_RADIOCHECK | MFT_BITMAP | MFT_OWNERDRAW | MFT_MENUBREAK |
                          MFT_MENUBARBREAK | MFT_RIGHTJUSTIFY;
    // Replaces just the type bits, so state bits and MF_POPUP survive a change of type.
    if (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) item.flags = (item.flags & ~typeBits) | (info->fType & typeBits);
    if (info->fMask & MIIM_STATE)
      item.flags = (item.flags & ~(MFS_GRAYED | MFS_CHECKED | MFS_HILITE | MFS_DEFAULT)) | info->fState;
    if (info->fMask & MIIM_ID) item.id = info->wID;
    if (info->fMask & MIIM_SUBMENU) {
      item.submenu = info->hSubMenu;
      if (item.submenu) {
        // MF_POPUP must agree with the submenu field: FindItem goes by the flag to skip popups,
        // while GetMenuState goes by the handle.
        item.flags |= MF_POPUP;
        if (Menu* sub = MenuOf(item.submenu)) sub->parent = owner;
      } else {
        item.flags &= ~MF_POPUP;
      }
    }
    if (info->fMask & MIIM_DATA) item.data = info->dwItemData;
    if (info->fMask & MIIM_BITMAP) item.bitmap = info->hbmpItem;
    // The type set above already applies here, so an item just turned into a separator takes no
    // text. A null dwTypeData leaves the old text in place.
    if ((info->fMask & (MIIM_STRING | MIIM_TYPE)) && info->dwTypeData && !(item.flags & MFT_SEPARATOR))
      item.text = info->dwTypeData;
  }
  Changed(menu);
  return TRUE;
}

// Translates the record into InsertMenuA's arguments, which then does the locking, placement and
// notification.
BOOL InsertMenuItemA(HMENU menu, UINT itemId, BOOL byPosition, LPCMENUITEMINFOA info) {
  if (!info) return FALSE;
  UINT flags = (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) ? info->fType : 0;
  if (info->fMask & MIIM_STATE) flags |= info->fState;
  UINT_PTR id = (info->fMask & MIIM_ID) ? info->wID : 0;
  if ((info->fMask & MIIM_SUBMENU) && info->hSubMenu) {
    flags |= MF_POPUP;
    // A popup passes its submenu handle in the id argument, so wID is not used for it.
    id = (UINT_PTR)info->hSubMenu;
  }
  LPCSTR text = (info->fMask & (MIIM_STRING | MIIM_TYPE)) ? info->dwTypeData : "";
  if (!InsertMenuA(menu, itemId, flags | (byPosition ? MF_BYPOSITION : MF_BYCOMMAND), id, text)) return FALSE;
  if (info->fMask & (MIIM_DATA | MIIM_BITMAP)) {
    std::lock_guard<std::recursive_mutex> guard(Menus().lock);
    HMENU owner;
    size_t index;
    UINT findFlags = byPosition ? MF_BYPOSITION : MF_BYCOMMAND;
    UINT key = byPosition ? itemId : (UINT)id;
    if (FindItem(menu, key, findFlags, &owner, &index)) {
      MenuItem& item = MenuOf(owner)->items[index];
      if (info->fMask & MIIM_DATA) item.data = info->dwItemData;
      if (info->fMask & MIIM_BITMAP) item.bitmap = info->hbmpItem;
    }
  }
  return TRUE;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT itemId, UINT byPosition) {
  std::lock_guard<std::recursive_mutex> guard(Menus().lock);
  Menu* m = MenuOf(menu);
  if (!m) return FALSE;
  // Clears the old default among this menu's own items before the lookup, so -1 leaves the menu
  // without one, and so does an item that is not found.
  for (MenuItem& item : m->items) item.flags &= ~MF_DEFAULT;
  if (itemId == (UINT)-1) return TRUE;
  HMENU owner;
  size_t index;
  if (!FindItem(menu, itemId, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, &owner, &index)) return FALSE;
  MenuOf(owner)->items[index].flags |= MF_DEFAULT;
  return TRUE;
}

HMENU GetMenu(HWND window) {
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(Lock());
  // A child window reports no menu, whatever its menu field holds; SetMenu refuses such windows
  // too.
  return (w->style & WS_CHILD) ? nullptr : w->menu;
}

// A null menu takes the bar away. The previous menu is unlinked but not destroyed, so it stays
// with the caller. The window lock and the menu lock are taken one after the other, never nested,
// which avoids fixing an order between them.
BOOL SetMenu(HWND window, HMENU menu) {
  std::shared_ptr<Window> w = FindWindowObject(window);
  if (!w || (menu && !IsMenu(menu))) return FALSE;
  HMENU old;
  {
    std::lock_guard<std::recursive_mutex> guard(Lock());
    if (w->style & WS_CHILD) return FALSE;
    old = w->menu;
    w->menu = menu;
  }
  {
    std::lock_guard<std::recursive_mutex> guard(Menus().lock);
    // Unlink first, then link: when the same menu is set again, the second step restores what the
    // first one cleared.
    if (Menu* m = MenuOf(old)) m->window = nullptr;
    if (Menu* m = MenuOf(menu)) m->window = window;
  }
  Notify(window, Win32WindowChange::Menu);
  return TRUE;
}

// Draws nothing itself; it sends the same notification as a menu change.
BOOL DrawMenuBar(HWND window) {
  if (!IsWindow(window)) return FALSE;
  Notify(window, Win32WindowChange::Menu);
  return TRUE;
}

HMENU GetSystemMenu(HWND, BOOL) { return nullptr; }

namespace {

// The owner measures and draws the popup's owner-drawn items and callback bitmaps; each keeps its picture.
void DrawOwnerItems(HMENU menu, HWND owner) {
  struct Pending {
    UINT position;
    UINT id;
    UINT state;
    ULONG_PTR data;
  };
  // Works from a snapshot because the owner's message handlers run without the lock and may edit
  // or destroy this very menu.
  std::vector<Pending> pending;
  {
    std::lock_guard<std::recursive_mutex> guard(Menus().lock);
    Menu* m = MenuOf(menu);
    if (!m) return;
    for (size_t i = 0; i < m->items.size(); ++i) {
      const MenuItem& item = m->items[i];
      if ((item.flags & MF_OWNERDRAW) || item.bitmap == HBMMENU_CALLBACK)
        pending.push_back({(UINT)i, (UINT)item.id, item.flags, item.data});
    }
  }
  for (const Pending& each : pending) {
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_MENU;
    measure.itemID = each.id;
    measure.itemData = each.data;
    SendMessageA(owner, WM_MEASUREITEM, 0, (LPARAM)&measure);
    HBITMAP picture = nullptr;
    // The record starts zeroed, so an owner that does not answer leaves size 0 and gets no
    // picture. Sizes above 1024 either way are refused as well: 1024 by 20 is drawn, 1025 by 20 is
    // not.
    if (measure.itemWidth > 0 && measure.itemHeight > 0 && measure.itemWidth <= 1024 && measure.itemHeight <= 1024) {
      HDC dc = CreateCompatibleDC(nullptr);
      picture = CreateCompatibleBitmap(dc, (int)measure.itemWidth, (int)measure.itemHeight);
      HGDIOBJ previous = SelectObject(dc, picture);
      DRAWITEMSTRUCT draw{};
      draw.CtlType = ODT_MENU;
      draw.itemID = each.id;
      draw.itemAction = ODA_DRAWENTIRE;
      draw.itemState = ((each.state & MF_GRAYED) ? ODS_GRAYED : 0) | ((each.state & MF_DISABLED) ? ODS_DISABLED : 0);
      draw.hwndItem = (HWND)menu;
      draw.hDC = dc;
      draw.rcItem = RECT{0, 0, (LONG)measure.itemWidth, (LONG)measure.itemHeight};
      draw.itemData = each.data;
      SendMessageA(owner, WM_DRAWITEM, 0, (LPARAM)&draw);
      // The bitmap must leave the device context before that is deleted, since it is kept as the
      // item's picture.
      SelectObject(dc, previous);
      DeleteDC(dc);
    }
    std::lock_guard<std::recursive_mutex> guard(Menus().lock);
    Menu* m = MenuOf(menu);
    // The menu may have gone or shrunk while the owner was drawing. The picture then has no item
    // to belong to and is freed here.
    if (!m || each.position >= m->items.size()) {
      if (picture) DeleteObject(picture);
      continue;
    }
    MenuItem& item = m->items[each.position];
    // The item owns its picture, so the one from the previous tracking is freed before being
    // replaced, even when the new one is null.
    if (item.picture) DeleteObject(item.picture);
    item.picture = picture;
  }
}

}  // namespace

// The bitmap still belongs to the item: the next tracking or the menu's destruction deletes it, so
// callers must neither delete nor keep it. Null until a tracking has drawn one.
HBITMAP Win32GetMenuItemPicture(HMENU menu, UINT position) {
  std::lock_guard<std::recursive_mutex> guard(Menus().lock);
  Menu* m = MenuOf(menu);
  return m && position < m->items.size() ? m->items[position].picture : nullptr;
}

// Runs the popup from start to finish and returns after the hook has answered. A dismissed popup
// still returns TRUE, or 0 with TPM_RETURNCMD.
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, TPMPARAMS*) {
  if (!IsMenu(menu) || !IsWindow(owner)) {
    SetLastError(1401);
    return FALSE;
  }
  if (!(flags & TPM_NONOTIFY)) {
    SendMessageA(owner, WM_ENTERMENULOOP, TRUE, 0);
    // Sent before the items are drawn, so that changes the owner makes in response show up in this
    // popup.
    SendMessageA(owner, WM_INITMENUPOPUP, (WPARAM)menu, 0);
  }
  DrawOwnerItems(menu, owner);
  Win32PopupMenuHook hook;
  void* context;
  {
    std::lock_guard<std::recursive_mutex> guard(Menus().lock);
    // Hook and context are copied together under the lock, and the hook is called outside it, so
    // it may take its time and let other threads use menus.
    hook = Menus().popupHook;
    context = Menus().popupContext;
  }
  // With no hook installed the popup behaves as if dismissed.
  UINT chosen = hook ? hook(menu, x, y, owner, context) : 0;
  if (chosen) {
    // Only enabled commands of the popup can be chosen.
    UINT state = GetMenuState(menu, chosen, MF_BYCOMMAND);
    // All ones means the id is not in the menu tree. Either way a refused choice becomes 0, the
    // same as no choice.
    if (state == 0xFFFFFFFFu || (state & (MF_GRAYED | MF_DISABLED | MF_POPUP | MF_SEPARATOR))) chosen = 0;
  }
  if (!(flags & TPM_NONOTIFY)) SendMessageA(owner, WM_EXITMENULOOP, TRUE, 0);
  if (flags & TPM_RETURNCMD) return (BOOL)chosen;
  // Posted, not sent, so the owner handles the command after this call has returned. With
  // TPM_RETURNCMD the id is returned above and no WM_COMMAND follows.
  if (chosen && !(flags & TPM_NONOTIFY)) PostMessageA(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
  return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

// There is one hook for all menus, and a new one replaces the last. The context is passed back as
// is, so it must stay valid as long as the hook can be called.
void Win32SetPopupMenuHook(Win32PopupMenuHook hook, void* context) {
  std::lock_guard<std::recursive_mutex> guard(Menus().lock);
  Menus().popupHook = hook;
  Menus().popupContext = context;
}

// Stores a copy under the normalized name. Registering the name again replaces the template but
// does not alter menus already loaded from it.
BOOL Win32RegisterMenuTemplate(LPCSTR resourceName, const std::vector<Win32MenuItemTemplate>& items) {
  if (!resourceName) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(Menus().lock);
  Menus().templates[ResourceKey(resourceName)] = items;
  return TRUE;
}

// Each call builds a separate menu that the caller must attach or destroy; the instance is
// ignored. The template is copied so that building runs outside the lock, each create and append
// call taking it for itself.
HMENU LoadMenuA(HINSTANCE, LPCSTR name) {
  if (!name) return nullptr;
  std::vector<Win32MenuItemTemplate> items;
  {
    std::lock_guard<std::recursive_mutex> guard(Menus().lock);
    auto found = Menus().templates.find(ResourceKey(name));
    if (found == Menus().templates.end()) {
      SetLastError(1814);  // ERROR_RESOURCE_NAME_NOT_FOUND
      return nullptr;
    }
    items = found->second;
  }
  HMENU menu = CreateMenu();
  BuildFromTemplate(menu, items);
  return menu;
}

// ---- Accelerators ---------------------------------------------------------------

HACCEL CreateAcceleratorTableA(LPACCEL entries, int count) {
  if (!entries || count <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::recursive_mutex> guard(Menus().lock);
  // Drawn from the same counter as menu handles, so the two kinds never share a value.
  HACCEL table = (HACCEL)Menus().next;
  Menus().next += 4;
  Menus().accelerators[(uintptr_t)table].assign(entries, entries + count);
  return table;
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  std::lock_guard<std::recursive_mutex> guard(Menus().lock);
  return Menus().accelerators.erase((uintptr_t)table) ? TRUE : FALSE;
}

int CopyAcceleratorTableA(HACCEL table, LPACCEL entries, int count) {
  std::lock_guard<std::recursive_mutex> guard(Menus().lock);
  auto found = Menus().accelerators.find((uintptr_t)table);
  if (found == Menus().accelerators.end()) return 0;
  // A null buffer asks for the number of entries. Otherwise the smaller count is copied: 5 entries
  // and room for 3 copy the first 3 and return 3.
  if (!entries) return (int)found->second.size();
  int n = std::min(count, (int)found->second.size());
  std::copy(found->second.begin(), found->second.begin() + n, entries);
  return n;
}

BOOL Win32RegisterAcceleratorTable(LPCSTR resourceName, const std::vector<ACCEL>& entries) {
  if (!resourceName) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(Menus().lock);
  Menus().acceleratorTemplates[ResourceKey(resourceName)] = entries;
  return TRUE;
}

// Each load makes a new table with its own handle, to be destroyed separately. A template
// registered with no entries fails in CreateAcceleratorTableA with ERROR_INVALID_PARAMETER.
HACCEL LoadAcceleratorsA(HINSTANCE, LPCSTR name) {
  std::vector<ACCEL> entries;
  {
    std::lock_guard<std::recursive_mutex> guard(Menus().lock);
    auto found = name ? Menus().acceleratorTemplates.find(ResourceKey(name)) : Menus().acceleratorTemplates.end();
    if (found == Menus().acceleratorTemplates.end()) {
      SetLastError(1814);
      return nullptr;
    }
    entries = found->second;
  }
  return CreateAcceleratorTableA(entries.data(), (int)entries.size());
}

// Returns 1 when the message was turned into a command, and the message loop should then not
// translate or dispatch it further; 0 leaves the message to the loop.
int TranslateAcceleratorA(HWND window, HACCEL table, LPMSG msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN && msg->message != WM_CHAR)) return 0;
  std::vector<ACCEL> entries;
  {
    std::lock_guard<std::recursive_mutex> guard(Menus().lock);
    auto found = Menus().accelerators.find((uintptr_t)table);
    if (found == Menus().accelerators.end()) return 0;
    // Copied because the command handler called below may destroy or replace the table.
    entries = found->second;
  }
  // WM_SYSKEYDOWN counts as Alt held, whatever the key state says.
  BYTE modifiers = (BYTE)(((GetKeyState(VK_SHIFT) & 0x8000) ? FSHIFT : 0) |
                          ((GetKeyState(VK_CONTROL) & 0x8000) ? FCONTROL : 0) |
                          ((GetKeyState(VK_MENU) & 0x8000) || msg->message == WM_SYSKEYDOWN ? FALT : 0));
  for (const ACCEL& a : entries) {
    bool virtualKey = (a.fVirt & FVIRTKEY) != 0;
    // Virtual-key entries match key-down messages and character entries match WM_CHAR, so one
    // keystroke that produces both messages is not tested against the same entry twice.
    if (virtualKey ? msg->message == WM_CHAR : msg->message != WM_CHAR) continue;
    if (a.key != (WORD)msg->wParam) continue;
    // The modifiers must match exactly: an entry for Ctrl+S does not fire on Ctrl+Shift+S.
    // Character entries skip this test, since the character already reflects Shift.
    if (virtualKey && (a.fVirt & (FSHIFT | FCONTROL | FALT)) != modifiers) continue;
    // The high word 1 marks an accelerator, where a menu choice has 0: command 100 arrives as
    // 0x10064. It is sent, so the handler has finished before this returns, and the first matching
    // entry ends the search.
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}
