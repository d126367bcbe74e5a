/*
 * Connects the sound category's dialog to its form: controls are filled from the form and read
 * back into it, while two buttons write to other forms at once. The form handed in is the dialog's
 * working copy, so code that points at a category or tests the parent chain first looks up the
 * stored one by ID. Other forms are changed in a fixed order: check out, mark altered, set the new
 * value. Parent loops are tested when the combo is filled and again when it is read.
 */
#include "Mondrel/QRNForms/Gameplay/VLTSoundCategory_Editor.h"

#include "Mondrel/QRNForms/Gameplay/VLTSoundDescriptorForm_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundCategory.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptorForm.h"
#include "QXMain/MessageHandler.h"

namespace {

using CategoryPage = VLTSoundCategoryEditor;

// The category the data knows under the edited form's ID (the dialog edits a copy); null for a new one.
VLTSoundCategory* KnownCategory(VLTSoundCategory* form, HWND window) {
  // The ID comes from the form the dialog was opened on, if there is one. ID 0 can't be looked up,
  // and an ID that belongs to another type of form also gives null through the cast.
  QRNForm* stored = QRNDialog::GetDialogForm(window);
  const uint32_t formID = stored != nullptr ? stored->GetFormID() : form->GetFormID();
  return formID != 0 ? dynamic_cast<VLTSoundCategory*>(QRNForm::LookupByID(formID)) : nullptr;
}

// The known category, or null after the box that asks to save it first.
VLTSoundCategory* SavedCategory(VLTSoundCategory* form, HWND window) {
  VLTSoundCategory* found = KnownCategory(form, window);
  if (found == nullptr) {
    MessageBoxA(window,
                "This category has not yet been saved. Please save the category before applying it to sounds or "
                "other categories.",
                "Unsaved Category", MB_OK);
  }
  return found;
}

// Changes the chosen sounds as soon as the picker is confirmed, without waiting for GetFormDialog.
// They get the stored category, because a pointer to the working copy would not be the object the
// data knows.
void ApplyCategoryToSounds(VLTSoundCategory* form, HWND window) {
  VLTSoundCategory* category = SavedCategory(form, window);
  if (category == nullptr) return;
  QXTArray<QRNForm*> candidates;
  VLTSoundDescriptorFormEditor::CollectForms(kFormTypeSNDR, candidates);
  QXTArray<QRNForm*> chosen;
  if (!QRNDialog::ShowFormMultiSelectionDialog(window, nullptr, &candidates, &chosen, nullptr, nullptr)) return;
  for (uint32_t i = 0; i < chosen.GetSize(); ++i) {
    auto* descriptor = dynamic_cast<VLTSoundDescriptorForm*>(chosen[i]);
    // The check-out comes last in the test, so a form of another type is skipped before it is
    // tried. A form that can't be checked out stays unchanged and the loop goes on.
    if (descriptor == nullptr || !descriptor->TryCheckOut()) continue;
    descriptor->SetAltered(true);
    descriptor->SetCategory(category);
  }
}

void MakeCategoryParentOf(VLTSoundCategory* form, HWND window) {
  VLTSoundCategory* category = SavedCategory(form, window);
  if (category == nullptr) return;
  QXTArray<QRNForm*> candidates;
  QXTArray<QRNForm*> all;
  VLTSoundDescriptorFormEditor::CollectForms(kFormTypeSNCT, all);
  for (uint32_t i = 0; i < all.GetSize(); ++i) {
    auto* other = dynamic_cast<VLTSoundCategory*>(all[i]);
    if (other != nullptr && other->CanTakeParent(category)) candidates.Add(other);
  }
  QXTArray<QRNForm*> chosen;
  if (!QRNDialog::ShowFormMultiSelectionDialog(window, nullptr, &candidates, &chosen, nullptr, nullptr)) return;
  for (uint32_t i = 0; i < chosen.GetSize(); ++i) {
    auto* other = dynamic_cast<VLTSoundCategory*>(chosen[i]);
    // The parent test is repeated because the candidates were filtered before the picker opened.
    if (other == nullptr || !other->CanTakeParent(category) || !other->TryCheckOut()) continue;
    other->SetAltered(true);
    other->SetParent(category);
  }
}

// Maps the stored range 0-65535 to 0-1: 65535 shows as 1 and 32768 as about 0.5. GetFormDialog
// goes the other way through FractionToU16.
void ShowCategoryFraction(HWND window, int id, uint16_t value) {
  ClampEditControl(GetDlgItem(window, id), 0.0f, 1.0f, false, 2);
  SetDlgItemFloat(window, id, float(value) / 65535.0f, 2);
}

}  // namespace

void VLTSoundCategoryEditor::Install() {
  VLTSoundCategory::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  VLTSoundCategory::SetDialogFunctions(functions);
}

