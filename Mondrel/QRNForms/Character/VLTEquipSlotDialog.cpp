/*
 * Runs the parent slot list and the "use all parents" box of the equip slot dialog. Install hands
 * three functions to VLTEquipSlot, which the form's dialog calls then go through. Keys, popup menu
 * commands and drops all end in a change of the form's parents followed by an update of the list,
 * so the parents change at once, while the box is read only in GetFormDialog. The rows carry form
 * pointers and no text; HandleMessage supplies the editor ID when the list asks for it.
 */
#include "Mondrel/QRNForms/Character/VLTEquipSlotDialog.h"

#include <cstdio>

#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Character/VLTEquipSlot.h"
#include "QRNShared/QRNForms/FormEnumString.h"

namespace {

constexpr uint32_t kEquipSlotPopupMenu = 270;

// Rebuilds the whole list from the form, in the order of its parents, so it can be called after
// any change.
void FillParentSlotList(VLTEquipSlot* form, HWND window) {
  HWND list = GetDlgItem(window, VLTEquipSlot::kParentList);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (uint32_t i = 0; i < form->GetParentCount(); ++i) ListViewInsertCallbackItem(list, form->GetParent(i), false, int(i));
}

// Returns true when the key was used, even if nothing changed, as with an empty candidate list or
// a cancelled selection.
bool HandleParentSlotKey(VLTEquipSlot* form, HWND window, uint16_t key) {
  HWND list = GetDlgItem(window, VLTEquipSlot::kParentList);
  if (key == VK_INSERT) {
    QXTArray<QRNForm*> candidates;
    if (QRNDataHandler* handler = QRNDataHandler::GetSingleton()) {
      for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeEQUP); ++i) {
        if (QRNForm* slot = handler->GetFormAt(kFormTypeEQUP, i)) candidates.Add(slot);
      }
    }
    if (candidates.GetSize() == 0) return true;
    auto* chosen = dynamic_cast<VLTEquipSlot*>(QRNDialog::ShowFormSelectionDialog(window, nullptr, &candidates, nullptr, nullptr, false));
    // The list is rebuilt only if AddParent accepted the chosen slot.
    if (chosen != nullptr && form->AddParent(chosen)) FillParentSlotList(form, window);
    return true;
  }
  if (key == VK_DELETE) {
    // The search starts after index - 1 because deleting a row moves the later ones up. After row
    // 3 is deleted the old row 4 sits at 3, and a search that starts after 2 still finds it.
    for (int index = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); index >= 0;
         index = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(index - 1), LVNI_SELECTED))) {
      const QRNForm* slot = static_cast<const QRNForm*>(ListViewGetItemData(list, index));
      // The parent is found by its pointer, so the row number need not equal its index in the
      // form. The loop stops at the match, since removal changes the count and the positions it
      // runs over.
      for (uint32_t i = 0; i < form->GetParentCount(); ++i) {
        if (form->GetParent(i) == slot) {
          form->RemoveParentAt(i);
          break;
        }
      }
      SendMessageA(list, LVM_DELETEITEM, WPARAM(index), 0);
      if (index == 0) break;
    }
    return true;
  }
  return false;
}

}  // namespace

void VLTEquipSlotDialog::Install() {
  VLTEquipSlot::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  VLTEquipSlot::SetDialogFunctions(functions);
}

void VLTEquipSlotDialog::SetFormDialog(VLTEquipSlot* form, HWND window) {
  HWND list = GetDlgItem(window, VLTEquipSlot::kParentList);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // Deletes column 0 until the list reports failure, so filling the dialog again does not add a
  // second column.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  RECT client = {};
  GetClientRect(list, &client);
  // Leaves room for the vertical scroll bar, so its appearance does not force a horizontal one: a
  // client width of 300 and a bar of 17 give a column of 283.
  ListViewInsertColumn(list, 0, "Parent", int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL),
                       LVCFMT_LEFT);
  FillParentSlotList(form, window);
  CheckDlgButton(window, VLTEquipSlot::kUseAllParentsBox,
                 (form->GetSlotFlags() & VLTEquipSlot::kFlagUseAllParents) != 0 ? BST_CHECKED : BST_UNCHECKED);
  AttachComponentPopupMenu(window, kEquipSlotPopupMenu);
  // The qualified name calls the QRNForm version directly and bypasses any override in
  // VLTEquipSlot.
  form->QRNForm::SetFormDialog(window);
}

