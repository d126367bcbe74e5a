/*
 * Translates between an explosion form and its dialog controls, in one function for each
 * direction. Small tables tie controls to flag bits and knock-down values, and both directions
 * walk the same tables, so a changed entry affects fill and read alike. Combos carry a form
 * pointer or a number as item data; the fill selects by it and the read takes it back, checking
 * the form's type or kind for several references before storing. In both directions the base
 * form's components come after the explosion's own values.
 */
#include "Mondrel/QRNForms/Objects/VLTExplosion_Editor.h"

#include <cfloat>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/VLTExplosion.h"

namespace {

using Explosion = VLTExplosion;
using ExplosionEditor = VLTExplosionEditor;

// Position matters: entry i belongs to the check box kFirstFlagCheck + i, in the fill and in the
// read. Reordering the entries would tie boxes to other flags.
constexpr uint32_t kExplosionFlagBits[] = {Explosion::kFlagIgnoreLineOfSight, Explosion::kFlagPushSourceOnly,
                                           Explosion::kFlagIgnoreAlternateVisual, Explosion::kFlagChain,
                                           Explosion::kFlagNoControllerVibration};
struct ExplosionKnockDownRadio {
  int m_control;
  uint32_t m_value;
};
// The control numbers do not follow the stored values (1035 stands for 2 and 1034 for 3), so the
// pairs are spelled out.
constexpr ExplosionKnockDownRadio kExplosionKnockDownRadios[] = {
    {ExplosionEditor::kKnockDownAlwaysRadio, 1},
    {ExplosionEditor::kKnockDownFormulaRadio, 2},
    {ExplosionEditor::kKnockDownNPCsRadio, 3},
    {ExplosionEditor::kKnockDownNeverRadio, 0},
};
// The index is the stored sound level, so Normal is 1 and Very Loud is 3. A new name belongs at
// the end, and the loop that fills the combo counts to 4 on its own.
const char* const kExplosionSoundLevels[] = {"Loud", "Normal", "Silent", "Very Loud"};

bool ExplosionBeamFilter(QRNForm* form, void*) { return Explosion::IsBeamProjectile(form); }

// Selects data in combo, or its first entry when data is not listed.
void SelectExplosionEntry(HWND combo, void* data) {
  if (combo == nullptr) return;
  // A negative answer means the data was not found. Falling back to entry 0 keeps the combo from
  // standing without a selection.
  if (ComboBoxSelectByData(combo, data) < 0) ComboBoxSetCurSel(combo, 0);
}

// A missing combo gives null, the same as an entry whose data is null, and the caller then clears
// the reference.
QRNForm* SelectedExplosionForm(HWND window, int control) {
  HWND combo = GetDlgItem(window, control);
  return combo != nullptr ? static_cast<QRNForm*>(ComboBoxGetSelectedData(combo)) : nullptr;
}

// Guards a reference slot that takes one form type: null stays null and a form of another type
// becomes null.
QRNForm* OfExplosionType(QRNForm* form, uint8_t type) {
  return form != nullptr && form->GetFormType() == type ? form : nullptr;
}

}  // namespace

void VLTExplosionEditor::Install() {
  VLTExplosion::DialogFunctions functions;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  VLTExplosion::SetDialogFunctions(functions);
}

void VLTExplosionEditor::SetFormDialog(VLTExplosion* form, HWND window) {
  // 1. Clamps.
  ClampEditControl(GetDlgItem(window, kForceEdit), -FLT_MAX, FLT_MAX, false, 2);
  ClampEditControl(GetDlgItem(window, kDamageEdit), -FLT_MAX, FLT_MAX, false, 2);
  // The radii are held at zero or above, while force and damage may be negative.
  ClampEditControl(GetDlgItem(window, kRadiusEdit), 0.0f, FLT_MAX, false, 1);
  ClampEditControl(GetDlgItem(window, kImageSpaceRadiusEdit), 0.0f, FLT_MAX, false, 1);
  // 2. Knock-down radios and flag boxes.
  const uint32_t flags = form->GetExplosionFlags();
  // Knock-down is a small number packed into the flag word. Shifted down it compares directly with
  // the table, so a stored 2 checks the formula radio.
  const uint32_t knockDown = (flags & Explosion::kKnockDownMask) >> Explosion::kKnockDownShift;
  for (const ExplosionKnockDownRadio& radio : kExplosionKnockDownRadios) {
    // Every radio is set or cleared explicitly, because CheckDlgButton does not uncheck the others
    // in a group.
    CheckDlgButton(window, radio.m_control, radio.m_value == knockDown ? BST_CHECKED : BST_UNCHECKED);
  }
  CheckDlgButton(window, kWorldOrientationCheck,
                 (flags & Explosion::kFlagAlwaysWorldOrientation) != 0 ? BST_CHECKED : BST_UNCHECKED);
  for (int i = 0; i < int(std::size(kExplosionFlagBits)); ++i) {
    CheckDlgButton(window, kFirstFlagCheck + i, (flags & kExplosionFlagBits[i]) != 0 ? BST_CHECKED : BST_UNCHECKED);
  }
  // 3. The values, the radii in world units; from now on the data counts as units.
  SetDlgItemFloat(window, kForceEdit, form->GetForce(), 2);
  SetDlgItemFloat(window, kDamageEdit, form->GetDamage(), 2);
  SetDlgItemFloat(window, kRadiusEdit, form->GetRadius(), 1);
  SetDlgItemFloat(window, kImageSpaceRadiusEdit, form->GetImageSpaceRadius(), 1);
  SetDlgItemFloat(window, kVerticalOffsetEdit, form->GetVerticalOffset(), 1);
  form->SetFlag(Explosion::kFlagRadiusInUnits, true);
  // 4. The lists.
  struct FormList {
    int m_control;
    uint8_t m_type;
    Explosion::Reference m_reference;
  };
  const FormList lists[] = {{kLightCombo, kFormTypeLIGH, Explosion::kLight},
                            {kSound1Combo, kFormTypeSNDR, Explosion::kSound1},
                            {kSound2Combo, kFormTypeSNDR, Explosion::kSound2},
                            {kImpactDataSetCombo, kFormTypeIPDS, Explosion::kImpactDataSet}};
  for (const FormList& list : lists) {
    HWND combo = GetDlgItem(window, list.m_control);
    // A control absent from the dialog is skipped and the remaining lists are still filled.
    if (combo == nullptr) continue;
    QRNDialog::FillFormComboBox(combo, list.m_type, true, true, nullptr, nullptr, nullptr, nullptr);
    SelectExplosionEntry(combo, form->GetReference(list.m_reference));
  }
  if (HWND placed = GetDlgItem(window, kPlacedObjectCombo)) {
    QRNDialog::FillFormComboBoxByTypes(placed, true, 0, true, nullptr, nullptr, nullptr);
    SelectExplosionEntry(placed, form->GetReference(Explosion::kPlacedObject));
  }
  if (HWND levels = GetDlgItem(window, kSoundLevelCombo)) {
    SendMessageA(levels, CB_RESETCONTENT, 0, 0);
    // The index goes in as item data, which GetFormDialog reads back as the level.
    for (uint32_t i = 0; i < 4; ++i) ComboBoxAddItem(levels, kExplosionSoundLevels[i], reinterpret_cast<void*>(uintptr_t(i)), false);
    SelectExplosionEntry(levels, reinterpret_cast<void*>(uintptr_t(form->GetSoundLevel())));
  }
  if (HWND projectiles = GetDlgItem(window, kSpawnProjectileCombo)) {
    QRNDialog::FillFormComboBox(projectiles, kFormTypePROJ, true, true, &ExplosionBeamFilter, nullptr, nullptr, nullptr);
    SelectExplosionEntry(projectiles, form->GetReference(Explosion::kSpawnProjectile));
  }
  // 5. The components.
  form->QRNForm::SetFormDialog(window);
}

