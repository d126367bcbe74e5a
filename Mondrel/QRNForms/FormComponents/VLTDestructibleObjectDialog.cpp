// The dialogs of the destruction data: the data dialog (resource 321) with
// health, the kill-cam flag and the stage list, and the stage dialog
// (resource 337). Stage edits go into the component as they are made; the
// data dialog's OK reads health and the flag.

#include "Mondrel/QRNForms/FormComponents/VLTDestructibleObjectDialog.h"

#include <cstdio>
#include <memory>

#include "Mondrel/QRNForms/FormComponents/ComponentCallbackRows.h"
#include "Mondrel/QRNForms/FormComponents/ComponentFormCombo.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/FormComponents/VLTDestructibleObjectForm.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/IAssertionHandler.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace {

constexpr int kStageDialogResource = 337;

// Data dialog controls.
constexpr int kDestructibleBox = 2162;
constexpr int kHealthEdit = 1024;
constexpr int kKillCamBox = 2163;
constexpr int kStageList = 2451;
constexpr uint32_t kStageMenu = 248;

// Stage dialog controls.
constexpr int kPercentEdit = 2449;
constexpr int kSelfDamageEdit = 2450;
// This is the same number as kStageList. Control IDs are unique only within one dialog, so these
// constants must be used with the stage dialog alone.
constexpr int kDebrisCountEdit = 2451;
constexpr int kDamageStageCombo = 1022;
constexpr int kExplosionCombo = 1020;
constexpr int kDebrisCombo = 1021;
// Box i stands for bit i of kFlagBits, and list columns 2 to 5 use the same order. A change to one
// array has to be made in the other and in the column titles too.
constexpr int kFlagBoxes[] = {1006, 1007, 1008, 1009};
constexpr uint8_t kFlagBits[] = {DestructionStageData::kFlagCapDamage, DestructionStageData::kFlagDisable,
                                 DestructionStageData::kFlagDestroy,
                                 DestructionStageData::kFlagIgnoreExternalDamage};
constexpr int kModelPathControl = 2421;
constexpr int kModelButton = 2420;
// This is 2 to the power of 31, the nearest float to the largest int32_t, 2147483647, which a
// float cannot hold exactly.
constexpr float kLargestWhole = 2147483648.0f;

// InitDataDialog stores the component in the dialog's extra list. Messages that arrive before
// that, and dialogs without such an entry, give null here.
VLTDestructibleObjectForm* GetDestructibleComponent(HWND dialog) {
  auto* param = static_cast<DialogExtraParam*>(QRNDialog::GetExtraData(dialog, kDialogExtraParam));
  return param != nullptr ? reinterpret_cast<VLTDestructibleObjectForm*>(param->m_extra) : nullptr;
}

// The NPC mode of a dialog: its component (or the data dialog that opened it) belongs to an NPC.
bool IsNPCMode(VLTDestructibleObjectForm* component) {
  // A null component or one without an owner counts as not NPC, so callers need not test for
  // either.
  QRNForm* owner = component != nullptr ? component->GetOwnerForm() : nullptr;
  return owner != nullptr && owner->GetFormType() == kFormTypeNPC_;
}

// ---- data dialog ----

void SetupStageColumns(HWND list) {
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // Column 0 is deleted until the message reports failure, which happens once no column is left.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  RECT client{};
  GetClientRect(list, &client);
  const double width = double(client.right - client.left);
  const char* titles[] = {"健康度％", "Self DPS", "Cap Damage", "Disable", "Destroy", "Ignore External Dmg",
                          "Damage Stage", "爆炸", "碎片", "Replacement Model"};
  // The shares add up to 1.11, so the columns are together wider than the list and it scrolls
  // sideways: at 1000 pixels the first takes 80, the last 250 and all ten about 1110.
  const double shares[] = {0.08, 0.08, 0.07, 0.07, 0.07, 0.07, 0.12, 0.15, 0.15, 0.25};
  for (int column = 0; column < 10; ++column) {
    ListViewInsertColumn(list, column, titles[column], int(width * shares[column]), LVCFMT_CENTER);
  }
}

