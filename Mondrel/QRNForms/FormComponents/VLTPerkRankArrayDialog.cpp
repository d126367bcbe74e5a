/*
 * Shows perks with their ranks in a list view and edits the perk rank component from keys, menu
 * commands and drops. Load sets up the columns, FillList makes the rows, and HandleMessage
 * supplies their text and carries out the commands. Rows point straight at the component's
 * PerkRankData entries, so the list is refilled after perks are added or removed; otherwise rows
 * could refer to entries that are gone. Copy, paste and drops go through the object window's drag
 * group.
 */
#include "Mondrel/QRNForms/FormComponents/VLTPerkRankArrayDialog.h"

#include <cstdio>
#include <vector>

#include "Mondrel/QRNForms/FormComponents/ComponentFormSelection.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "QRNShared/FormComponents/VLTPerkRankArray.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"

void VLTPerkRankArrayDialog::Install() {
  VLTPerkRankArray::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_load = &Load;
  VLTPerkRankArray::SetDialogFunctions(functions);
}

void VLTPerkRankArrayDialog::FillList(VLTPerkRankArray* component, HWND list) {
  const LRESULT top = SendMessageA(list, LVM_GETTOPINDEX, 0, 0);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (uint32_t i = 0; i < component->GetEntryCount(); ++i) {
    const int row = ListViewInsertCallbackItem(list, component->GetEntry(i), false, -1);
    // The insert covers column 0, so the ID and rank columns need callback text of their own
    // before the list will ask for them. A failed insert gives a negative row and is skipped.
    for (int column = 1; column < 3 && row >= 0; ++column) ListViewSetSubItemText(list, LPSTR_TEXTCALLBACKA, row, column);
  }
  // The old top row was read before the list was emptied. Row 0 needs no scrolling.
  if (top > 0) ListViewScrollToItem(list, int(top));
}

void VLTPerkRankArrayDialog::Load(VLTPerkRankArray* component, HWND window) {
  HWND list = GetDlgItem(window, int(VLTPerkRankArray::kListControl));
  if (list == nullptr) {
    return;
  }
  // A mask of 0 applies the value to all extended styles, so these two end up as the only ones
  // set.
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  RECT client{};
  GetClientRect(list, &client);
  // The 132 is the width of the two fixed columns, 4 + 128. With a client width of 400 and a
  // scroll bar of 17, the editor ID column gets 400 - 17 - 132 = 251.
  const int first = int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL) - 132;
  ListViewInsertColumn(list, 0, "Editor ID", first, LVCFMT_LEFT);
  ListViewInsertColumn(list, 1, "ID", 4, LVCFMT_CENTER);
  ListViewInsertColumn(list, 2, "身分", 128, LVCFMT_CENTER);
  FillList(component, list);
}

// Works in two passes, first reading the selection and then changing the component. The list is
// rebuilt once at the end, so row numbers stay valid while the selection is walked.
void VLTPerkRankArrayDialog::RemoveSelectedRanks(VLTPerkRankArray* component, HWND list) {
  std::vector<QRNForm*> perks;
  int last = -1;
  for (int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); row >= 0;
       row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) {
    // The perk pointer is copied out of the entry, so the later removals do not depend on the
    // entry still existing.
    if (const auto* entry = static_cast<const PerkRankData*>(ListViewGetItemData(list, row))) perks.push_back(entry->m_perk);
    last = row;
  }
  // The rows' entries may go away: collect the perks first.
  for (QRNForm* perk : perks) component->RemovePerk(perk, false);
  FillList(component, list);
  // The last selected row's index is clicked again after the refill, so that repeated deletes
  // continue near the same place.
  if (last >= 1) ListViewClickItem(list, last);
}

