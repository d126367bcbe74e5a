/*
 * Edits the footsteps of a footstep set, one state at a time, in a list view. The form's shown
 * state decides which entries FillRows lists and which ones insertion and deletion change, so the
 * state has to be set before the rows are filled. Rows carry an index and no text; the list asks
 * for its text through LVN_GETDISPINFOA. Keys and the context menu lead to the same two
 * operations, which change the given form at once and then rebuild the rows.
 */
#include "Mondrel/QRNForms/Gameplay/VLTFootstepSet_Editor.h"

#include <cstdio>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTFootstep.h"
#include "QRNShared/QRNForms/Gameplay/VLTFootstepSet.h"

namespace footstep_set_editor {

using Editor = VLTFootstepSetEditor;

// One row per entry of the shown state; the row's data is the entry's index + 1 (0 never names a row).
void FillRows(VLTFootstepSet* form, HWND list) {
  // The first visible row is noted because deleting the rows loses the scroll position.
  const int top = int(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  const size_t count = form->GetEntries(form->GetShownState()).size();
  for (size_t i = 0; i < count; ++i) {
    ListViewInsertCallbackRow(list, reinterpret_cast<void*>(uintptr_t(i + 1)), 3, -1);
  }
  const int rows = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  if (top > 0 && top < rows) {
    // Going to the last row first makes the second call scroll upwards, which stops as soon as the
    // old top row appears at the upper edge. With 50 rows and top 20, going straight from row 0
    // would leave row 20 at the lower edge instead.
    SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(rows - 1), FALSE);
    SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(top), FALSE);
  }
}

VLTFootstep* EntryOfRow(VLTFootstepSet* form, uintptr_t data) {
  const auto& entries = form->GetEntries(form->GetShownState());
  // Data 1 names entries[0]. Zero and values past the end give null, which also covers a row whose
  // entry was removed after the list was filled.
  return data != 0 && data <= entries.size() ? entries[data - 1].m_footstep : nullptr;
}

void InsertFootstep(VLTFootstepSet* form, HWND window, HWND list) {
  QXTArray<QRNForm*> footsteps;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  // Offers the footsteps that are not marked deleted; without a data handler the array stays
  // empty.
  for (uint32_t i = 0; handler != nullptr && i < handler->GetFormCount(kFormTypeFSTP); ++i) {
    QRNForm* footstep = handler->GetFormAt(kFormTypeFSTP, i);
    if (footstep != nullptr && !footstep->IsDeleted()) footsteps.Add(footstep);
  }
  auto* chosen = dynamic_cast<VLTFootstep*>(
      QRNDialog::ShowFormSelectionDialog(window, nullptr, &footsteps, nullptr, nullptr, false));
  // A cancelled dialog or a form of another type ends here with the set unchanged.
  if (chosen == nullptr) return;
  const auto& entries = form->GetEntries(form->GetShownState());
  for (size_t i = entries.size(); i-- > 0;) {
    // A footstep the state already holds is not added again. The comparison goes through
    // IsDifferentForm and not through the pointers.
    if (entries[i].m_footstep != nullptr && !chosen->IsDifferentForm(entries[i].m_footstep)) return;
  }
  form->AppendFootstep(form->GetShownState(), chosen);
  FillRows(form, list);
}

void DeleteSelected(VLTFootstepSet* form, HWND list) {
  // The selection is turned into footsteps before anything is removed, because row data are
  // indices: after entry 1 of 4 is removed, the old index 3 would name nothing.
  std::vector<VLTFootstep*> selected;
  for (int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); row >= 0;
       row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) {
    selected.push_back(EntryOfRow(form, uintptr_t(ListViewGetItemData(list, row))));
  }
  const uint32_t state = form->GetShownState();
  for (VLTFootstep* footstep : selected) {
    // The last entry the selected footstep does not differ from (a null row removes the last null entry).
    const auto& entries = form->GetEntries(state);
    for (size_t i = entries.size(); i-- > 0;) {
      VLTFootstep* entry = entries[i].m_footstep;
      const bool same = footstep == nullptr ? entry == nullptr : entry != nullptr && !footstep->IsDifferentForm(entry);
      if (same) {
        form->RemoveEntry(state, i);
        // One entry is removed per selected row. Leaving the loop at once also avoids using the
        // entries after RemoveEntry has changed them.
        break;
      }
    }
  }
  FillRows(form, list);
}

