/*
 * Edits which impact data each material type maps to, through a list with one row per material.
 * The rows hold only the material pointer; GetItemText looks the pair up in the form whenever the
 * list asks for text, so the form is the one place where the mapping is kept. HandleMessage turns
 * keys, menu commands and the fill button into calls that change the form and then rebuild the
 * rows with Refresh. SetFormDialog creates the columns and the pop-up menu that those handlers
 * rely on.
 */
#include "Mondrel/QRNForms/Gameplay/VLTImpactDataSet_Editor.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTImpactDataSet.h"

namespace impact_set_editor {

using Editor = VLTImpactDataSetEditor;

// Case-insensitive by editor ID, a null form first.
bool ComesBefore(const QRNForm* a, const QRNForm* b) {
  // Two null forms count as equal, which keeps this a strict ordering, as stable_sort requires.
  if (a == nullptr || b == nullptr) return a == nullptr && b != nullptr;
  return strcasecmp(a->GetFormEditorID(), b->GetFormEditorID()) < 0;
}

// Deleted forms and empty slots are left out, and without a data handler the result is empty.
std::vector<QRNForm*> FormsOfType(uint8_t type) {
  std::vector<QRNForm*> forms;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  for (uint32_t i = 0; handler != nullptr && i < handler->GetFormCount(type); ++i) {
    QRNForm* form = handler->GetFormAt(type, i);
    if (form != nullptr && !form->IsDeleted()) forms.push_back(form);
  }
  return forms;
}

// The search starts before row 0 with -1, and each hit is the start of the next search, which does
// not look at its start row again. The result is a copy, so callers can change the form and
// rebuild the list while they use it.
std::vector<QRNForm*> SelectedMaterials(HWND list) {
  std::vector<QRNForm*> selected;
  for (int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); row >= 0;
       row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) {
    if (auto* material = static_cast<QRNForm*>(ListViewGetItemData(list, row))) selected.push_back(material);
  }
  return selected;
}

// Every material type that is not deleted, sorted by editor ID.
void FillRows(HWND list) {
  std::vector<QRNForm*> materials = FormsOfType(kFormTypeMATT);
  std::stable_sort(materials.begin(), materials.end(), &ComesBefore);
  for (QRNForm* material : materials) ListViewInsertCallbackRow(list, material, 4, -1);
}

// Shows the rows again after a change, keeping the top row.
void Refresh(HWND list) {
  // Read before the rows are deleted, because that loses the scroll position.
  const int top = int(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  FillRows(list);
  const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  if (top > 0 && top < count) {
    // Going to the last row first makes the second call scroll upwards, which puts the old top row
    // at the upper edge. With 50 rows, 10 of them visible, and top 20, row 49 is shown first and
    // then rows 20 to 29.
    SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(count - 1), FALSE);
    SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(top), FALSE);
  }
}

// Maps all selected materials to one impact data. The picker does not open when there is nothing
// to choose from, and a null choice leaves the form and the list as they were.
void InsertImpactData(VLTImpactDataSet* form, HWND window, HWND list) {
  const std::vector<QRNForm*> impacts = FormsOfType(kFormTypeIPCT);
  if (impacts.empty()) return;
  QXTArray<QRNForm*> candidates;
  for (QRNForm* impact : impacts) candidates.Add(impact);
  QRNForm* chosen = QRNDialog::ShowFormSelectionDialog(window, nullptr, &candidates, nullptr, nullptr, false);
  if (chosen == nullptr) return;
  for (QRNForm* material : SelectedMaterials(list)) form->SetImpactData(material, chosen);
  Refresh(list);
}

void DeleteSelected(VLTImpactDataSet* form, HWND list) {
  // Null as the impact data removes the material's pair.
  for (QRNForm* material : SelectedMaterials(list)) form->SetImpactData(material, nullptr);
  Refresh(list);
}

// Every other row takes the first row's impact data (or loses its pair when the first has none).
void FillFromFirstRow(VLTImpactDataSet* form, HWND window, HWND list) {
  if (MessageBoxA(window, "This will auto-populate the list from the first entry. Are you sure?", "Confirm",
                  MB_YESNO) != IDYES) {
    return;
  }
  // Row 0 is the material that sorts first by editor ID, whichever rows are selected.
  auto* first = static_cast<QRNForm*>(ListViewGetItemData(list, 0));
  if (first == nullptr) return;
  QRNForm* impact = form->GetImpactData(first);
  const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 1; row < count; ++row) {
    if (auto* material = static_cast<QRNForm*>(ListViewGetItemData(list, row))) form->SetImpactData(material, impact);
  }
  Refresh(list);
}

