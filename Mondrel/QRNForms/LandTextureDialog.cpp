/*
 * Moves a land texture's values between its form and the dialog window, and handles the dialog's
 * messages. Install gives the form class the four entry points. Edits take two routes: the
 * material type and the three numbers reach the form in GetFormDialog, while texture set and grass
 * changes are written to it as they happen. The grass rows hold only form pointers, and their text
 * and icon are supplied when the list view asks. A grass change goes to the form first, and the
 * rows are then rebuilt from it. Messages not used here go to the texture set preview and then to
 * QRNForm.
 */
#include "Mondrel/QRNForms/LandTextureDialog.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Mondrel/QRNForms/TextureSetPreview.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"

namespace {

// Only the upper limit varies, as SetFormDialog gives each edit a minimum of 0. The limits must
// stay at or below 255, because ReadByte keeps one byte.
struct NumberField {
  int m_edit;
  float m_maximum;
};
const NumberField kNumberFields[] = {
    {LandTextureDialog::kFrictionEdit, 100.0f},
    {LandTextureDialog::kSecondPhysicsEdit, 200.0f},
    {LandTextureDialog::kSpecularExponentEdit, 100.0f},
};

// Empty or non-numeric text gives 0, so a cleared edit stores 0. The cast keeps the low 8 bits:
// 200 stays 200, but 300 would become 44, which is why the edits are limited first.
uint8_t ReadByte(HWND window, int edit) { return uint8_t(GetDlgItemInt(window, edit, nullptr, FALSE)); }

HWND GrassList(HWND window) { return GetDlgItem(window, LandTextureDialog::kGrassList); }

QRNForm* RowGrass(HWND list, int row) { return static_cast<QRNForm*>(ListViewGetItemData(list, row)); }

// The rows of every grass that is not deleted, in the form's order.
void FillGrassRows(const QRNLandTexture& form, HWND list) {
  // Skipping deleted grasses makes row numbers differ from the form's indices: with A, deleted B
  // and C, C is row 1 but index 2. Code that goes from a row to the form therefore uses the row's
  // pointer, not its position.
  for (QRNForm* grass : form.GetGrasses()) {
    if (!grass->IsDeleted()) ListViewInsertCallbackItem(list, grass, true, -1);
  }
}

// Refills the list after a change, keeping its scroll position; selected
// (null: nothing) is selected again.
void RefillGrassList(const QRNLandTexture& form, HWND list, QRNForm* selected) {
  if (list == nullptr) return;
  // Read before the rows are deleted, since an empty list has no scroll position left to keep.
  const int top = int(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  FillGrassRows(form, list);
  const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  // Going to the last row first makes the next call scroll upwards, which puts the old top row at
  // the upper edge. With 20 rows, 5 visible and top 7, the view goes to 15-19 and then to 7-11;
  // asking for row 7 directly would show 3-7. If the list has shrunk to top rows or fewer, both
  // calls are skipped.
  if (top > 0 && top < count) SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(count - 1), FALSE);
  if (top >= 0 && top < count) SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(top), FALSE);
  if (selected != nullptr) ListViewSelectItemByData(list, selected, false);
}

void SetupGrassList(HWND list) {
  // With this style the list view does not destroy its image list when it is destroyed. The icons
  // belong to the editor and must outlive this dialog.
  SetWindowLongPtrA(list, GWL_STYLE, GetWindowLongPtrA(list, GWL_STYLE) | LVS_SHAREIMAGELISTS);
  if (HIMAGELIST images = EditorStartupState::GetObjectIconList()) {
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  }
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  // Deleting column 0 fails once no column is left, which ends the loop. Setting up the same list
  // again thus still gives a single column.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  RECT client{};
  GetClientRect(list, &client);
  // The scroll bar's width is left free, so a vertical bar that appears later does not force a
  // horizontal one: a client width of 200 and a bar of 17 give a column of 183.
  ListViewInsertColumn(list, 0, "Grass", int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL),
                       LVCFMT_LEFT);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
}

// Moves the selected grass one place up (-1) or down (+1); it stays selected.
void MoveSelectedGrass(QRNLandTexture& form, HWND list, int direction) {
  QRNForm* grass = static_cast<QRNForm*>(ListViewGetSelectedData(list));
  if (grass == nullptr) return;
  const std::vector<QRNForm*>& grasses = form.GetGrasses();
  // The index is looked up by pointer because MoveGrass counts in the form's list, which may hold
  // deleted grasses that have no row.
  const auto found = std::find(grasses.begin(), grasses.end(), grass);
  if (found == grasses.end()) return;
  form.MoveGrass(uint32_t(found - grasses.begin()), direction);
  RefillGrassList(form, list, grass);
}

