#include "Mondrel/QRNForms/Objects/QRNAmmo_Editor.h"

#include <cfloat>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNAmmo.h"

void QRNAmmoEditor::Install() {
  QRNAmmo::DialogFunctions functions;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  QRNAmmo::SetDialogFunctions(functions);
}

void QRNAmmoEditor::SetFormDialog(QRNAmmo* form, HWND window) {
  SendDlgItemMessageA(window, kShortNameEdit, EM_LIMITTEXT, 260, 0);
  SetDlgItemTextA(window, kShortNameEdit, form->GetShortName().GetText());
  ClampEditControl(GetDlgItem(window, kDamageEdit), 0.0f, FLT_MAX, false, 4);
  SetDlgItemFloat(window, kDamageEdit, form->GetDamage(), 4);
  if (HWND projectiles = GetDlgItem(window, kProjectileCombo)) {
    QRNDialog::FillFormComboBox(projectiles, kFormTypePROJ, true, true, nullptr, nullptr, nullptr, nullptr);
    ComboBoxSelectByData(projectiles, form->GetProjectile());
  }
  const uint32_t flags = form->GetAmmoFlags();
  CheckDlgButton(window, kIgnoresResistanceCheck,
                 (flags & QRNAmmo::kFlagIgnoresNormalResistance) != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, kPlayableCheck, (flags & QRNAmmo::kFlagNotPlayable) == 0 ? BST_CHECKED : BST_UNCHECKED);
  form->QRNForm::SetFormDialog(window);
}

void QRNAmmoEditor::GetFormDialog(QRNAmmo* form, HWND window) {
  form->SetDamage(GetDlgItemFloat(window, kDamageEdit));
  uint32_t flags = form->GetAmmoFlags() & ~(QRNAmmo::kFlagIgnoresNormalResistance | QRNAmmo::kFlagNotPlayable);
  if (IsDlgButtonChecked(window, kIgnoresResistanceCheck) == BST_CHECKED) flags |= QRNAmmo::kFlagIgnoresNormalResistance;
  if (IsDlgButtonChecked(window, kPlayableCheck) != BST_CHECKED) flags |= QRNAmmo::kFlagNotPlayable;
  form->SetAmmoFlags(flags);
  char shortName[261] = "";
  GetDlgItemTextA(window, kShortNameEdit, shortName, sizeof shortName);
  form->SetShortName(shortName);
  auto* projectile = static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, kProjectileCombo)));
  form->SetProjectile(projectile != nullptr && projectile->GetFormType() == kFormTypePROJ ? projectile : nullptr);
  form->QRNForm::GetFormDialog(window);
}
