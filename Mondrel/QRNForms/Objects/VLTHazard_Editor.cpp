/*
 * Moves a hazard's data between the form and its dialog: one function writes the form's values
 * into the controls, the other reads the controls back into the form. Install hands both to
 * VLTHazard as function pointers, and no state is kept here between calls. Combo entries carry
 * form pointers as their data, so a selection turns straight back into a reference. Both
 * directions finish with the QRNForm base call, after the hazard's own controls are done.
 */
#include "Mondrel/QRNForms/Objects/VLTHazard_Editor.h"

#include <cfloat>
#include <cstdint>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/Objects/VLTHazard.h"

namespace {

using Hazard = VLTHazard;
using HazardEditor = VLTHazardEditor;

constexpr int kHazardFlagCount = 5;  // flags 0x1 to 0x10, one box each

// Selects data in combo, or its first entry when data is not listed.
void SelectHazardEntry(HWND combo, void* data) {
  if (combo == nullptr) return;
  if (ComboBoxSelectByData(combo, data) < 0) ComboBoxSetCurSel(combo, 0);
}

// A missing combo gives null. The cast has no run-time check, so the combos read through here must
// hold only QRNForm pointers or null as entry data.
QRNForm* SelectedHazardForm(HWND window, int control) {
  HWND combo = GetDlgItem(window, control);
  return combo != nullptr ? static_cast<QRNForm*>(ComboBoxGetSelectedData(combo)) : nullptr;
}

}  // namespace

void VLTHazardEditor::Install() {
  VLTHazard::DialogFunctions functions;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  VLTHazard::SetDialogFunctions(functions);
}

void VLTHazardEditor::SetFormDialog(VLTHazard* form, HWND window) {
  // 1. Clamps and values.
  ClampEditControl(GetDlgItem(window, kLimitEdit), 0.0f, 4294967296.0f, true, 0);
  ClampEditControl(GetDlgItem(window, kRadiusEdit), 0.0f, FLT_MAX, false, 1);
  ClampEditControl(GetDlgItem(window, kLifetimeEdit), 0.0f, FLT_MAX, false, 1);
  ClampEditControl(GetDlgItem(window, kImageSpaceRadiusEdit), 0.0f, FLT_MAX, false, 1);
  ClampEditControl(GetDlgItem(window, kTargetIntervalEdit), 0.0f, FLT_MAX, false, 3);
  // FALSE makes the conversion unsigned, matching the unsigned read in GetFormDialog; with TRUE, a
  // limit of 2147483648 or more would show with a minus sign.
  SetDlgItemInt(window, kLimitEdit, form->GetLimit(), FALSE);
  SetDlgItemFloat(window, kRadiusEdit, form->GetRadius(), 1);
  SetDlgItemFloat(window, kLifetimeEdit, form->GetLifetime(), 1);
  SetDlgItemFloat(window, kImageSpaceRadiusEdit, form->GetImageSpaceRadius(), 1);
  SetDlgItemFloat(window, kTargetIntervalEdit, form->GetTargetInterval(), 1);
  // 2. The lists.
  if (HWND lights = GetDlgItem(window, kLightCombo)) {
    QRNDialog::FillFormComboBox(lights, kFormTypeLIGH, true, true, nullptr, nullptr, nullptr, nullptr);
    SelectHazardEntry(lights, form->GetReference(Hazard::kLight));
  }
  if (HWND sounds = GetDlgItem(window, kSoundCombo)) {
    QRNDialog::FillFormComboBox(sounds, kFormTypeSNDR, true, true, nullptr, nullptr, nullptr, nullptr);
    SelectHazardEntry(sounds, form->GetReference(Hazard::kSound));
  }
  if (HWND spells = GetDlgItem(window, kSpellCombo)) {
    // " NONE ", the enchantments, then the spells.
    QRNDialog::FillFormComboBox(spells, kFormTypeENCH, true, true, nullptr, nullptr, " NONE ", nullptr);
    QRNDialog::FillSpellComboBox(spells, false, false, nullptr);
    // Selection waits until both fills are done, because the stored reference may be an
    // enchantment or a spell and can only be found once its entry is in the combo.
    SelectHazardEntry(spells, form->GetReference(Hazard::kSpell));
  }
  if (HWND impacts = GetDlgItem(window, kImpactDataSetCombo)) {
    QRNDialog::FillFormComboBox(impacts, kFormTypeIPDS, true, true, nullptr, nullptr, nullptr, nullptr);
    SelectHazardEntry(impacts, form->GetReference(Hazard::kImpactDataSet));
  }
  // 3. The flag boxes.
  const uint32_t flags = form->GetHazardFlags();
  for (int i = 0; i < kHazardFlagCount; ++i) {
    // Bit and control ID advance together: i = 2 tests flag 0x4 and sets control 5527. The box IDs
    // must therefore stay consecutive and in bit order.
    CheckDlgButton(window, kFirstFlagCheck + i, (flags & (1u << i)) != 0 ? BST_CHECKED : BST_UNCHECKED);
  }
  // 4. The components.
  form->QRNForm::SetFormDialog(window);
}

void VLTHazardEditor::GetFormDialog(VLTHazard* form, HWND window) {
  form->SetLimit(GetDlgItemInt(window, kLimitEdit, nullptr, FALSE));
  // The float reads pass the form's present value and the decimal count used to show it. With one
  // decimal, 12.34 appears as 12.3, so the text alone cannot give the stored value back.
  form->SetRadius(GetDlgItemFloatKeeping(window, kRadiusEdit, form->GetRadius(), 1));
  form->SetLifetime(GetDlgItemFloatKeeping(window, kLifetimeEdit, form->GetLifetime(), 1));
  form->SetImageSpaceRadius(GetDlgItemFloatKeeping(window, kImageSpaceRadiusEdit, form->GetImageSpaceRadius(), 1));
  form->SetTargetInterval(GetDlgItemFloatKeeping(window, kTargetIntervalEdit, form->GetTargetInterval(), 1));
  QRNForm* light = SelectedHazardForm(window, kLightCombo);
  // dynamic_cast of a null pointer gives null, so an entry without a form and a form of another
  // class both clear the light.
  form->SetReference(Hazard::kLight, dynamic_cast<QRNObjectLIGH*>(light) != nullptr ? light : nullptr);
  QRNForm* sound = SelectedHazardForm(window, kSoundCombo);
  form->SetReference(Hazard::kSound, sound != nullptr && sound->GetFormType() == kFormTypeSNDR ? sound : nullptr);
  QRNForm* spell = SelectedHazardForm(window, kSpellCombo);
  // This combo mixes two form types, so a predicate decides here instead of a comparison with one
  // type as for the sound.
  form->SetReference(Hazard::kSpell, Hazard::IsMagicItemForm(spell) ? spell : nullptr);
  form->SetReference(Hazard::kImpactDataSet, SelectedHazardForm(window, kImpactDataSetCombo));
  for (int i = 0; i < kHazardFlagCount; ++i) {
    form->SetFlag(1u << i, IsDlgButtonChecked(window, kFirstFlagCheck + i) == BST_CHECKED);
  }
  form->QRNForm::GetFormDialog(window);
}