void GetItemText(VLTFootstepSet* form, NMLVDISPINFOA* info) {
  // The list also asks for things other than text, and the buffer belongs to the list, so nothing
  // is written without a text request and a buffer with room.
  if ((info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) return;
  const VLTFootstep* footstep = EntryOfRow(form, uintptr_t(info->item.lParam));
  // A row without a footstep shows "-" in every column.
  char text[600] = "-";
  if (footstep != nullptr) {
    switch (info->item.iSubItem) {
      case 0: std::snprintf(text, sizeof text, "%s", footstep->GetTag().c_str() ? footstep->GetTag().c_str() : ""); break;
      case 1: std::snprintf(text, sizeof text, "%s", footstep->GetFormEditorID()); break;
      // The form ID is padded to eight hexadecimal digits, so 0x1A2B shows as 00001A2B.
      default: std::snprintf(text, sizeof text, "%08X", footstep->GetFormID()); break;
    }
  }
  std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", text);
}

void ShowListMenu(HWND window) {
  DialogExtraPopupMenu* menu = QRNDialog::FindPopupMenu(window, Editor::kListMenu);
  if (menu == nullptr || menu->m_subMenu == nullptr) return;
  // Marks the footstep list as the menu's user. HandleMessage checks this mark before it takes the
  // insert and delete commands. TrackPopupMenu is called without TPM_RETURNCMD, so the choice
  // arrives there as WM_COMMAND.
  menu->m_reserved = uint32_t(Editor::kFootstepList);
  POINT cursor{};
  GetCursorPos(&cursor);
  TrackPopupMenu(menu->m_subMenu, TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, window, nullptr);
}

}  // namespace footstep_set_editor


void VLTFootstepSetEditor::Install() {
  VLTFootstepSet::DialogFunctions functions;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_handleMessage = &HandleMessage;
  VLTFootstepSet::SetDialogFunctions(functions);
}

void VLTFootstepSetEditor::SetFormDialog(VLTFootstepSet* form, HWND window) {
  // The state matches the first combo entry selected below; both must be set before FillRows so
  // that the rows belong to the state on show.
  form->SetShownState(0);
  HWND combo = GetDlgItem(window, kStateCombo);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (uint32_t state = 0; state < VLTFootstepSet::kStateCount; ++state) {
    ComboBoxAddItem(combo, VLTFootstepSet::GetStateName(state), reinterpret_cast<void*>(uintptr_t(state)), false);
  }
  ComboBoxSetCurSel(combo, 0);
  QRNDialog::AddPopupMenu(window, kListMenu);
  if (HWND list = GetDlgItem(window, kFootstepList)) {
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
                 LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // Deleting column 0 until the call fails clears the columns, so filling the dialog again does
    // not double them.
    while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
    }
    RECT client{};
    GetClientRect(list, &client);
    // Room is kept for the vertical scroll bar and for the 4-pixel third column. With a client
    // width of 421 and a 17-pixel bar, 400 remain, giving columns of 160 and 240.
    const int width = int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL) - 4;
    ListViewInsertColumn(list, 0, "类型", int(width * 0.4f), LVCFMT_LEFT);
    ListViewInsertColumn(list, 1, "EditorID", int(width * 0.6f), LVCFMT_LEFT);
    ListViewInsertColumn(list, 2, "NumericID", 4, LVCFMT_LEFT);
    footstep_set_editor::FillRows(form, list);
  }
  form->QRNForm::SetFormDialog(window);
}

bool VLTFootstepSetEditor::HandleMessage(VLTFootstepSet* form, HWND window, uint32_t message, WPARAM wParam,
                                         LPARAM lParam, INT_PTR* result) {
  HWND list = GetDlgItem(window, kFootstepList);
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom == UINT_PTR(kFootstepList)) {
      if (header->code == LVN_KEYDOWN) {
        const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey;
        // Other keys are not taken here and go on to the form's own handler at the end.
        if (key == VK_INSERT || key == VK_DELETE) {
          if (key == VK_INSERT) {
            footstep_set_editor::InsertFootstep(form, window, list);
          } else {
            footstep_set_editor::DeleteSelected(form, list);
          }
          if (result != nullptr) *result = 0;
          return true;
        }
      } else if (header->code == NM_RCLICK) {
        footstep_set_editor::ShowListMenu(window);
        if (result != nullptr) *result = 0;
        return true;
      } else if (header->code == LVN_GETDISPINFOA) {
        footstep_set_editor::GetItemText(form, reinterpret_cast<NMLVDISPINFOA*>(lParam));
        if (result != nullptr) *result = 0;
        return true;
      }
    }
  } else if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    if (id == kMenuInsert || id == kMenuDelete) {
      DialogExtraPopupMenu* menu = QRNDialog::FindPopupMenu(window, kListMenu);
      // The commands count as the list's only if ShowListMenu marked the menu; otherwise they go
      // on to the form's handler.
      if (menu != nullptr && menu->m_reserved == uint32_t(kFootstepList)) {
        if (id == kMenuInsert) {
          footstep_set_editor::InsertFootstep(form, window, list);
        } else {
          footstep_set_editor::DeleteSelected(form, list);
        }
        if (result != nullptr) *result = 0;
        return true;
      }
    } else if (id == kStateCombo && HIWORD(wParam) == CBN_SELCHANGE) {
      // The combo's item data is the state number. The shown state has to change before the rows
      // are rebuilt, since FillRows reads it from the form.
      form->SetShownState(uint32_t(uintptr_t(ComboBoxGetSelectedData(GetDlgItem(window, kStateCombo)))));
      footstep_set_editor::FillRows(form, list);
      if (result != nullptr) *result = 0;
      return true;
    }
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