// Works in two passes: the selected pointers are collected while the rows still exist, then the
// grasses are removed and the list is rebuilt once. The search starts after the given row, so -1
// begins at row 0; with rows 1 and 3 selected it yields 1, 3 and then -1.
void DeleteSelectedGrasses(QRNLandTexture& form, HWND list) {
  std::vector<QRNForm*> selected;
  for (int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); row >= 0;
       row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) {
    if (QRNForm* grass = RowGrass(list, row)) selected.push_back(grass);
  }
  if (selected.empty()) return;
  for (QRNForm* grass : selected) form.RemoveGrass(grass);
  RefillGrassList(form, list, nullptr);
}

void ShowGrassMenu(HWND window) {
  DialogExtraPopupMenu* menu = QRNDialog::FindPopupMenu(window, LandTextureDialog::kGrassMenu);
  if (menu == nullptr || menu->m_subMenu == nullptr) return;
  // Marks the menu as opened over the grass list before it is shown. The choice arrives later as a
  // WM_COMMAND, and IsGrassMenuOpenedOverList checks this mark then.
  menu->m_reserved = uint32_t(LandTextureDialog::kGrassList);
  POINT cursor{};
  GetCursorPos(&cursor);
  TrackPopupMenu(menu->m_subMenu, TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, window, nullptr);
}

bool IsGrassMenuOpenedOverList(HWND window) {
  const DialogExtraPopupMenu* menu = QRNDialog::FindPopupMenu(window, LandTextureDialog::kGrassMenu);
  return menu != nullptr && menu->m_reserved == uint32_t(LandTextureDialog::kGrassList);
}

// Returns true with out set to 0 when the notification is used up; false lets HandleMessage pass
// it on to the preview and the base form.
bool HandleGrassListNotify(QRNLandTexture& form, HWND window, const NMHDR* header, INT_PTR& out) {
  HWND list = header->hwndFrom;
  switch (header->code) {
    case LVN_GETDISPINFOA: {
      auto* info = reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header));
      const QRNForm* grass = reinterpret_cast<const QRNForm*>(info->item.lParam);
      if (grass == nullptr) return false;
      // The name is written into the list view's own buffer and cut to fit: a cchTextMax of 8
      // leaves 7 characters and the terminator.
      if ((info->item.mask & LVIF_TEXT) != 0 && info->item.pszText != nullptr && info->item.cchTextMax > 0) {
        std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", grass->GetFormEditorID());
      }
      if ((info->item.mask & LVIF_IMAGE) != 0) info->item.iImage = LandTextureDialog::kGrassImage;
      out = 0;
      return true;
    }
    case LVN_KEYDOWN: {
      const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey;
      // The arrow keys are sent as commands, so they share the move code in HandleMessage. Delete
      // calls its function directly, because the delete command is accepted only after the popup
      // was opened over the list.
      if (key == VK_LEFT || key == VK_RIGHT) {
        const int command = key == VK_LEFT ? LandTextureDialog::kMoveUpCommand : LandTextureDialog::kMoveDownCommand;
        SendMessageA(window, WM_COMMAND, WPARAM(command), 0);
      } else if (key == VK_DELETE) {
        DeleteSelectedGrasses(form, list);
      } else {
        return false;
      }
      out = 0;
      return true;
    }
    case NM_RCLICK:
      ShowGrassMenu(window);
      out = 0;
      return true;
    default:
      return false;
  }
}

}  // namespace

void LandTextureDialog::Install() {
  QRNLandTexture::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_closeFormDialog = &CloseFormDialog;
  QRNLandTexture::SetDialogFunctions(functions);
}

void LandTextureDialog::SetFormDialog(QRNLandTexture* form, HWND window) {
  HWND textureSets = GetDlgItem(window, kTextureSetCombo);
  // The combo must be filled before the selection, which looks for the entry carrying the form's
  // pointer.
  QRNDialog::FillFormComboBox(textureSets, kFormTypeTXST, true, true, nullptr, nullptr, nullptr, nullptr);
  ComboBoxSelectByData(textureSets, form->GetTextureSetForm());
  HWND materials = GetDlgItem(window, kMaterialTypeCombo);
  QRNDialog::FillFormComboBox(materials, kFormTypeMATT, true, true, nullptr, nullptr, nullptr, nullptr);
  ComboBoxSelectByData(materials, form->GetMaterialType());
  for (const NumberField& field : kNumberFields) {
    ClampEditControl(GetDlgItem(window, field.m_edit), 0.0f, field.m_maximum, true, 0);
  }
  SetDlgItemInt(window, kFrictionEdit, form->GetFriction(), FALSE);
  SetDlgItemInt(window, kSecondPhysicsEdit, form->GetSecondPhysicsValue(), FALSE);
  SetDlgItemInt(window, kSpecularExponentEdit, form->GetSpecularExponent(), FALSE);
  TextureSetPreview::Show(window, form->GetTextureSet());
  if (HWND list = GrassList(window)) {
    SetupGrassList(list);
    FillGrassRows(*form, list);
  }
  // Added once per window, so filling the same dialog again does not attach a second menu.
  if (QRNDialog::FindPopupMenu(window, kGrassMenu) == nullptr) QRNDialog::AddPopupMenu(window, kGrassMenu);
  // The qualified name runs QRNForm's own version without virtual dispatch; the other entry points
  // end in the same way.
  form->QRNForm::SetFormDialog(window);
}

