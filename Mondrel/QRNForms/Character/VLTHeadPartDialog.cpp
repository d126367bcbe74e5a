/*
 * Fills the head part window from a VLTHeadPart, reads it back and reacts to its messages through
 * functions that Install hands to VLTHeadPart. SetFormDialog loads the controls and GetFormDialog
 * stores them. In between, HandleMessage writes sex, the extra part mark, the extra parts list and
 * the type straight to the form, because later checks and the colour list read the form and not
 * the controls. Messages that HandleMessage does not take go on to QRNForm.
 */
#include "Mondrel/QRNForms/Character/VLTHeadPartDialog.h"

#include <cstdio>
#include <string>

#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "QRNShared/FaceGen/FaceGenTriFiles.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Character/VLTHeadPart.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"

namespace {

constexpr uint32_t kHeadPartPopupMenu = 270;
constexpr const char* kHeadPartNoneText = " NONE ";

bool HeadPartChecked(HWND window, int id) { return IsDlgButtonChecked(window, id) == BST_CHECKED; }

// " NONE " and every form of the type that filter accepts (all without one), then the current one selected.
void FillHeadPartFormCombo(HWND combo, uint8_t type, QRNForm* current, bool (*filter)(const QRNForm*, const void*),
                           const void* filterData) {
  // Emptied first because the colour combo is refilled in the same window each time the type
  // changes.
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  // The row carries null data, so a null current form selects it and GetFormDialog reads null back
  // from it.
  ComboBoxAddItem(combo, kHeadPartNoneText, nullptr, false);
  if (QRNDataHandler* handler = QRNDataHandler::GetSingleton()) {
    const uint32_t count = handler->GetFormCount(type);
    for (uint32_t i = 0; i < count; ++i) {
      QRNForm* form = handler->GetFormAt(type, i);
      if (form != nullptr && (filter == nullptr || filter(form, filterData))) {
        ComboBoxAddItem(combo, form->GetFormEditorID(), form, false);
      }
    }
  }
  ComboBoxSelectByData(combo, current);
}

// Fits ListFormContains to the filter signature of FillHeadPartFormCombo, with the form list
// travelling as the untyped filter data.
bool InHairColorList(const QRNForm* color, const void* list) {
  return VLTHeadPart::ListFormContains(static_cast<const QRNForm*>(list), color);
}

// Rebuilds the rows from the form. A row holds just the part's pointer; its text is asked for
// later through LVN_GETDISPINFOA in HandleMessage. The list is disabled while this part is itself
// an extra part, since such a part takes no extra parts of its own.
void FillExtraPartList(VLTHeadPart* form, HWND window) {
  HWND list = GetDlgItem(window, VLTHeadPart::kExtraPartList);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (uint32_t i = 0; i < form->GetExtraPartCount(); ++i) {
    ListViewInsertCallbackItem(list, form->GetExtraPart(i), false, int(i));
  }
  EnableWindow(list, form->IsExtraPart() ? FALSE : TRUE);
}

// Sets the three radio buttons from the form's flags, with neither sex bit meaning unisex. The
// female bit is tested first, so it decides if both are set. Also used to undo a refused click.
void ShowHeadPartSex(VLTHeadPart* form, HWND window) {
  const uint8_t flags = form->GetPartFlags();
  const int chosen = (flags & VLTHeadPart::kFlagFemale) != 0 ? VLTHeadPart::kFemaleRadio
                     : (flags & VLTHeadPart::kFlagMale) != 0 ? VLTHeadPart::kMaleRadio
                                                             : VLTHeadPart::kUnisexRadio;
  for (int id : {VLTHeadPart::kMaleRadio, VLTHeadPart::kFemaleRadio, VLTHeadPart::kUnisexRadio}) {
    CheckDlgButton(window, id, id == chosen ? BST_CHECKED : BST_UNCHECKED);
  }
}

// Tells whether an extra part carries the flag; empty slots are skipped. HandleMessage asks for
// the opposite sex before it lets the sex change.
bool HasExtraPartFlagged(const VLTHeadPart* form, uint8_t flag) {
  for (uint32_t i = 0; i < form->GetExtraPartCount(); ++i) {
    const VLTHeadPart* part = form->GetExtraPart(i);
    if (part != nullptr && (part->GetPartFlags() & flag) != 0) return true;
  }
  return false;
}

// The flag may combine several bits, which the unisex choice uses to clear both sexes at once:
// flags 0111 with flag 0110 and set false leave 0001. The casts bring the promoted int back to a
// byte.
void SetHeadPartFlag(VLTHeadPart* form, uint8_t flag, bool set) {
  form->SetPartFlags(set ? uint8_t(form->GetPartFlags() | flag) : uint8_t(form->GetPartFlags() & ~flag));
}

// Filter for the Insert picker: another head part, marked as an extra part, whose sex the owner
// accepts. The dynamic_cast also turns a null candidate into a refusal.
bool AcceptsExtraPartChoice(const QRNForm* candidate, const void* owner) {
  const auto* part = dynamic_cast<const VLTHeadPart*>(candidate);
  const auto* self = static_cast<const VLTHeadPart*>(owner);
  return part != nullptr && part != self && part->IsExtraPart() && self->AcceptsExtraPartSex(part);
}

// Shared by the list's key presses and its popup menu commands. True means the key was consumed,
// even if nothing changed; other keys return false and reach the base handler.
bool HandleExtraPartKey(VLTHeadPart* form, HWND window, uint16_t key) {
  HWND list = GetDlgItem(window, VLTHeadPart::kExtraPartList);
  if (key == VK_INSERT) {
    QXTArray<QRNForm*> candidates;
    if (QRNDataHandler* handler = QRNDataHandler::GetSingleton()) {
      for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeHDPT); ++i) {
        QRNForm* part = handler->GetFormAt(kFormTypeHDPT, i);
        if (AcceptsExtraPartChoice(part, form)) candidates.Add(part);
      }
    }
    // With nothing to offer, the picker is not opened but the key still counts as handled.
    if (candidates.GetSize() == 0) return true;
    auto* chosen = dynamic_cast<VLTHeadPart*>(QRNDialog::ShowFormSelectionDialog(window, nullptr, &candidates, nullptr, nullptr, false));
    // The rows are rebuilt only if a part was chosen and the form took it.
    if (chosen != nullptr && form->InsertExtraPart(chosen, 0)) FillExtraPartList(form, window);
    return true;
  }
  if (key == VK_DELETE) {
    int lastRemoved = -1;
    // Deleting a row moves the later ones up, so the search resumes one row before the deleted
    // one. With rows 2 and 3 selected, row 2 goes, the old row 3 becomes row 2, and the search
    // after row 1 finds it.
    for (int index = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); index >= 0;
         index = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(index - 1), LVNI_SELECTED))) {
      auto* part = static_cast<VLTHeadPart*>(ListViewGetItemData(list, index));
      // The part is looked up by pointer in the form. The loop must stop after the removal,
      // because the remaining indexes have shifted; one row takes away one occurrence.
      for (uint32_t i = 0; i < form->GetExtraPartCount(); ++i) {
        if (form->GetExtraPart(i) == part) {
          form->RemoveExtraPartAt(i);
          break;
        }
      }
      SendMessageA(list, LVM_DELETEITEM, WPARAM(index), 0);
      lastRemoved = index;
      if (index == 0) break;
    }
    // Rebuilt from the form so that rows and extra parts agree again. lastRemoved is still -1 when
    // no row was selected, and then no row is clicked.
    FillExtraPartList(form, window);
    if (lastRemoved >= 0) ListViewClickItem(list, lastRemoved);
    return true;
  }
  return false;
}

}  // namespace

