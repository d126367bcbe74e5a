/*
 * Shows a camera path's shots in a list view and lets the user insert, delete, reorder and drop
 * them, next to the path's conditions, zoom mode and shot-required flag. List edits go into the
 * form at once and the list is then rebuilt from it, so the form is the only record of the order;
 * the check box and radios are read back only in GetFormDialog. Each row carries its VLTCameraShot
 * pointer as item data, which is how a selection leads back to a shot. HandleMessage tries the
 * shot list first, then the conditions panel, then the QRNForm base.
 */
#include "Mondrel/QRNForms/Gameplay/VLTCameraPath_Editor.h"

#include <cstdio>
#include <vector>

#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindow.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTCameraPath.h"
#include "QRNShared/QRNForms/Gameplay/VLTCameraShot.h"

namespace {

using PathEditor = VLTCameraPathEditor;

// The shot list's columns: title and share of the width.
struct ShotColumn {
  const char* m_title;
  float m_share;
};
// The shares add up to 1. With 500 pixels to divide, the columns get 140, 90, 90, 90, 45 and 45.
// ShotRowTexts fills its cells in this same order, so the two must change together.
constexpr ShotColumn kShotColumns[] = {{"Editor ID", 0.28f}, {"Location", 0.18f}, {"Target", 0.18f},
                                       {"Action", 0.18f},    {"Min Time", 0.09f}, {"Max Time", 0.09f}};

void SetUpShotColumns(HWND list) {
  // FillShotList calls this on every refill; existing columns are kept, along with any widths the
  // user has dragged.
  if (ListViewGetColumnCount(list) > 0) return;
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  RECT client{};
  GetClientRect(list, &client);
  // Room for the vertical scroll bar is set aside, so that its appearance does not force a
  // horizontal one.
  const int width = int(client.right - client.left) - GetSystemMetrics(SM_CXVSCROLL);
  int index = 0;
  for (const ShotColumn& column : kShotColumns) {
    ListViewInsertColumn(list, index++, column.m_title, int(float(width) * column.m_share), LVCFMT_LEFT);
  }
}

// Texts are cut to 63 characters, which affects the display alone because rows are identified by
// item data. Times show six decimals: 2.5 becomes 2.500000.
void ShotRowTexts(const VLTCameraShot* shot, char (&texts)[6][64]) {
  std::snprintf(texts[0], sizeof texts[0], "%s", shot->GetFormEditorID());
  std::snprintf(texts[1], sizeof texts[1], "%s", VLTCameraShot::GetLocationName(shot->GetLocation()));
  std::snprintf(texts[2], sizeof texts[2], "%s", VLTCameraShot::GetLocationName(shot->GetTarget()));
  std::snprintf(texts[3], sizeof texts[3], "%s", VLTCameraShot::GetActionName(shot->GetAction()));
  std::snprintf(texts[4], sizeof texts[4], "%f", double(shot->GetMinTime()));
  std::snprintf(texts[5], sizeof texts[5], "%f", double(shot->GetMaxTime()));
}

// Collects the pointers up front, so the caller can change the form and refill the list without
// disturbing the walk.
std::vector<VLTCameraShot*> SelectedShots(HWND list) {
  std::vector<VLTCameraShot*> shots;
  const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    if ((SendMessageA(list, LVM_GETITEMSTATE, WPARAM(i), LVIS_SELECTED) & LVIS_SELECTED) == 0) continue;
    if (auto* shot = static_cast<VLTCameraShot*>(ListViewGetItemData(list, i))) shots.push_back(shot);
  }
  return shots;
}

// Refilling deletes every row and the selection with it, so the shot to keep selected is found
// again by its pointer.
void Refill(VLTCameraPath* form, HWND list, VLTCameraShot* selected) {
  PathEditor::FillShotList(form, list);
  if (selected != nullptr) ListViewSelectItemByData(list, selected, false);
}