void FillStageList(HWND dialog, VLTDestructibleObjectForm& component) {
  HWND list = GetDlgItem(dialog, kStageList);
  if (list == nullptr) {
    return;
  }
  // Emptying the list loses the scroll position, so the top row is remembered here and brought
  // back into view after the refill.
  const LRESULT top = SendMessageA(list, LVM_GETTOPINDEX, 0, 0);
  // Sorting has to come before the rows are added, because each row carries the index of its stage
  // as item data.
  component.SortStages();
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (uint32_t i = 0; i < component.GetStageCount(); ++i) {
    // The row holds only the stage index; its texts are asked for later through LVN_GETDISPINFOA.
    // Any insertion, removal or sort can make the indices stale, so the whole list is refilled
    // after each change.
    InsertComponentCallbackRow(list, reinterpret_cast<void*>(uintptr_t(i)), 10);
  }
  SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(top), FALSE);
}

void ShowStageText(VLTDestructibleObjectForm& component, NMLVDISPINFOA* info) {
  // The list view supplies the buffer and its size; nothing is written when no text is wanted or
  // there is no room.
  if ((info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr || info->item.cchTextMax <= 0) {
    return;
  }
  char* text = info->item.pszText;
  const size_t size = size_t(info->item.cchTextMax);
  // Starting from an empty string leaves the cell blank for a missing stage, a cleared flag, a
  // zero damage stage or a null form.
  text[0] = '\0';
  const DestructionStageData* stage = component.GetStage(uint32_t(info->item.lParam));
  if (stage == nullptr) {
    return;
  }
  const int column = info->item.iSubItem;
  if (column == 0) {
    std::snprintf(text, size, "%i", int(stage->m_healthPercent));
  } else if (column == 1) {
    std::snprintf(text, size, "%i", int(stage->m_selfDamagePerSecond));
  } else if (column >= 2 && column <= 5) {
    // Column 2 maps to kFlagBits[0] and column 5 to kFlagBits[3]; a set flag shows as an asterisk.
    if ((stage->m_flags & kFlagBits[column - 2]) != 0) std::snprintf(text, size, "*");
  } else if (column == 6) {
    if (stage->m_modelDamageStage != 0) std::snprintf(text, size, "%i", int(stage->m_modelDamageStage));
  } else if (column == 7) {
    if (stage->m_explosion != nullptr) std::snprintf(text, size, "%s", stage->m_explosion->GetEditorID().c_str());
  } else if (column == 8) {
    if (stage->m_debris != nullptr) {
      // A debris form with the editor ID RockDebris and a count of 3 shows as RockDebris(3).
      std::snprintf(text, size, "%s(%i)", stage->m_debris->GetEditorID().c_str(), int(stage->m_debrisCount));
    }
  } else if (column == 9) {
    if (stage->m_replacementModel) std::snprintf(text, size, "%s", stage->m_replacementModel->GetModelPath());
  }
}

// Runs the stage dialog modally and is true only for OK, so a cancel and a failed start look the
// same to the caller. The data dialog must be the parent, because InitStageDialog finds the
// component through it.
bool EditStage(HWND dialog, DestructionStageData* stage) {
  return DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kStageDialogResource), dialog, &DestructionStageDialogProc,
                         reinterpret_cast<LPARAM>(stage)) == IDOK;
}

void InsertStage(HWND dialog, VLTDestructibleObjectForm& component) {
  // The new stage belongs to this function while it is edited. OK moves it into the component;
  // otherwise it is deleted on return and the component stays unchanged.
  auto stage = std::make_unique<DestructionStageData>();
  if (EditStage(dialog, stage.get())) {
    // A component may have no destruction data yet, so it is created before the stage is added.
    component.EnsureData();
    component.AddStage(std::move(stage));
    FillStageList(dialog, component);
  }
}

void DeleteStage(HWND dialog, VLTDestructibleObjectForm& component) {
  HWND list = GetDlgItem(dialog, kStageList);
  const int row = ListViewGetSelectedIndex(list);
  if (row < 0) {
    return;
  }
  // The row number is not used as the stage index; the index comes from the item data that
  // FillStageList put there.
  component.RemoveStage(uint32_t(reinterpret_cast<uintptr_t>(ListViewGetItemData(list, row))));
  SendMessageA(list, LVM_DELETEITEM, WPARAM(row), 0);
  // The remaining rows still carry the indices from before the removal, so they are built anew.
  FillStageList(dialog, component);
}

