/*
 * Fills the dual-cast dialog from its form and reads it back, driven by two tables that tie each
 * control to a reference or a flag bit. Both directions walk the same tables, so a new control
 * needs only a row there. Selections and ticks stay in the controls until GetFormDialog stores
 * them.
 */
#include "Mondrel/QRNForms/Magic/VLTDualCastData_Editor.h"

#include <cstdint>
#include <iterator>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/Magic/VLTDualCastData.h"

namespace {

using DualCast = VLTDualCastData;
using DualCastEditor = VLTDualCastDataEditor;

// Ties a combo to the reference it edits; the reference also decides which form type fills the
// list.
struct DualCastCombo {
  int m_control;
  DualCast::Reference m_reference;
};
constexpr DualCastCombo kDualCastCombos[] = {
    {DualCastEditor::kHitEffectArtCombo, DualCast::kHitEffectArt},
    {DualCastEditor::kEffectShaderCombo, DualCast::kEffectShader},
    {DualCastEditor::kProjectileCombo, DualCast::kProjectile},
    {DualCastEditor::kExplosionCombo, DualCast::kExplosion},
    {DualCastEditor::kImpactDataSetCombo, DualCast::kImpactDataSet},
};

// Ties a check box to its bit in the inherit-scale flags.
struct DualCastCheck {
  int m_control;
  uint32_t m_flag;
};
constexpr DualCastCheck kDualCastChecks[] = {
    {DualCastEditor::kHitEffectArtScaleCheck, DualCast::kFlagHitEffectArtScale},
    {DualCastEditor::kProjectileScaleCheck, DualCast::kFlagProjectileScale},
    {DualCastEditor::kExplosionScaleCheck, DualCast::kFlagExplosionScale},
};

}  // namespace

void VLTDualCastDataEditor::Install() {
  VLTDualCastData::DialogFunctions functions;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  VLTDualCastData::SetDialogFunctions(functions);
}

void VLTDualCastDataEditor::SetFormDialog(VLTDualCastData* form, HWND window) {
  for (const DualCastCombo& entry : kDualCastCombos) {
    HWND combo = GetDlgItem(window, entry.m_control);
    if (combo == nullptr) continue;
    // The list must be filled before the selection below, which looks for the reference among the
    // entries' data.
    QRNDialog::FillFormComboBox(combo, DualCast::ReferenceFormType(entry.m_reference), true, true, nullptr, nullptr,
                                nullptr, nullptr);
    // The none entry when the reference is not listed.
    if (ComboBoxSelectByData(combo, form->GetReference(entry.m_reference)) < 0) ComboBoxSelectByData(combo, nullptr);
  }
  const uint32_t flags = form->GetInheritScaleFlags();
  for (const DualCastCheck& check : kDualCastChecks) {
    CheckDlgButton(window, check.m_control, (flags & check.m_flag) != 0 ? BST_CHECKED : BST_UNCHECKED);
  }
  form->QRNForm::SetFormDialog(window);
}

void VLTDualCastDataEditor::GetFormDialog(VLTDualCastData* form, HWND window) {
  for (const DualCastCombo& entry : kDualCastCombos) {
    HWND combo = GetDlgItem(window, entry.m_control);
    // A missing combo leaves its reference unchanged instead of clearing it.
    if (combo == nullptr) continue;
    // The cast relies on SetFormDialog having filled the combo with forms. The none entry carries
    // null and so clears the reference; a reference that was not listed is shown as none and is
    // cleared the same way.
    form->SetReference(entry.m_reference, static_cast<QRNForm*>(ComboBoxGetSelectedData(combo)));
  }
  for (const DualCastCheck& check : kDualCastChecks) {
    // Stores the unticked state too, so clearing a box removes its bit.
    form->SetFlag(check.m_flag, IsDlgButtonChecked(window, check.m_control) == BST_CHECKED);
  }
  form->QRNForm::GetFormDialog(window);
}
