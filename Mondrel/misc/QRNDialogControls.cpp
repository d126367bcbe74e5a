// The attach operations of the dialog framework: controllers of groups of
// dialog items kept in the window's extra-data list.

#include "Mondrel/misc/QRNDialog.h"

#include "Mondrel/misc/QRNColorControl.h"
#include "Mondrel/misc/QRNSubWindow.h"

namespace QRNDialog {

namespace {

// The first element of the type whose key matches, via key(extra).
template <typename Element, typename KeyOf>
Element* FindKeyed(HWND window, uint8_t type, uint32_t key, KeyOf keyOf) {
  // GetExtraData gives only the first element of the type; the walk from there passes through the
  // rest of the whole list, so the type is tested again before the cast.
  for (QXExtraData* extra = GetExtraData(window, type); extra != nullptr; extra = extra->GetNext()) {
    if (extra->GetType() == type && keyOf(*static_cast<Element*>(extra)) == key) return static_cast<Element*>(extra);
  }
  return nullptr;
}

}  // namespace

QRNColorControl* FindColorControl(HWND window, uint32_t key) {
  DialogExtraColorControl* extra = FindKeyed<DialogExtraColorControl>(
      window, kDialogExtraColorControl, key, [](const DialogExtraColorControl& e) { return e.m_key; });
  return extra != nullptr ? extra->m_control.get() : nullptr;
}

// Null means nothing was added: no ids, no extra-data list yet (CreateExtraList must come first),
// or a control with the same key.
QRNColorControl* AddColorControl(HWND window, const ColorControlIDs* ids) {
  BaseExtraList* list = GetExtraList(window);
  if (ids == nullptr || list == nullptr) return nullptr;
  // The red field's item id is the key, so two colour controls in one window need different red
  // items.
  const uint32_t key = uint32_t(ids->m_red);
  if (FindColorControl(window, key) != nullptr) return nullptr;
  QRNColorControl* control = new QRNColorControl(window, ids);
  list->AddExtra(new DialogExtraColorControl(control, key));
  return control;
}

// Offers the message to the colour controls in list order until one handles it. After a false
// return the walk still reads the element's next link, so a handler that destroys the list has to
// return true.
bool HandleColorControls(HWND window, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  for (QXExtraData* extra = GetExtraData(window, kDialogExtraColorControl); extra != nullptr;
       extra = extra->GetNext()) {
    if (extra->GetType() != kDialogExtraColorControl) continue;
    QRNColorControl* control = static_cast<DialogExtraColorControl*>(extra)->m_control.get();
    if (control != nullptr && control->HandleMessage(window, message, wParam, lParam, result)) return true;
  }
  return false;
}

// On false nothing was stored or deleted, so the sub-window is still the caller's.
bool AddSubWindow(HWND window, uint32_t id, QRNSubWindow* subWindow) {
  BaseExtraList* list = GetExtraList(window);
  if (subWindow == nullptr || list == nullptr || GetSubWindow(window, id) != nullptr) return false;
  list->AddExtra(new DialogExtraSubWindow(subWindow, id));
  return true;
}

// Returns the menu's first submenu, the popup itself. A menuID already added gives null;
// FindPopupMenu finds that one.
HMENU AddPopupMenu(HWND window, uint32_t menuID) {
  BaseExtraList* list = GetExtraList(window);
  if (window == nullptr || list == nullptr || FindPopupMenu(window, menuID) != nullptr) return nullptr;
  HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(menuID));
  if (menu == nullptr) return nullptr;
  // The element owns the menu: deleting it destroys the menu.
  DialogExtraPopupMenu* extra = new DialogExtraPopupMenu(menu, GetSubMenu(menu, 0), menuID);
  // Checked before AddExtra, so no element without a submenu enters the list.
  if (extra->m_subMenu == nullptr) {
    delete extra;
    return nullptr;
  }
  list->AddExtra(extra);
  return extra->m_subMenu;
}

}  // namespace QRNDialog
