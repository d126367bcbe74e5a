/*
 * Fills and reads the class dialog: skill and attribute weights, training, bleedout and voice
 * points. Install puts the three functions into QRNClass's slots. SetFormDialog and GetFormDialog
 * mirror each other control by control after the base has done its share, and HandleMessage keeps
 * the two teaching controls in step with the Trains box while the dialog is open.
 */
#include "Mondrel/QRNForms/Character/QRNClassDialog.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/QRNForms/Character/QRNClass.h"

namespace {

constexpr int kClassAttributeEdits[3] = {QRNClass::kHealthEdit, QRNClass::kThaumisEdit, QRNClass::kStaminaEdit};

void EnableClassTeaching(HWND window, bool enabled) {
  EnableWindow(GetDlgItem(window, QRNClass::kTeachingSkillCombo), enabled ? TRUE : FALSE);
  EnableWindow(GetDlgItem(window, QRNClass::kMaxTrainingEdit), enabled ? TRUE : FALSE);
}

}  // namespace

void QRNClassDialog::Install() {
  QRNClass::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  QRNClass::SetDialogFunctions(functions);
}

void QRNClassDialog::SetFormDialog(QRNClass* form, HWND window) {
  // Labels and clamps on every dialog: a second class dialog open at once needs them as much as the first.
  for (uint32_t i = 0; i < ClassData::kSkillCount; ++i) {
    const char* name = GetActorValueName(QRNClass::kFirstSkillValue + i);
    // A value without a name gets an empty label, so the text from the dialog template does not
    // stay.
    SetDlgItemTextA(window, QRNClass::kFirstSkillLabel + int(i), name != nullptr ? name : "");
    ClampEditControl(GetDlgItem(window, QRNClass::kFirstSkillEdit + int(i)), 0.0f, 10.0f, true, 0);
  }
  for (int id : kClassAttributeEdits) ClampEditControl(GetDlgItem(window, id), 0.0f, 10.0f, true, 0);
  form->QRNForm::SetFormDialog(window);
  const ClassData& data = form->GetClassData();
  for (uint32_t i = 0; i < ClassData::kSkillCount; ++i) {
    SetDlgItemInt(window, QRNClass::kFirstSkillEdit + int(i), data.m_skillWeights[i], FALSE);
  }
  SetDlgItemInt(window, QRNClass::kHealthEdit, data.m_healthWeight, FALSE);
  SetDlgItemInt(window, QRNClass::kThaumisEdit, data.m_thaumisWeight, FALSE);
  SetDlgItemInt(window, QRNClass::kStaminaEdit, data.m_staminaWeight, FALSE);
  HWND skills = GetDlgItem(window, QRNClass::kTeachingSkillCombo);
  QRNDialog::FillSkillComboBox(skills, false);
  // The combo's item data is the skill's actor value itself, carried in a pointer; GetFormDialog
  // casts it back the same way.
  ComboBoxSelectByData(skills, reinterpret_cast<void*>(intptr_t(form->GetTeachingSkill())));
  SetDlgItemInt(window, QRNClass::kMaxTrainingEdit, data.m_maxTrainingLevel, FALSE);
  ClampEditControl(GetDlgItem(window, QRNClass::kMaxTrainingEdit), 0.0f, 100.0f, true, 0);
  // The box is read back from the dialog after the base has run, as this method does not set it
  // itself.
  EnableClassTeaching(window, IsDlgButtonChecked(window, QRNClass::kTrainsBox) == BST_CHECKED);
  SetDlgItemFloat(window, QRNClass::kBleedoutEdit, data.m_bleedoutDefault, 4);
  SetDlgItemInt(window, QRNClass::kVoicePointsEdit, data.m_voicePoints, FALSE);
}

void QRNClassDialog::GetFormDialog(QRNClass* form, HWND window) {
  form->QRNForm::GetFormDialog(window);
  ClassData& data = form->GetClassData();
  for (uint32_t i = 0; i < ClassData::kSkillCount; ++i) {
    // GetDlgItemInt gives 0 for an empty or non-numeric field. The cast keeps the low byte, so 300
    // would be stored as 44; the clamps set in SetFormDialog hold the weights to 0 to 10 and the
    // training level to 0 to 100, which fit.
    data.m_skillWeights[i] = uint8_t(GetDlgItemInt(window, QRNClass::kFirstSkillEdit + int(i), nullptr, FALSE));
  }
  data.m_healthWeight = uint8_t(GetDlgItemInt(window, QRNClass::kHealthEdit, nullptr, FALSE));
  data.m_thaumisWeight = uint8_t(GetDlgItemInt(window, QRNClass::kThaumisEdit, nullptr, FALSE));
  data.m_staminaWeight = uint8_t(GetDlgItemInt(window, QRNClass::kStaminaEdit, nullptr, FALSE));
  form->SetTeachingSkill(
      uint32_t(intptr_t(ComboBoxGetSelectedData(GetDlgItem(window, QRNClass::kTeachingSkillCombo)))));
  data.m_maxTrainingLevel = uint8_t(GetDlgItemInt(window, QRNClass::kMaxTrainingEdit, nullptr, FALSE));
  data.m_bleedoutDefault = GetDlgItemFloat(window, QRNClass::kBleedoutEdit);
  data.m_voicePoints = GetDlgItemInt(window, QRNClass::kVoicePointsEdit, nullptr, FALSE);
}

bool QRNClassDialog::HandleMessage(QRNClass* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                   INT_PTR* result) {
  if (message == WM_COMMAND && LOWORD(wParam) == QRNClass::kTrainsBox && HIWORD(wParam) == BN_CLICKED) {
    const bool trains = IsDlgButtonChecked(window, QRNClass::kTrainsBox) == BST_CHECKED;
    // Runs on both ticking and clearing, so the enabled state follows the box at once.
    EnableClassTeaching(window, trains);
    if (!trains) {
      // GetFormDialog reads the teaching controls even while they are disabled, so the values put
      // here are the ones stored for a class that does not train.
      ComboBoxSelectByData(GetDlgItem(window, QRNClass::kTeachingSkillCombo),
                           reinterpret_cast<void*>(intptr_t(QRNClass::kFirstSkillValue)));
      SetDlgItemInt(window, QRNClass::kMaxTrainingEdit, 0, FALSE);
    }
    return true;
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
