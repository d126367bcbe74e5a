/*
 * Moves an ammunition form's data between the form and its dialog, and runs the export and import
 * of short names through files. Install hands SetFormDialog and GetFormDialog to QRNAmmo, so the
 * class can call them for its dialog. The two mirror each other: one fills the controls from the
 * form, the other reads them back, and both end with the QRNForm part. The export and import need
 * no form; they ask for a path and leave the file work to QRNAmmo.
 */
#include "Mondrel/QRNForms/Objects/QRNAmmo_Editor.h"

#include <cfloat>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "QXSystem/QXFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNAmmo.h"

void QRNAmmoEditor::Install() {
  QRNAmmo::DialogFunctions functions;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  QRNAmmo::SetDialogFunctions(functions);
}

void QRNAmmoEditor::SetFormDialog(QRNAmmo* form, HWND window) {
  // The limit of 260 characters pairs with the 261-byte buffer in GetFormDialog, which leaves room
  // for the terminating null.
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
  // The form stores the opposite of what the box shows: a clear kFlagNotPlayable bit ticks it.
  CheckDlgButton(window, kPlayableCheck, (flags & QRNAmmo::kFlagNotPlayable) == 0 ? BST_CHECKED : BST_UNCHECKED);
  form->QRNForm::SetFormDialog(window);
}

void QRNAmmoEditor::GetFormDialog(QRNAmmo* form, HWND window) {
  form->SetDamage(GetDlgItemFloat(window, kDamageEdit));
  // Both edited bits are cleared first and set again from the boxes, so the other flag bits pass
  // through unchanged.
  uint32_t flags = form->GetAmmoFlags() & ~(QRNAmmo::kFlagIgnoresNormalResistance | QRNAmmo::kFlagNotPlayable);
  if (IsDlgButtonChecked(window, kIgnoresResistanceCheck) == BST_CHECKED) flags |= QRNAmmo::kFlagIgnoresNormalResistance;
  if (IsDlgButtonChecked(window, kPlayableCheck) != BST_CHECKED) flags |= QRNAmmo::kFlagNotPlayable;
  form->SetAmmoFlags(flags);
  char shortName[261] = "";
  GetDlgItemTextA(window, kShortNameEdit, shortName, sizeof shortName);
  form->SetShortName(shortName);
  auto* projectile = static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, kProjectileCombo)));
  // An entry without a form, or with one that is not a projectile, is stored as null.
  form->SetProjectile(projectile != nullptr && projectile->GetFormType() == kFormTypePROJ ? projectile : nullptr);
  form->QRNForm::GetFormDialog(window);
}

namespace {
constexpr int kAmmoStatusBarPart = 2;
}  // namespace

void QRNAmmoEditor::RunExport(HWND owner) {
  char path[260] = "";
  // No start folder: the chosen path is kept whole, wherever it lies.
  if (!QRNDialog::ShowTextFileDialog(owner, "", "Select Ammo Export File", false, path, sizeof path, nullptr)) return;
  QXFile existing(path, QXFile::kRead, 0, false);
  if (existing.Exists()) {
    if (MessageBoxA(owner, "File already exists.  Overwrite?", "File Already Exists", MB_YESNO) != IDYES) return;
    DeleteFileA(path);
  }
  // The status bar reports a successful export; a false result leaves its text alone.
  if (QRNAmmo::ExportShortNames(path)) SetStatusBarText(kAmmoStatusBarPart, "Exporting ammo...Done!");
}

void QRNAmmoEditor::RunImport(HWND owner) {
  char path[260] = "";
  if (!QRNDialog::ShowTextFileDialog(owner, "", "Select Ammo Import File", true, path, sizeof path, nullptr)) return;
  if (QRNAmmo::ImportShortNames(path)) SetStatusBarText(kAmmoStatusBarPart, "Importing ammo...Done!");
}