void VLTHeadPartDialog::Install() {
  VLTHeadPart::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  VLTHeadPart::SetDialogFunctions(functions);
}

// Hair gets the default object's colour list as a filter, while other types are offered every
// colour form. The type is read from the form, so it has to be stored there before this call.
void VLTHeadPartDialog::FillColorCombo(VLTHeadPart* form, HWND window) {
  const QRNForm* hairColors = nullptr;
  if (form->GetPartType() == VLTHeadPart::kHair) {
    if (VLTDefaultObjectManager* defaults = VLTDefaultObjectManager::GetSingleton()) {
      hairColors = defaults->GetDefaultObject(kHairColorListDefaultObject);
    }
  }
  FillHeadPartFormCombo(GetDlgItem(window, VLTHeadPart::kColorCombo), kFormTypeCLFM, form->GetColor(),
                        form->GetPartType() == VLTHeadPart::kHair ? &InHairColorList : nullptr, hairColors);
}

void VLTHeadPartDialog::SetFormDialog(VLTHeadPart* form, HWND window) {
  AttachComponentPopupMenu(window, kHeadPartPopupMenu);
  const uint8_t flags = form->GetPartFlags();
  CheckDlgButton(window, VLTHeadPart::kPlayableBox, (flags & VLTHeadPart::kFlagPlayable) != 0 ? BST_CHECKED : BST_UNCHECKED);
  ShowHeadPartSex(form, window);
  CheckDlgButton(window, VLTHeadPart::kExtraPartBox, form->IsExtraPart() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, VLTHeadPart::kSolidTintBox, (flags & VLTHeadPart::kFlagSolidTint) != 0 ? BST_CHECKED : BST_UNCHECKED);
  HWND list = GetDlgItem(window, VLTHeadPart::kExtraPartList);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // Removes column 0 until the list view reports that none is left, so filling the window again
  // does not add a second column.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  // The single column takes the whole client width of the list.
  RECT client = {};
  GetClientRect(list, &client);
  ListViewInsertColumn(list, 0, "Head Part", int(client.right - client.left), LVCFMT_LEFT);
  FillExtraPartList(form, window);
  for (uint32_t i = 0; i < VLTHeadPart::kMorphCount; ++i) {
    QRNModelTri& morph = form->GetMorph(i);
    // Each morph file is tied to its own edit box and button before its path is loaded into the
    // window.
    morph.SetControlIds(uint32_t(VLTHeadPart::kMorphEdits[i]), VLTHeadPart::kMorphButtons[i]);
    morph.LoadDialog(window);
  }
  FillHeadPartFormCombo(GetDlgItem(window, VLTHeadPart::kTextureSetCombo), kFormTypeTXST, form->GetTextureSet(), nullptr,
                        nullptr);
  FillColorCombo(form, window);
  HWND types = GetDlgItem(window, VLTHeadPart::kTypeCombo);
  SendMessageA(types, CB_RESETCONTENT, 0, 0);
  for (uint32_t type = 0; type < VLTHeadPart::kTypeCount; ++type) {
    // The type number itself is stored as the item data, not a pointer to anything; GetFormDialog
    // and the type change in HandleMessage cast it back the same way.
    ComboBoxAddItem(types, VLTHeadPart::GetTypeName(type), reinterpret_cast<void*>(uintptr_t(type)), false);
  }
  ComboBoxSelectByData(types, reinterpret_cast<void*>(uintptr_t(form->GetPartType())));
  FillHeadPartFormCombo(GetDlgItem(window, VLTHeadPart::kValidRacesCombo), kFormTypeFLST, form->GetValidRaces(), nullptr,
                        nullptr);
  form->QRNForm::SetFormDialog(window);
}