void VLTExplosionEditor::GetFormDialog(VLTExplosion* form, HWND window) {
  form->SetForce(GetDlgItemFloatKeeping(window, kForceEdit, form->GetForce(), 2));
  form->SetDamage(GetDlgItemFloatKeeping(window, kDamageEdit, form->GetDamage(), 2));
  if (HWND levels = GetDlgItem(window, kSoundLevelCombo)) {
    form->SetSoundLevel(uint32_t(reinterpret_cast<uintptr_t>(ComboBoxGetSelectedData(levels))));
  }
  form->SetVerticalOffset(GetDlgItemFloatKeeping(window, kVerticalOffsetEdit, form->GetVerticalOffset(), 1));
  // The fill has marked the data as units: the radii are stored as typed.
  form->SetRadius(GetDlgItemFloatKeeping(window, kRadiusEdit, form->GetRadius(), 1));
  form->SetImageSpaceRadius(GetDlgItemFloatKeeping(window, kImageSpaceRadiusEdit, form->GetImageSpaceRadius(), 1));
  // With no radio checked the value stays 0, the same as Never.
  uint32_t knockDown = 0;
  for (const ExplosionKnockDownRadio& radio : kExplosionKnockDownRadios) {
    if (IsDlgButtonChecked(window, radio.m_control) == BST_CHECKED) {
      knockDown = radio.m_value;
      break;
    }
  }
  // The old field is cleared before the new value goes in; otherwise a stored 1 combined with a
  // new 2 would read as 3. Bits outside the field carry over, so flags without a control here are
  // kept.
  uint32_t flags = (form->GetExplosionFlags() & ~Explosion::kKnockDownMask) | (knockDown << Explosion::kKnockDownShift);
  flags = IsDlgButtonChecked(window, kWorldOrientationCheck) == BST_CHECKED ? flags | Explosion::kFlagAlwaysWorldOrientation
                                                                            : flags & ~Explosion::kFlagAlwaysWorldOrientation;
  for (int i = 0; i < int(std::size(kExplosionFlagBits)); ++i) {
    flags = IsDlgButtonChecked(window, kFirstFlagCheck + i) == BST_CHECKED ? flags | kExplosionFlagBits[i]
                                                                           : flags & ~kExplosionFlagBits[i];
  }
  form->SetExplosionFlags(flags);
  form->SetReference(Explosion::kLight, OfExplosionType(SelectedExplosionForm(window, kLightCombo), kFormTypeLIGH));
  form->SetReference(Explosion::kSound1, OfExplosionType(SelectedExplosionForm(window, kSound1Combo), kFormTypeSNDR));
  form->SetReference(Explosion::kSound2, OfExplosionType(SelectedExplosionForm(window, kSound2Combo), kFormTypeSNDR));
  form->SetReference(Explosion::kImpactDataSet, SelectedExplosionForm(window, kImpactDataSetCombo));
  QRNForm* placed = SelectedExplosionForm(window, kPlacedObjectCombo);
  // The combo is filled without a filter callback, so the placed object is tested here and
  // anything that is not a bound object is stored as null.
  form->SetReference(Explosion::kPlacedObject, placed != nullptr && placed->IsBoundObject() ? placed : nullptr);
  // Only the form type is checked at this point; the limit to beams comes from the filter used
  // when the combo was filled.
  form->SetReference(Explosion::kSpawnProjectile,
                     OfExplosionType(SelectedExplosionForm(window, kSpawnProjectileCombo), kFormTypePROJ));
  form->QRNForm::GetFormDialog(window);
}