// Answers the list's request for the text of one cell. The row's material arrives in lParam, and
// its impact data is looked up anew each time.
void GetItemText(VLTImpactDataSet* form, NMLVDISPINFOA* info) {
  if ((info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) return;
  const auto* material = reinterpret_cast<const QRNForm*>(info->item.lParam);
  if (material == nullptr) return;
  const QRNForm* impact = form->GetImpactData(material);
  // The dash stays in columns 2 and 3 when the material has no impact data.
  char text[600] = "-";
  switch (info->item.iSubItem) {
    case 0:
      std::snprintf(text, sizeof text, "%s", material->GetFormEditorID());
      break;
    case 1:
      std::snprintf(text, sizeof text, "%08X", material->GetFormID());
      break;
    case 2:
      if (impact != nullptr) std::snprintf(text, sizeof text, "%s", impact->GetFormEditorID());
      break;
    default:
      if (impact != nullptr) std::snprintf(text, sizeof text, "%08X", impact->GetFormID());
      break;
  }
  // Text longer than the list's buffer is cut to fit and still terminated.
  std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", text);
}

void ShowListMenu(HWND window) {
  DialogExtraPopupMenu* menu = QRNDialog::FindPopupMenu(window, Editor::kListMenu);
  if (menu == nullptr || menu->m_subMenu == nullptr) return;
  // Marks the menu as opened from the material list. It must be set before the menu is tracked,
  // since the choice reaches HandleMessage as a WM_COMMAND that is accepted only with this mark.
  menu->m_reserved = uint32_t(Editor::kMaterialList);
  POINT cursor{};
  GetCursorPos(&cursor);
  TrackPopupMenu(menu->m_subMenu, TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, window, nullptr);
}

}  // namespace impact_set_editor

// No function for reading the dialog back is set, because each edit changes the form at once.
void VLTImpactDataSetEditor::Install() {
  VLTImpactDataSet::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  VLTImpactDataSet::SetDialogFunctions(functions);
}

void VLTImpactDataSetEditor::SetFormDialog(VLTImpactDataSet* form, HWND window) {
  if (HWND list = GetDlgItem(window, kMaterialList)) {
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
                 LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // Removes column 0 until the call fails, so that filling the same window again does not add a
    // second set of columns.
    while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
    }
    RECT client{};
    GetClientRect(list, &client);
    // The 8 pixels are the two ID columns of 4 each. A client width of 425 with a scroll bar of 17
    // leaves 400, which gives columns of 160 and 240.
    const int width = int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL) - 8;
    ListViewInsertColumn(list, 0, "类型", int(width * 0.4f), LVCFMT_LEFT);
    ListViewInsertColumn(list, 1, "TypeID", 4, LVCFMT_LEFT);
    ListViewInsertColumn(list, 2, "碰撞数据", int(width * 0.6f), LVCFMT_LEFT);
    ListViewInsertColumn(list, 3, "ImpactDataID", 4, LVCFMT_LEFT);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    impact_set_editor::FillRows(list);
  }
  // The check keeps a second fill of the window from adding the menu twice.
  if (QRNDialog::FindPopupMenu(window, kListMenu) == nullptr) QRNDialog::AddPopupMenu(window, kListMenu);
  form->QRNForm::SetFormDialog(window);
}

bool VLTImpactDataSetEditor::HandleMessage(VLTImpactDataSet* form, HWND window, uint32_t message, WPARAM wParam,
                                           LPARAM lParam, INT_PTR* result) {
  using namespace impact_set_editor;
  INT_PTR ignored = 0;
  // Callers may pass no result pointer; the answer then goes to a local that is dropped.
  INT_PTR& out = result != nullptr ? *result : ignored;
  HWND list = GetDlgItem(window, kMaterialList);
  if (message == WM_NOTIFY && list != nullptr) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header != nullptr && header->idFrom == UINT_PTR(kMaterialList)) {
      switch (header->code) {
        case LVN_GETDISPINFOA:
          GetItemText(form, reinterpret_cast<NMLVDISPINFOA*>(header));
          out = 0;
          return true;
        case LVN_KEYDOWN: {
          const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey;
          if (key == VK_INSERT) {
            InsertImpactData(form, window, list);
          } else if (key == VK_DELETE) {
            DeleteSelected(form, list);
          } else {
            // Other keys leave the switch and end up with QRNForm at the bottom.
            break;
          }
          out = 0;
          return true;
        }
        case NM_RCLICK:
          ShowListMenu(window);
          out = 0;
          return true;
        default:
          break;
      }
    }
  }
  // A high word of 0 covers both menu choices and button clicks, as BN_CLICKED is 0.
  if (message == WM_COMMAND && list != nullptr && HIWORD(wParam) == 0) {
    const int command = LOWORD(wParam);
    DialogExtraPopupMenu* menu = QRNDialog::FindPopupMenu(window, kListMenu);
    const bool fromMenu = menu != nullptr && menu->m_reserved == uint32_t(kMaterialList);
    if (fromMenu && (command == kInsertCommand || command == kDeleteCommand)) {
      // One right click is good for one command; clearing the mark keeps a later command with the
      // same number from being taken for the list's.
      menu->m_reserved = 0;
      if (command == kInsertCommand) {
        InsertImpactData(form, window, list);
      } else {
        DeleteSelected(form, list);
      }
      out = 0;
      return true;
    }
    if (command == kFillButton) {
      FillFromFirstRow(form, window, list);
      out = 0;
      return true;
    }
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