void VLTSoundCategoryEditor::SetFormDialog(VLTSoundCategory* form, HWND window) {
  HWND combo = GetDlgItem(window, kParentCombo);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  // The null item data stands for no parent: GetFormDialog reads it back as a null pointer and
  // stores that.
  ComboBoxAddItem(combo, "NONE", nullptr, true);
  QXTArray<QRNForm*> categories;
  VLTSoundDescriptorFormEditor::CollectForms(kFormTypeSNCT, categories);
  // The dialog edits a copy: the loop test runs on the category the data knows.
  const VLTSoundCategory* self = KnownCategory(form, window);
  const VLTSoundCategory* tested = self != nullptr ? self : form;
  for (uint32_t i = 0; i < categories.GetSize(); ++i) {
    auto* category = dynamic_cast<VLTSoundCategory*>(categories[i]);
    if (category == nullptr || category == tested || !tested->CanTakeParent(category)) continue;
    // The item data is a QRNForm pointer, not a VLTSoundCategory one. The selection below and the
    // cast in GetFormDialog use the same type, so that the addresses match.
    ComboBoxAddItem(combo, category->GetFormEditorID(), static_cast<QRNForm*>(category), true);
  }
  // A parent missing from the list, such as one the loop test left out, falls back to the first
  // entry.
  if (ComboBoxSelectByData(combo, static_cast<QRNForm*>(form->GetParent())) < 0) ComboBoxSetCurSel(combo, 0);
  CheckDlgButton(window, kMuteBox,
                 (form->GetCategoryFlags() & VLTSoundCategory::kFlagMuteWhenSubmerged) != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, kMenuBox, form->IsOnMenu() ? BST_CHECKED : BST_UNCHECKED);
  EnableDlgItem(window, kMenuValueEdit, form->IsOnMenu());
  ShowCategoryFraction(window, kMenuValueEdit, form->GetDefaultMenuValue());
  ShowCategoryFraction(window, kStaticVolumeEdit, form->GetStaticVolumeMultiplier());
  form->QRNForm::SetFormDialog(window);
}

void VLTSoundCategoryEditor::GetFormDialog(VLTSoundCategory* form, HWND window) {
  auto* parent = dynamic_cast<VLTSoundCategory*>(
      static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, kParentCombo))));
  const VLTSoundCategory* self = KnownCategory(form, window);
  const VLTSoundCategory* tested = self != nullptr ? self : form;
  // The choice may have become a loop since the combo was filled. Example: B is selected here,
  // then the make-parent button gives B this category as its parent; B must now be refused.
  if (parent != nullptr && (parent == tested || !tested->CanTakeParent(parent))) {
    SetForceNextWarningBox(true);
    ReportWarning(WarningCategory::Forms, "Sound Category '%s' (%08X) has a parent loop. Parent data will be cleared.",
                  form->GetFormEditorID(), form->GetFormID());
    parent = nullptr;
  }
  form->SetParent(parent);
  // Clears just the two bits that have boxes, so the form's other flags pass through unchanged.
  uint32_t flags = form->GetCategoryFlags() & ~(VLTSoundCategory::kFlagMuteWhenSubmerged | VLTSoundCategory::kFlagOnMenu);
  if (IsDlgButtonChecked(window, kMuteBox) == BST_CHECKED) flags |= VLTSoundCategory::kFlagMuteWhenSubmerged;
  if (IsDlgButtonChecked(window, kMenuBox) == BST_CHECKED) flags |= VLTSoundCategory::kFlagOnMenu;
  form->SetCategoryFlags(flags);
  form->SetStaticVolumeMultiplier(VLTSoundCategory::FractionToU16(GetDlgItemFloat(window, kStaticVolumeEdit)));
  form->SetDefaultMenuValue(VLTSoundCategory::FractionToU16(GetDlgItemFloat(window, kMenuValueEdit)));
  form->QRNForm::GetFormDialog(window);
}

bool VLTSoundCategoryEditor::HandleMessage(VLTSoundCategory* form, HWND window, uint32_t message, WPARAM wParam,
                                           LPARAM lParam, INT_PTR* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    const int id = LOWORD(wParam);
    if (id == kMenuBox) {
      // Keeps the edit in step with the box, then goes on to the base handler, unlike the two
      // buttons below, which end the message here.
      EnableDlgItem(window, kMenuValueEdit, IsDlgButtonChecked(window, kMenuBox) == BST_CHECKED);
    } else if (id == kApplyToSoundsButton) {
      ApplyCategoryToSounds(form, window);
      return true;
    } else if (id == kMakeParentButton) {
      MakeCategoryParentOf(form, window);
      return true;
    }
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