void ShowShotMenu(HWND window, HWND list) {
  POINT screen{};
  GetCursorPos(&screen);
  HMENU loaded = LoadMenuA(nullptr, MAKEINTRESOURCEA(PathEditor::kShotMenu));
  // A popup has to be a submenu; the loaded resource is only its container. Destroying the
  // container also destroys the submenu.
  HMENU menu = loaded != nullptr ? GetSubMenu(loaded, 0) : nullptr;
  if (menu != nullptr) {
    (void)list;
    // Without TPM_RETURNCMD the choice comes back to the window as a WM_COMMAND, which
    // HandleMessage picks up.
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, screen.x, screen.y, 0, window, nullptr);
  }
  if (loaded != nullptr) DestroyMenu(loaded);
}

}  // namespace

void VLTCameraPathEditor::Install() {
  VLTCameraPath::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  VLTCameraPath::SetDialogFunctions(functions);
}

void VLTCameraPathEditor::FillShotList(VLTCameraPath* form, HWND list) {
  if (form == nullptr || list == nullptr) return;
  SetUpShotColumns(list);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  int row = 0;
  for (VLTCameraShot* shot : form->GetShots()) {
    if (shot == nullptr) continue;
    char texts[6][64];
    ShotRowTexts(shot, texts);
    // The row counter moves only for shots that are shown, so a null entry leaves no gap: shot,
    // null, shot fills rows 0 and 1.
    const int index = ListViewInsertTextItem(list, texts[0], row++, -1, shot);
    for (int column = 1; column < 6; ++column) ListViewSetSubItemText(list, texts[column], index, column);
  }
}

void VLTCameraPathEditor::SetFormDialog(VLTCameraPath* form, HWND window) {
  form->QRNForm::SetFormDialog(window);
  if (GetDlgItem(window, kConditionsList) != nullptr) form->GetConditions().FillConditionsPanel(window, false);
  CheckDlgButton(window, kShotRequiredCheck, form->IsShotRequired() ? BST_CHECKED : BST_UNCHECKED);
  for (uint8_t mode = 0; mode < 3; ++mode) {
    CheckDlgButton(window, kZoomRadios[mode], form->GetZoomMode() == mode ? BST_CHECKED : BST_UNCHECKED);
  }
  FillShotList(form, GetDlgItem(window, kShotList));
}

void VLTCameraPathEditor::GetFormDialog(VLTCameraPath* form, HWND window) {
  form->QRNForm::GetFormDialog(window);
  ConditionsPanel::SaveConditionColumnWidths(window);
  // IsDlgButtonChecked gives 0 for a missing control, so without this test a dialog lacking the
  // box would clear the flag.
  if (GetDlgItem(window, kShotRequiredCheck) != nullptr) {
    form->SetShotRequired(IsDlgButtonChecked(window, kShotRequiredCheck) == BST_CHECKED);
  }
  for (uint8_t mode = 0; mode < 3; ++mode) {
    // No such test is needed here: when no radio is checked or present, the zoom mode keeps its
    // value.
    if (IsDlgButtonChecked(window, kZoomRadios[mode]) == BST_CHECKED) form->SetZoomMode(mode);
  }
}

bool VLTCameraPathEditor::InsertPickedShot(VLTCameraPath* form, HWND window) {
  HWND list = GetDlgItem(window, kShotList);
  QXTArray<QRNForm*> shots;
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    handler->ForEachFormOfType(kFormTypeCAMS, [&shots](QRNForm* shot) {
      if (!shot->IsDeleted()) shots.Add(shot);
      return 1u;
    });
  }
  // The selected shot, or null without a selection, tells InsertShot where the new one belongs.
  auto* anchor = list != nullptr ? static_cast<VLTCameraShot*>(ListViewGetSelectedData(list)) : nullptr;
  QRNForm* picked = QRNDialog::ShowFormSelectionDialog(window, nullptr, &shots, nullptr, nullptr, false);
  auto* shot = picked != nullptr && picked->GetFormType() == kFormTypeCAMS ? dynamic_cast<VLTCameraShot*>(picked)
                                                                           : nullptr;
  // A cancelled picker or a form that is not a camera shot leaves both path and list untouched.
  if (shot == nullptr) return false;
  form->InsertShot(shot, anchor);
  Refill(form, list, shot);
  return true;
}

void VLTCameraPathEditor::DeleteSelectedShots(VLTCameraPath* form, HWND window) {
  HWND list = GetDlgItem(window, kShotList);
  if (list == nullptr) return;
  // The rows stay in place while shots leave the form; the refill afterwards brings the list into
  // line.
  for (VLTCameraShot* shot : SelectedShots(list)) form->RemoveShot(shot);
  Refill(form, list, nullptr);
}