void EditStageAtRow(HWND dialog, VLTDestructibleObjectForm& component, int row) {
  HWND list = GetDlgItem(dialog, kStageList);
  if (row < 0) {
    return;
  }
  DestructionStageData* stage = component.GetStage(uint32_t(reinterpret_cast<uintptr_t>(ListViewGetItemData(list, row))));
  if (stage != nullptr && EditStage(dialog, stage)) {
    SendMessageA(list, LVM_REDRAWITEMS, WPARAM(row), LPARAM(row));
  }
  // An edit can change the sort order, and the refill sorts the stages and renumbers the rows.
  FillStageList(dialog, component);
}

void EnableDataControls(HWND dialog, bool enable, bool npcMode) {
  // For an NPC the health field stays disabled even when the data is enabled.
  EnableDlgItem(dialog, kHealthEdit, enable && !npcMode);
  EnableDlgItem(dialog, kKillCamBox, enable);
  EnableDlgItem(dialog, kStageList, enable);
}

BOOL InitDataDialog(HWND dialog, VLTDestructibleObjectForm* component) {
  // The result -1 differs from IDOK and IDCANCEL, so the caller can tell a failed start from a
  // closed dialog.
  if (component == nullptr || QRNDialog::CreateExtraList(dialog) == nullptr) {
    EndDialog(dialog, -1);
    return FALSE;
  }
  QRNForm* owner = component->GetOwnerForm();
  // From here on GetDestructibleComponent finds the component, which the dialog procedure needs
  // for its later messages.
  QRNDialog::GetExtraList(dialog)->AddExtra(
      new DialogExtraParam(0, owner, 0, reinterpret_cast<uintptr_t>(component)));
  const bool npcMode = IsNPCMode(component);
  const DestructibleObjectData* data = component->GetData();
  CheckDlgButton(dialog, kDestructibleBox, data != nullptr ? BST_CHECKED : BST_UNCHECKED);
  if (data != nullptr) {
    SetDlgItemInt(dialog, kHealthEdit, UINT(data->m_health), TRUE);
    CheckDlgButton(dialog, kKillCamBox,
                   (data->m_flags & DestructibleObjectData::kFlagKillCamLocatable) != 0 ? BST_CHECKED : BST_UNCHECKED);
  } else {
    // Without data the field shows a starting value: the actor's health for an NPC, otherwise 1.
    SetDlgItemInt(dialog, kHealthEdit, UINT(npcMode ? GetDestructibleActorHealth(owner, 1) : 1), TRUE);
  }
  EnableDataControls(dialog, data != nullptr, npcMode);
  ClampEditControl(GetDlgItem(dialog, kHealthEdit), 1.0f, kLargestWhole, true, 0);
  AttachComponentPopupMenu(dialog, kStageMenu);
  // The columns have to exist before the rows, since a list view shows subitems only under
  // existing columns.
  if (HWND list = GetDlgItem(dialog, kStageList)) SetupStageColumns(list);
  FillStageList(dialog, *component);
  return TRUE;
}

// Works on the component at once, not at OK. Cancel merely closes the dialog, so data freed here
// does not come back.
void ToggleDestructible(HWND dialog, VLTDestructibleObjectForm& component) {
  const bool checked = IsDlgButtonChecked(dialog, kDestructibleBox) == BST_CHECKED;
  const bool npcMode = IsNPCMode(&component);
  if (checked) {
    component.EnsureData();
  } else {
    component.FreeData();
    // The health shown for an NPC is left standing; other owners go back to the starting value of
    // 1.
    if (!npcMode) SetDlgItemInt(dialog, kHealthEdit, 1, TRUE);
    CheckDlgButton(dialog, kKillCamBox, BST_UNCHECKED);
    // The stage rows were built from the freed data, so the list is brought in line with the
    // component.
    FillStageList(dialog, component);
  }
  EnableDataControls(dialog, checked, npcMode);
}

