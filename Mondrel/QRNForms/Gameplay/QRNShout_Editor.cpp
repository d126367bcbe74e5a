/*
 * Copies a shout's flag and stages into its dialog and back, walking the stages through
 * kStageControls, whose rows are stages and whose columns are word, spell and recovery time.
 * Nothing reacts to single edits: the controls hold the changes until GetFormDialog reads them.
 * That function looks up every control first, so one missing from the dialog leaves its value in
 * the form alone.
 */
#include "Mondrel/QRNForms/Gameplay/QRNShout_Editor.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/Magic/SpellItem.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/QRNShout.h"

// The dialog's helpers (named, as the unity batches share one scope).
namespace shout_dialog {

constexpr int kRecoveryDecimals = 4;

// A voice power, or the spell the stage names already (so that OK keeps a
// stage whose spell is of another type).
bool IsOfferedStageSpell(QRNForm* form, void* current) {
  // current is the pointer given to FillFormComboBox next to this filter. A stage holding a spell
  // of type 4 is thus still offered that one spell, while others of type 4 are left out.
  return form == current || IsSpellOfType(form, QRNShoutEditor::kVoicePowerSpellType);
}

}  // namespace shout_dialog

void QRNShoutEditor::Install() {
  QRNShout::DialogFunctions functions;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  QRNShout::SetDialogFunctions(functions);
}

void QRNShoutEditor::SetFormDialog(QRNShout* form, HWND window) {
  using namespace shout_dialog;
  CheckDlgButton(window, kPowersCheck,
                 (form->GetFlags() & QRNShout::kFlagTreatSpellsAsPowers) != 0 ? BST_CHECKED : BST_UNCHECKED);
  for (int i = 0; i < QRNShout::kStageCount; ++i) {
    const QRNShout::Stage* stage = form->GetStage(i);
    if (HWND words = GetDlgItem(window, kStageControls[i][0])) {
      QRNDialog::FillFormComboBox(words, kFormTypeWOOP, true, true, nullptr, nullptr, nullptr, nullptr);
      ComboBoxSelectByData(words, stage->m_word);
    }
    if (HWND spells = GetDlgItem(window, kStageControls[i][1])) {
      // The filter gets this stage's own spell, so the spell combos can differ by one entry.
      QRNDialog::FillFormComboBox(spells, kFormTypeSPEL, true, true, &IsOfferedStageSpell, stage->m_spell, nullptr,
                                  nullptr);
      ComboBoxSelectByData(spells, stage->m_spell);
    }
    SetDlgItemFloat(window, kStageControls[i][2], stage->m_recoveryTime, kRecoveryDecimals);
  }
  form->QRNForm::SetFormDialog(window);
}

void QRNShoutEditor::GetFormDialog(QRNShout* form, HWND window) {
  using namespace shout_dialog;
  if (GetDlgItem(window, kPowersCheck) != nullptr) {
    // Only the powers bit is replaced; the remaining flags pass through.
    uint32_t flags = form->GetFlags() & ~QRNShout::kFlagTreatSpellsAsPowers;
    if (IsDlgButtonChecked(window, kPowersCheck) == BST_CHECKED) flags |= QRNShout::kFlagTreatSpellsAsPowers;
    form->SetFlags(flags);
  }
  for (int i = 0; i < QRNShout::kStageCount; ++i) {
    // Serves further down for the recovery time, whose present value goes to the reader as the one
    // the edit was filled from.
    const QRNShout::Stage* stage = form->GetStage(i);
    if (HWND words = GetDlgItem(window, kStageControls[i][0])) {
      form->SetStageWord(i, static_cast<QRNForm*>(ComboBoxGetSelectedData(words)));
    }
    if (HWND spells = GetDlgItem(window, kStageControls[i][1])) {
      form->SetStageSpell(i, static_cast<QRNForm*>(ComboBoxGetSelectedData(spells)));
    }
    if (GetDlgItem(window, kStageControls[i][2]) != nullptr) {
      form->SetStageRecoveryTime(
          i, GetDlgItemFloatKeeping(window, kStageControls[i][2], stage->m_recoveryTime, kRecoveryDecimals));
    }
  }
  form->QRNForm::GetFormDialog(window);
}