void VLTEquipSlotDialog::GetFormDialog(VLTEquipSlot* form, HWND window) {
  form->QRNForm::GetFormDialog(window);
  const bool all = IsDlgButtonChecked(window, VLTEquipSlot::kUseAllParentsBox) == BST_CHECKED;
  const uint32_t flags = form->GetSlotFlags();
  // Only the one bit changes; the other slot flags pass through.
  form->SetSlotFlags(all ? flags | VLTEquipSlot::kFlagUseAllParents : flags & ~VLTEquipSlot::kFlagUseAllParents);
}

void VLTEquipSlotDialog::AddDroppedSlots(VLTEquipSlot* form, HWND window, const std::vector<QRNForm*>& forms) {
  // A copy: adding may be asked from the group it reads.
  const std::vector<QRNForm*> group = forms;
  for (QRNForm* dropped : group) {
    // Forms of other types in a mixed group are skipped, and the list is rebuilt once after the
    // loop.
    if (dropped != nullptr && dropped->GetFormType() == kFormTypeEQUP) form->AddParent(dynamic_cast<VLTEquipSlot*>(dropped));
  }
  FillParentSlotList(form, window);
}

bool VLTEquipSlotDialog::HandleMessage(VLTEquipSlot* form, HWND window, uint32_t message, WPARAM wParam,
                                       LPARAM lParam, INT_PTR* result) {
  INT_PTR dummy = 0;
  // Lets the code below write its answer even when the caller passes no result.
  INT_PTR& out = result != nullptr ? *result : dummy;
  HWND list = GetDlgItem(window, VLTEquipSlot::kParentList);
  if (message == kDropQueryMessage) {
    // Here lParam is the window being asked about and the low byte of wParam the form type. The
    // answer is 1 for an equip slot and 0 for other types; for another window the message is left
    // unhandled.
    if (lParam == 0 || reinterpret_cast<HWND>(lParam) != list) return false;
    out = (wParam & 0xFF) == kFormTypeEQUP ? 1 : 0;
    return true;
  }
  if (message == kDropMessage) {
    // For the drop itself lParam points to a screen position, which WindowFromPoint needs to tell
    // whether the list was hit.
    if (list != nullptr && lParam != 0 && WindowFromPoint(*reinterpret_cast<const POINT*>(lParam)) == list) {
      AddDroppedSlots(form, window, ObjectWindow::GetDragGroup().GetObjects());
    }
    return false;
  }
  // The menu commands count only while the menu's recorded control is the parent list. They take
  // the same path as Insert and Delete, and the record is then cleared so that a later command is
  // not applied to this list.
  if (message == WM_COMMAND && (LOWORD(wParam) == kListMenuNewCommand || LOWORD(wParam) == kListMenuDeleteCommand) &&
      GetComponentPopupMenuControl(window, kEquipSlotPopupMenu) == VLTEquipSlot::kParentList) {
    HandleParentSlotKey(form, window, LOWORD(wParam) == kListMenuNewCommand ? VK_INSERT : VK_DELETE);
    SetComponentPopupMenuControl(window, kEquipSlotPopupMenu, 0);
    return true;
  }
  if (message != WM_NOTIFY || lParam == 0) return false;
  const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header->idFrom != UINT_PTR(VLTEquipSlot::kParentList)) return false;
  if (header->code == LVN_KEYDOWN) {
    if (!HandleParentSlotKey(form, window, reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey)) return false;
    out = 0;
    return true;
  }
  if (header->code == LVN_GETDISPINFOA) {
    NMLVDISPINFOA* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
    const QRNForm* slot = reinterpret_cast<const QRNForm*>(info->item.lParam);
    // Writes into the list's own buffer, at most cchTextMax characters with the ending zero, and
    // only when text is asked for. A row without a form shows empty text.
    if (info->item.iSubItem == 0 && (info->item.mask & LVIF_TEXT) != 0 && info->item.pszText != nullptr &&
        info->item.cchTextMax > 0) {
      std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", slot != nullptr ? slot->GetFormEditorID() : "");
    }
    return true;
  }
  if (header->code == NM_RCLICK) {
    ShowComponentPopupMenu(window, kEquipSlotPopupMenu, VLTEquipSlot::kParentList);
    return true;
  }
  return false;
}