bool HandleStageListNotify(HWND dialog, VLTDestructibleObjectForm& component, NMHDR* header) {
  switch (header->code) {
    case LVN_GETDISPINFOA:
      ShowStageText(component, reinterpret_cast<NMLVDISPINFOA*>(header));
      return true;
    case LVN_KEYDOWN: {
      const WORD key = reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey;
      if (key == VK_INSERT) {
        InsertStage(dialog, component);
      } else if (key == VK_DELETE) {
        DeleteStage(dialog, component);
      } else {
        // Other keys are reported as not handled.
        return false;
      }
      return true;
    }
    case NM_DBLCLK:
      EditStageAtRow(dialog, component, ListViewGetSelectedIndex(GetDlgItem(dialog, kStageList)));
      return true;
    case NM_RCLICK:
      ShowComponentPopupMenu(dialog, kStageMenu, kStageList);
      return true;
    default:
      return false;
  }
}

// ---- stage dialog ----

struct StageDialogState {
  // The dialog's changes go into this copy. The stage itself is written only at OK, so a cancel
  // leaves it untouched.
  std::unique_ptr<DestructionStageData> m_copy;
  // Not owned: it belongs to the caller of EditStage and outlives the modal dialog.
  DestructionStageData* m_target = nullptr;
  bool m_npcMode = false;
};

// Null until InitStageDialog has attached the state, so early messages find nothing to work on.
StageDialogState* GetStageState(HWND dialog) {
  auto* working = static_cast<DialogExtraWorkingData*>(QRNDialog::GetExtraData(dialog, kDialogExtraWorkingData));
  return working != nullptr ? reinterpret_cast<StageDialogState*>(working->m_first) : nullptr;
}

void SelectStageForm(HWND dialog, int combo, uint8_t formType, QRNForm* form, const char* kind) {
  FillComponentFormCombo(dialog, uint32_t(combo), formType, form);
  if (form == nullptr) {
    return;
  }
  // The selection is read back to notice a form that the combo does not offer; the warning names
  // it by kind, editor ID and form ID.
  if (ComboBoxGetSelectedData(GetDlgItem(dialog, combo)) != form) {
    ReportWarning(WarningCategory::Editor,
                  "Could not select %s \"%s\" (%08X) in InitDialog for VLTDestructibleObjectForm form component.",
                  kind, form->GetFormEditorID(), form->GetFormID());
  }
}

BOOL InitStageDialog(HWND dialog, DestructionStageData* target) {
  if (target == nullptr || QRNDialog::CreateExtraList(dialog) == nullptr) {
    EndDialog(dialog, -1);
    return FALSE;
  }
  auto* state = new StageDialogState;
  state->m_target = target;
  state->m_copy = std::make_unique<DestructionStageData>();
  state->m_copy->CopyFrom(*target);
  // A stage does not know its owner, so the mode comes from the component of the data dialog that
  // opened this one.
  state->m_npcMode = IsNPCMode(GetDestructibleComponent(GetParent(dialog)));
  // The extra list keeps both pointers as plain numbers, so the state has to be deleted by hand at
  // WM_DESTROY.
  QRNDialog::GetExtraList(dialog)->AddExtra(
      new DialogExtraWorkingData(reinterpret_cast<uintptr_t>(state), reinterpret_cast<uintptr_t>(target)));
  const DestructionStageData& copy = *state->m_copy;
  SetDlgItemInt(dialog, kPercentEdit, copy.m_healthPercent, FALSE);
  ClampEditControl(GetDlgItem(dialog, kPercentEdit), 0.0f, 100.0f, true, 0);
  SetDlgItemInt(dialog, kSelfDamageEdit, UINT(copy.m_selfDamagePerSecond), TRUE);
  ClampEditControl(GetDlgItem(dialog, kSelfDamageEdit), 0.0f, kLargestWhole, true, 0);
  SetDlgItemInt(dialog, kDebrisCountEdit, UINT(copy.m_debrisCount), TRUE);
  HWND stages = GetDlgItem(dialog, kDamageStageCombo);
  SendMessageA(stages, CB_RESETCONTENT, 0, 0);
  // Nine entries, 0 to 8, each with its own number as item data, so the stage is selected by value
  // and not by row.
  for (uintptr_t i = 0; i <= 8; ++i) {
    char text[4];
    std::snprintf(text, sizeof text, "%u", unsigned(i));
    ComboBoxAddItem(stages, text, reinterpret_cast<void*>(i), false);
  }
  ComboBoxSelectByData(stages, reinterpret_cast<void*>(uintptr_t(copy.m_modelDamageStage)));
  for (int i = 0; i < 4; ++i) {
    CheckDlgButton(dialog, kFlagBoxes[i], (copy.m_flags & kFlagBits[i]) != 0 ? BST_CHECKED : BST_UNCHECKED);
  }
  SelectStageForm(dialog, kExplosionCombo, kFormTypeEXPL, copy.m_explosion, "explosion");
  SelectStageForm(dialog, kDebrisCombo, kFormTypeDEBR, copy.m_debris, "debris");
  if (copy.m_replacementModel) copy.m_replacementModel->LoadDialog(dialog);
  // An NPC cannot change the replacement model, Cap Damage or Destroy. The disabled boxes still
  // show their flags, and ReadStageDialog reads them back unchanged.
  if (state->m_npcMode) {
    for (int id : {kModelPathControl, kModelButton, kFlagBoxes[0], kFlagBoxes[2]}) EnableDlgItem(dialog, id, false);
  }
  return TRUE;
}