void LandTextureDialog::GetFormDialog(QRNLandTexture* form, HWND window) {
  form->SetMaterialType(static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, kMaterialTypeCombo))));
  form->SetFriction(ReadByte(window, kFrictionEdit));
  form->SetSecondPhysicsValue(ReadByte(window, kSecondPhysicsEdit));
  form->SetSpecularExponent(ReadByte(window, kSpecularExponentEdit));
  form->QRNForm::GetFormDialog(window);
}

void LandTextureDialog::CloseFormDialog(QRNLandTexture* form, HWND window) {
  TextureSetPreview::Close(window);
  form->QRNForm::CloseFormDialog(window);
}

bool LandTextureDialog::HandleMessage(QRNLandTexture* form, HWND window, uint32_t message, WPARAM wParam,
                                      LPARAM lParam, INT_PTR* result) {
  INT_PTR ignored = 0;
  // Callers may pass a null result; out then refers to a local, so the cases below can write it
  // without a test.
  INT_PTR& out = result != nullptr ? *result : ignored;
  HWND list = GrassList(window);
  switch (message) {
    case WM_COMMAND: {
      const int command = LOWORD(wParam);
      if (command == kTextureSetCombo && HIWORD(wParam) == CBN_SELCHANGE) {
        // The old preview is closed before the form changes, and the new one is shown afterwards
        // because Show takes the set from the form.
        TextureSetPreview::Close(window);
        form->SetTextureSet(static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, kTextureSetCombo))));
        TextureSetPreview::Show(window, form->GetTextureSet());
        out = 0;
        return true;
      }
      // A high word of 0 fits menu choices, button clicks and the commands sent for the arrow
      // keys.
      if (HIWORD(wParam) == 0 && (command == kMoveUpCommand || command == kMoveDownCommand) && list != nullptr) {
        MoveSelectedGrass(*form, list, command == kMoveUpCommand ? -1 : 1);
        out = 0;
        return true;
      }
      if (HIWORD(wParam) == 0 && command == kDeleteCommand && list != nullptr && IsGrassMenuOpenedOverList(window)) {
        DeleteSelectedGrasses(*form, list);
        // Clearing the mark keeps a later command with the same number from deleting grasses
        // unless the menu was opened over the list again.
        if (DialogExtraPopupMenu* menu = QRNDialog::FindPopupMenu(window, kGrassMenu)) menu->m_reserved = 0;
        out = 0;
        return true;
      }
      break;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header != nullptr && header->idFrom == UINT_PTR(kGrassList) && HandleGrassListNotify(*form, window, header, out)) {
        return true;
      }
      break;
    }
    case QRNDialog::kAcceptsFormDropMessage:
      // While dragging, only grasses are taken, and only by the grass list.
      if (list != nullptr && reinterpret_cast<HWND>(lParam) == list) {
        // The low byte of wParam is the dragged form's type. A refusal also returns true, since 0
        // in out is the answer.
        out = (wParam & 0xFF) == kFormTypeGRAS ? 1 : 0;
        return true;
      }
      break;
    case kTakeDragGroupMessage:
      if (list != nullptr && lParam != 0 && WindowFromPoint(*reinterpret_cast<const POINT*>(lParam)) == list) {
        // A copy: the group may change while grasses are added.
        const std::vector<QRNForm*> dropped = ObjectWindow::GetDragGroup().GetObjects();
        QRNForm* added = nullptr;
        for (QRNForm* grass : dropped) {
          // Ends as the last grass that AddGrass accepted, which is the one selected after the
          // refill: if the third of three is refused, the second is selected.
          if (grass != nullptr && form->AddGrass(grass)) added = grass;
        }
        RefillGrassList(*form, list, added);
        out = 0;
        return true;
      }
      break;
    default:
      break;
  }
  if (TextureSetPreview::HandleMessage(window, message, wParam, lParam, result)) return true;
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
