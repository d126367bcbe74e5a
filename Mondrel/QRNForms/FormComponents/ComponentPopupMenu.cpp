/*
 * Attaches popup menus to a dialog as extra data and keeps, in the m_reserved field of each, the
 * control it was opened for. Attach must come before show; the command handler then asks for the
 * control and resets it.
 */
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"

#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"

DialogExtraPopupMenu* AttachComponentPopupMenu(HWND dialog, uint32_t menuID) {
  if (dialog == nullptr) return nullptr;
  // Makes repeated calls harmless: the dialog gets one element per menu ID.
  if (DialogExtraPopupMenu* attached = QRNDialog::FindPopupMenu(dialog, menuID)) return attached;
  BaseExtraList* list = QRNDialog::GetExtraList(dialog);
  if (list == nullptr) list = QRNDialog::CreateExtraList(dialog);
  if (list == nullptr) return nullptr;
  HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(menuID));
  if (menu == nullptr) return nullptr;
  // TrackPopupMenu needs a popup, so the first submenu of the loaded menu is kept beside the menu
  // itself.
  auto* extra = new DialogExtraPopupMenu(menu, GetSubMenu(menu, 0), menuID);
  list->AddExtra(extra);
  return extra;
}

bool ShowComponentPopupMenu(HWND dialog, uint32_t menuID, int controlID) {
  DialogExtraPopupMenu* extra = QRNDialog::FindPopupMenu(dialog, menuID);
  if (extra == nullptr || extra->m_subMenu == nullptr) return false;
  // Recorded before the menu opens, because TrackPopupMenu runs its own message loop and the
  // dialog may ask for the control meanwhile. The chosen command reaches dialog as WM_COMMAND.
  extra->m_reserved = uint32_t(controlID);
  POINT cursor = {};
  GetCursorPos(&cursor);
  TrackPopupMenu(extra->m_subMenu, TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, dialog, nullptr);
  return true;
}

int GetComponentPopupMenuControl(HWND dialog, uint32_t menuID) {
  const DialogExtraPopupMenu* extra = QRNDialog::FindPopupMenu(dialog, menuID);
  return extra != nullptr ? int(extra->m_reserved) : 0;
}

void SetComponentPopupMenuControl(HWND dialog, uint32_t menuID, int controlID) {
  if (DialogExtraPopupMenu* extra = QRNDialog::FindPopupMenu(dialog, menuID)) extra->m_reserved = uint32_t(controlID);
}