void ReadStageDialog(HWND dialog, DestructionStageData& copy) {
  // The field was limited to 0 to 100 when the dialog opened, which fits into uint8_t.
  copy.m_healthPercent = uint8_t(GetDlgItemInt(dialog, kPercentEdit, nullptr, FALSE));
  copy.m_selfDamagePerSecond = int32_t(GetDlgItemInt(dialog, kSelfDamageEdit, nullptr, TRUE));
  copy.m_debrisCount = int32_t(GetDlgItemInt(dialog, kDebrisCountEdit, nullptr, TRUE));
  HWND stages = GetDlgItem(dialog, kDamageStageCombo);
  // Without a selection the copy keeps its damage stage.
  if (SendMessageA(stages, CB_GETCURSEL, 0, 0) >= 0) {
    copy.m_modelDamageStage = uint8_t(reinterpret_cast<uintptr_t>(ComboBoxGetSelectedData(stages)));
  }
  for (int i = 0; i < 4; ++i) {
    if (IsDlgButtonChecked(dialog, kFlagBoxes[i]) == BST_CHECKED) {
      // Each box changes its own bit only, so flag bits without a box pass through unchanged.
      copy.m_flags |= kFlagBits[i];
    } else {
      copy.m_flags &= uint8_t(~kFlagBits[i]);
    }
  }
  for (const auto& [id, slot] : {std::pair{kExplosionCombo, &copy.m_explosion}, std::pair{kDebrisCombo, &copy.m_debris}}) {
    HWND combo = GetDlgItem(dialog, id);
    // A missing combo or one without a selection keeps the form in the copy. Item data of -1 is
    // different: it is a choice of no form and stores null.
    if (combo == nullptr || SendMessageA(combo, CB_GETCURSEL, 0, 0) < 0) continue;
    void* data = ComboBoxGetSelectedData(combo);
    *slot = reinterpret_cast<intptr_t>(data) == -1 ? nullptr : static_cast<QRNForm*>(data);
  }
}

}  // namespace