// Keys and menu commands first set the create and remove flags and meet in the shared code at the
// end. Branches that leave early either decline the message or have already set their own result.
bool VLTPerkRankArrayDialog::HandleMessage(VLTPerkRankArray* component, HWND window, uint32_t message, WPARAM wParam,
                                           LPARAM lParam, INT_PTR* result) {
  // May be null on a page without the list, so the branches below test it before touching rows.
  HWND list = GetDlgItem(window, int(VLTPerkRankArray::kListControl));
  bool handled = false;
  bool create = false;
  bool remove = false;
  if (message == WM_COMMAND) {
    const UINT command = LOWORD(wParam);
    const bool isMenuCommand = command == kListMenuNewCommand || command == kListMenuDeleteCommand || command == kAddCommand ||
                               command == kCopyCommand || command == kPasteCommand;
    if (!isMenuCommand) return false;
    // The commands of menu 3131 act only when it was opened on this list; the
    // same ids from the menus of other lists on the page are theirs.
    if (GetComponentPopupMenuControl(window, kPopupMenu) != int(VLTPerkRankArray::kListControl)) return false;
    // Cleared before the command runs, so one opening of the menu serves one command. The branches
    // further down can then rely on the command being meant for this list.
    SetComponentPopupMenuControl(window, kPopupMenu, 0);
  }
  if (message == WM_NOTIFY && lParam != 0) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom != UINT_PTR(VLTPerkRankArray::kListControl)) {
      return false;
    }
    if (header->code == LVN_KEYDOWN) {
      const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey;
      // Any other key leaves both flags false, and the notification ends up unhandled.
      create = key == VK_INSERT;
      remove = key == VK_DELETE;
    } else if (header->code == LVN_GETDISPINFOA) {
      NMLVDISPINFOA* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
      const auto* entry = reinterpret_cast<const PerkRankData*>(info->item.lParam);
      // The text buffer is the list view's own and holds cchTextMax characters; snprintf keeps
      // within that and terminates the text.
      if (entry != nullptr && (info->item.mask & LVIF_TEXT) != 0 && info->item.pszText != nullptr &&
          info->item.cchTextMax > 0) {
        const size_t size = size_t(info->item.cchTextMax);
        if (info->item.iSubItem == 0) {
          // An entry without a perk shows an empty name, and (00000000) in the ID column.
          std::snprintf(info->item.pszText, size, "%s", entry->m_perk != nullptr ? entry->m_perk->GetFormEditorID() : "");
        } else if (info->item.iSubItem == 1) {
          std::snprintf(info->item.pszText, size, "(%08X)", entry->m_perk != nullptr ? entry->m_perk->GetFormID() : 0u);
        } else {
          std::snprintf(info->item.pszText, size, "%d", int(entry->m_rank));
        }
      }
      handled = true;
    } else if (header->code == NM_RCLICK) {
      // The menu is attached on its first use, so a page that is never right-clicked keeps no record of it.
      AttachComponentPopupMenu(window, kPopupMenu);
      ShowComponentPopupMenu(window, kPopupMenu, int(VLTPerkRankArray::kListControl));
      handled = true;
    }
  } else if (message == WM_COMMAND && (LOWORD(wParam) == kListMenuNewCommand || LOWORD(wParam) == kListMenuDeleteCommand)) {
    create = LOWORD(wParam) == kListMenuNewCommand;
    remove = LOWORD(wParam) == kListMenuDeleteCommand;
  } else if (message == QRNDialog::kAcceptsFormDropMessage) {
    // The drop query: perks are taken on the list.
    if (lParam == 0 || reinterpret_cast<HWND>(lParam) != list) {
      return false;
    }
    // Returns here because the common exit would overwrite the answer with 0, which means refusal.
    if (result != nullptr) *result = wParam == kFormTypePERK ? 1 : 0;
    return true;
  } else if (message == WM_COMMAND && LOWORD(wParam) == kCopyCommand) {
    // The object collection receives each perk once, or once per rank for a perk of several ranks.
    QRNObjectGroup& group = ObjectWindow::GetDragGroup();
    group.Clear(false);
    for (uint32_t i = 0; i < component->GetEntryCount(); ++i) {
      const PerkRankData* entry = component->GetEntry(i);
      if (entry->m_perk == nullptr) continue;
      // A perk with three ranks, held at rank 2, is appended twice; a perk with a single rank is
      // appended once whatever m_rank holds. Pasting calls AddPerk once for each copy in the
      // group.
      const uint32_t times = VLTPerkRankArray::GetRankCount(entry->m_perk) >= 2 ? entry->m_rank : 1;
      for (uint32_t copy = 0; copy < times; ++copy) group.AppendObject(entry->m_perk);
    }
    handled = true;
  } else if ((message == WM_COMMAND && LOWORD(wParam) == kPasteCommand) || message == kDropMessage) {
    if (message == kDropMessage) {
      POINT point{};
      GetCursorPos(&point);
      // The cursor position stands in when the message has no point. Both are screen coordinates,
      // as WindowFromPoint needs.
      if (lParam != 0) point = *reinterpret_cast<const POINT*>(lParam);
      if (list == nullptr || WindowFromPoint(point) != list) {
        return false;
      }
    }
    // A copy of the group, so the loop is not disturbed if the group changes while perks are being
    // added.
    const std::vector<QRNForm*> taken = ObjectWindow::GetDragGroup().GetObjects();
    for (QRNForm* form : taken) {
      if (form != nullptr && form->GetFormType() == kFormTypePERK) component->AddPerk(form);
    }
    if (list != nullptr) FillList(component, list);
    handled = true;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == kAddCommand) {
    const uint8_t types[] = {kFormTypePERK};
    if (QRNForm* perk = SelectComponentForm(window, types, 1, nullptr)) {
      component->AddPerk(perk);
      // The perk goes into the component even without a list control; only the refill depends on
      // it.
      if (list != nullptr) FillList(component, list);
    }
    handled = true;
  }
  // Insert and the menu's new command arrive here together, as do Delete and the menu's delete
  // command. A create that yields no form still counts as handled.
  if (list != nullptr && create) {
    if (QRNForm* perk = QRNDialog::CreateFormWithDialog(window, kFormTypePERK)) {
      component->AddPerk(perk);
      FillList(component, list);
    }
    handled = true;
  } else if (list != nullptr && remove) {
    RemoveSelectedRanks(component, list);
    handled = true;
  }
  if (handled && result != nullptr) *result = 0;
  return handled;
}