void VLTCameraPathEditor::MoveSelectedShot(VLTCameraPath* form, HWND window, bool towardsFront) {
  HWND list = GetDlgItem(window, kShotList);
  auto* shot = list != nullptr ? static_cast<VLTCameraShot*>(ListViewGetSelectedData(list)) : nullptr;
  // The list is rebuilt only when MoveShot reports a change, and the moved shot stays selected, so
  // repeated key presses carry it further.
  if (shot != nullptr && form->MoveShot(shot, towardsFront)) Refill(form, list, shot);
}

// True means the message was dealt with here, and result may be null. A break in the switch does
// not end the handling: the message still reaches the conditions panel and the base.
bool VLTCameraPathEditor::HandleMessage(VLTCameraPath* form, HWND window, uint32_t message, WPARAM wParam,
                                        LPARAM lParam, INT_PTR* result) {
  HWND list = GetDlgItem(window, kShotList);
  switch (message) {
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header == nullptr || list == nullptr || header->hwndFrom != list) break;
      if (header->code == LVN_KEYDOWN) {
        const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(header);
        // Left moves the shot towards the front of the path, right towards the back.
        if (key->wVKey == VK_LEFT || key->wVKey == VK_RIGHT) {
          MoveSelectedShot(form, window, key->wVKey == VK_LEFT);
        } else if (key->wVKey == VK_INSERT) {
          InsertPickedShot(form, window);
        } else if (key->wVKey == VK_DELETE) {
          DeleteSelectedShots(form, window);
        } else {
          break;
        }
        if (result != nullptr) *result = 1;
        return true;
      }
      if (header->code == NM_RCLICK) {
        // Set before the menu opens, because the chosen command arrives later as a separate
        // message.
        s_shotMenuPending = true;
        ShowShotMenu(window, list);
        if (result != nullptr) *result = 1;
        return true;
      }
      break;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      // The two ids count as shot commands only while the flag is set; otherwise they pass on like
      // any other command.
      if (s_shotMenuPending && (id == kInsertShotCommand || id == kDeleteShotCommand)) {
        s_shotMenuPending = false;
        if (id == kInsertShotCommand) {
          InsertPickedShot(form, window);
        } else {
          DeleteSelectedShots(form, window);
        }
        if (result != nullptr) *result = 0;
        return true;
      }
      break;
    }
    case QRNDialog::kAcceptsFormDropMessage:
      // The shot list takes camera shots only.
      if (list != nullptr && reinterpret_cast<HWND>(lParam) == list) {
        // A refusal is an answer too: other form types give 0 and still return true, so no later
        // handler is asked.
        if (result != nullptr) *result = wParam == kFormTypeCAMS ? 1 : 0;
        return true;
      }
      break;
    case kTakeDragGroupMessage:
      if (list != nullptr && lParam != 0) {
        RECT rect{};
        GetWindowRect(list, &rect);
        // The point is in screen coordinates, as GetWindowRect's are. A drop outside the shot list
        // goes on to the other handlers.
        if (!PtInRect(&rect, *reinterpret_cast<const POINT*>(lParam))) break;
        // The objects are copied out first, since the next line empties the group.
        const std::vector<QRNForm*> dropped = ObjectWindow::GetDragGroup().GetObjects();
        ObjectWindow::GetDragGroup().Clear(false);
        for (QRNForm* dragged : dropped) {
          // A mixed group is filtered, not refused: two shots and a sound add two shots.
          if (dragged == nullptr || dragged->GetFormType() != kFormTypeCAMS) continue;
          if (auto* shot = dynamic_cast<VLTCameraShot*>(dragged)) form->InsertShot(shot, nullptr);
        }
        FillShotList(form, list);
        if (result != nullptr) *result = 0;
        return true;
      }
      break;
    default: break;
  }
  // The panel writes to a local value, so the caller's result changes only when the panel took the
  // message.
  intptr_t panelResult = 0;
  if (form->GetConditions().HandleConditionsPanelMessage(window, message, wParam, lParam, &panelResult)) {
    if (result != nullptr) *result = INT_PTR(panelResult);
    return true;
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