void VLTHeadPartDialog::GetFormDialog(VLTHeadPart* form, HWND window) {
  // Built up from zero, so a cleared box clears its bit. The unisex radio needs no reading: with
  // neither male nor female checked, both sex bits stay clear.
  uint8_t flags = 0;
  if (HeadPartChecked(window, VLTHeadPart::kPlayableBox)) flags |= VLTHeadPart::kFlagPlayable;
  if (HeadPartChecked(window, VLTHeadPart::kMaleRadio)) flags |= VLTHeadPart::kFlagMale;
  if (HeadPartChecked(window, VLTHeadPart::kFemaleRadio)) flags |= VLTHeadPart::kFlagFemale;
  if (HeadPartChecked(window, VLTHeadPart::kExtraPartBox)) flags |= VLTHeadPart::kFlagExtraPart;
  if (HeadPartChecked(window, VLTHeadPart::kSolidTintBox)) flags |= VLTHeadPart::kFlagSolidTint;
  form->SetPartFlags(flags);
  for (uint32_t i = 0; i < VLTHeadPart::kMorphCount; ++i) form->GetMorph(i).GetComponentDialog(window);
  // The item data was stored as a QRNForm pointer by FillHeadPartFormCombo, which is why the cast
  // back from void must name that same type. The colour and valid races below rely on this too.
  form->SetTextureSet(static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, VLTHeadPart::kTextureSetCombo))));
  form->SetColor(static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, VLTHeadPart::kColorCombo))));
  form->SetValidRaces(static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, VLTHeadPart::kValidRacesCombo))));
  form->SetPartType(uint32_t(uintptr_t(ComboBoxGetSelectedData(GetDlgItem(window, VLTHeadPart::kTypeCombo)))));
  form->QRNForm::GetFormDialog(window);
}