INT_PTR CALLBACK DestructibleObjectDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* component = reinterpret_cast<VLTDestructibleObjectForm*>(lParam);
    // A missing owner is reported but does not stop the dialog, which then runs without NPC mode.
    if (component != nullptr && component->GetOwnerForm() == nullptr) {
      ReportAssertionFailure(__FILE__, __LINE__, "No form for destructible object");
    }
    return InitDataDialog(dialog, component);
  }
  // Handled before the component is looked up, so the extra list is freed even when no component
  // was stored.
  if (message == WM_DESTROY) {
    QRNDialog::DestroyExtraList(dialog);
    return FALSE;
  }
  VLTDestructibleObjectForm* component = GetDestructibleComponent(dialog);
  if (component == nullptr) {
    return FALSE;
  }
  switch (message) {
    case WM_NOTIFY: {
      NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
      if (header != nullptr && header->idFrom == UINT_PTR(kStageList) &&
          HandleStageListNotify(dialog, *component, header)) {
        // A dialog procedure hands back a WM_NOTIFY result through DWLP_MSGRESULT; the returned
        // TRUE says that this value counts.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
        return TRUE;
      }
      return FALSE;
    }
    case WM_CONTEXTMENU:
      // wParam holds the window that was clicked, so only the stage list opens this menu.
      if (reinterpret_cast<HWND>(wParam) == GetDlgItem(dialog, kStageList)) {
        return ShowComponentPopupMenu(dialog, kStageMenu, kStageList);
      }
      return FALSE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == kListMenuNewCommand || id == kListMenuEditCommand || id == kListMenuDeleteCommand) {
        // The command IDs alone do not tell which list the menu was opened for, so the control
        // remembered by the menu is compared first.
        if (GetComponentPopupMenuControl(dialog, kStageMenu) != kStageList) {
          return FALSE;
        }
        // The remembered control is cleared, so a later command cannot be taken for this list
        // without a new menu.
        SetComponentPopupMenuControl(dialog, kStageMenu, 0);
        if (id == kListMenuNewCommand) {
          InsertStage(dialog, *component);
        } else if (id == kListMenuDeleteCommand) {
          DeleteStage(dialog, *component);
        } else {
          HWND list = GetDlgItem(dialog, kStageList);
          // The menu edits the focused row, while a double click edits the selected one. No
          // focused row gives -1, which EditStageAtRow ignores.
          EditStageAtRow(dialog, *component, int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED)));
        }
        return TRUE;
      }
      if (id == kDestructibleBox && HIWORD(wParam) == BN_CLICKED) {
        ToggleDestructible(dialog, *component);
        return TRUE;
      }
      if (id == IDOK) {
        // With the box unchecked there is nothing to write, and calling EnsureData would bring
        // back the data that ToggleDestructible freed.
        if (IsDlgButtonChecked(dialog, kDestructibleBox) == BST_CHECKED) {
          DestructibleObjectData* data = component->EnsureData();
          data->m_health = int32_t(GetDlgItemInt(dialog, kHealthEdit, nullptr, TRUE));
          if (IsDlgButtonChecked(dialog, kKillCamBox) == BST_CHECKED) {
            data->m_flags |= DestructibleObjectData::kFlagKillCamLocatable;
          } else {
            data->m_flags &= uint8_t(~DestructibleObjectData::kFlagKillCamLocatable);
          }
        }
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (id == IDCANCEL) {
        // Stage edits made so far stay in the component, because they were stored when each stage
        // dialog closed with OK.
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK DestructionStageDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    return InitStageDialog(dialog, reinterpret_cast<DestructionStageData*>(lParam));
  }
  StageDialogState* state = GetStageState(dialog);
  if (message == WM_DESTROY) {
    // The state was fetched from the extra list above and has to be deleted before the list goes,
    // since the list holds only its address. A null state is harmless to delete.
    delete state;
    QRNDialog::DestroyExtraList(dialog);
    return FALSE;
  }
  if (state == nullptr || message != WM_COMMAND) {
    return FALSE;
  }
  switch (LOWORD(wParam)) {
    case kModelButton: {
      DestructionStageData& copy = *state->m_copy;
      // The browse handler belongs to the model, so the copy needs one even if the stage had none.
      QRNModelTextureSwap* model = copy.EnsureReplacementModel();
      INT_PTR result = 0;
      model->HandleComponentDialogMessage(dialog, WM_COMMAND, wParam, lParam, &result);
      // A model left empty by the browse is removed again, and the path control is cleared to
      // match.
      copy.DropEmptyReplacementModel();
      if (!copy.m_replacementModel) SetDlgItemTextA(dialog, kModelPathControl, "");
      return TRUE;
    }
    case IDOK:
      ReadStageDialog(dialog, *state->m_copy);
      // This is the one place where the edited values reach the stage; EditStage then returns true
      // and its caller updates the list.
      state->m_target->CopyFrom(*state->m_copy);
      EndDialog(dialog, IDOK);
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}