// Runs when the model refresh message arrives. A TRI path that is already set is left alone, and
// the form and window change only after the file has been found.
bool VLTHeadPartDialog::FillTriFromModel(VLTHeadPart* form, HWND window) {
  const char* model = form->QRNModelTextureSwap::GetModelPath();
  QRNModelTri& tri = form->GetMorph(VLTHeadPart::kPartTri);
  const char* current = tri.GetModelPath();
  if (model == nullptr || model[0] == '\0' || (current != nullptr && current[0] != '\0')) return false;
  std::string path = model;
  // A shorter path would make the replace position below wrap around.
  if (path.size() < 3) return false;
  // Swaps the last three characters and keeps the dot: "hair\long.nif" becomes "hair\long.tri".
  path.replace(path.size() - 3, 3, "tri");
  if (!FaceGenTriFileExists(path.c_str())) return false;
  tri.SetModelPath(path.c_str());
  // The edit box is updated along with the form, so the window shows the path without being
  // reloaded.
  SetDlgItemTextA(window, VLTHeadPart::kMorphEdits[VLTHeadPart::kPartTri], path.c_str());
  return true;
}

// Branches that set handled share the tail, which answers 0. The branches that return directly
// keep the result set by the code they call.
bool VLTHeadPartDialog::HandleMessage(VLTHeadPart* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                      INT_PTR* result) {
  bool handled = false;
  if (message == WM_NOTIFY && lParam != 0 &&
      reinterpret_cast<const NMHDR*>(lParam)->idFrom == UINT_PTR(VLTHeadPart::kExtraPartList)) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->code == LVN_GETDISPINFOA) {
      NMLVDISPINFOA* info = reinterpret_cast<NMLVDISPINFOA*>(lParam);
      const QRNForm* part = reinterpret_cast<const QRNForm*>(info->item.lParam);
      // The row's lParam is the part pointer put in by FillExtraPartList. The text is cut to the
      // control's buffer, and a null part shows as an empty row.
      if ((info->item.mask & LVIF_TEXT) != 0 && info->item.pszText != nullptr && info->item.cchTextMax > 0) {
        std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s",
                      part != nullptr ? part->GetFormEditorID() : "");
      }
      handled = true;
    } else if (header->code == LVN_KEYDOWN) {
      handled = HandleExtraPartKey(form, window, reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey);
    } else if (header->code == NM_RCLICK) {
      // Opening the menu with the list's id lets the later menu command be traced back to this
      // list.
      ShowComponentPopupMenu(window, kHeadPartPopupMenu, VLTHeadPart::kExtraPartList);
      handled = true;
    }
  } else if (message == WM_COMMAND &&
             (LOWORD(wParam) == kListMenuNewCommand || LOWORD(wParam) == kListMenuDeleteCommand) &&
             GetComponentPopupMenuControl(window, kHeadPartPopupMenu) == VLTHeadPart::kExtraPartList) {
    // Menu commands do not say which control they belong to, so the remembered control is checked.
    // This branch has to come before the button branch, because a menu command has a zero high
    // word, the same value as BN_CLICKED.
    handled = HandleExtraPartKey(form, window, LOWORD(wParam) == kListMenuNewCommand ? VK_INSERT : VK_DELETE);
    // Forgotten after use, so that a later command is not taken for this list's.
    SetComponentPopupMenuControl(window, kHeadPartPopupMenu, 0);
  } else if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    const int id = LOWORD(wParam);
    if (id == VLTHeadPart::kMaleRadio || id == VLTHeadPart::kFemaleRadio) {
      const bool male = id == VLTHeadPart::kMaleRadio;
      // Choosing male is refused while a female extra part remains, and the other way round.
      if (HasExtraPartFlagged(form, male ? VLTHeadPart::kFlagFemale : VLTHeadPart::kFlagMale)) {
        MessageBoxA(window,
                    male ? "Cannot set gender until all female extra parts have been removed."
                         : "Cannot set gender until all male extra parts have been removed.",
                    "Error", MB_OK);
        // The click has already moved the radio buttons, so they are put back to what the form
        // holds.
        ShowHeadPartSex(form, window);
      } else {
        // Both bits are written, which leaves exactly one of them set.
        SetHeadPartFlag(form, VLTHeadPart::kFlagMale, male);
        SetHeadPartFlag(form, VLTHeadPart::kFlagFemale, !male);
      }
      handled = true;
    } else if (id == VLTHeadPart::kUnisexRadio) {
      SetHeadPartFlag(form, VLTHeadPart::kFlagMale | VLTHeadPart::kFlagFemale, false);
      handled = true;
    } else if (id == VLTHeadPart::kExtraPartBox) {
      // The box already shows its new state when the click arrives. Marking the part as an extra
      // part is refused while it has extra parts; clearing the mark is not tested.
      if (!HeadPartChecked(window, id)) {
        SetHeadPartFlag(form, VLTHeadPart::kFlagExtraPart, false);
      } else if (form->GetExtraPartCount() != 0) {
        MessageBoxA(window, "Remove all extra parts before designating this as an extra part.", "Error", MB_OK);
        CheckDlgButton(window, id, BST_UNCHECKED);
      } else {
        SetHeadPartFlag(form, VLTHeadPart::kFlagExtraPart, true);
      }
      // Follows the form and not the box, so a refused mark leaves the list enabled.
      EnableWindow(GetDlgItem(window, VLTHeadPart::kExtraPartList), form->IsExtraPart() ? FALSE : TRUE);
      handled = true;
    } else {
      for (uint32_t i = 0; i < VLTHeadPart::kMorphCount && !handled; ++i) {
        if (id == VLTHeadPart::kMorphButtons[i]) {
          // Returned at once with the component's own answer, so the shared tail does not
          // overwrite its result with 0.
          handled = form->GetMorph(i).HandleComponentDialogMessage(window, message, wParam, lParam, result);
          return handled;
        }
      }
    }
  } else if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE && LOWORD(wParam) == VLTHeadPart::kTypeCombo) {
    // Stored before the refill, because FillColorCombo decides by the form's type whether to
    // filter for hair.
    form->SetPartType(uint32_t(uintptr_t(ComboBoxGetSelectedData(GetDlgItem(window, VLTHeadPart::kTypeCombo)))));
    FillColorCombo(form, window);
    handled = true;
  } else if (message == QRNModel::kRefreshDialogMessage) {
    // The base handler still gets the refresh message after the TRI has been filled.
    FillTriFromModel(form, window);
    return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
  }
  if (handled) {
    if (result != nullptr) *result = 0;
    return true;
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
