/*
 * Edits what a plant yields: an item, a harvest sound and one chance for each season. The item
 * selection governs the rest, so both Load and a selection change pass through
 * EnableProduceControls, which zeroes and disables the dependent controls when no item is chosen.
 * Get later reads those controls whether or not they are enabled, so the zeroes reach the
 * component.
 */
#include "Mondrel/QRNForms/FormComponents/QRNProduceFormDialog.h"

#include "Mondrel/QRNForms/FormComponents/ComponentFormCombo.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/FormComponents/QRNProduceForm.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"

namespace {
bool IsProduceInventoryItemForm(QRNForm* form, void*) {
  return form != nullptr && IsInventoryItemType(form->GetFormType());
}
}  // namespace

void QRNProduceFormDialog::Install() {
  QRNProduceForm::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_validate = &Validate;
  functions.m_load = &Load;
  functions.m_get = &Get;
  QRNProduceForm::SetDialogFunctions(functions);
}

bool QRNProduceFormDialog::Validate(QRNProduceForm*, HWND window) {
  if (GetDlgItem(window, int(QRNProduceForm::kItemControl)) == nullptr) {
    ReportWarning(WarningCategory::Editor,
                  "Dialog box missing IDC_INGREDIENT control for QRNProduceForm form component.");
    return false;
  }
  for (uint32_t season = 0; season < QRNProduceForm::kSeasonCount; ++season) {
    // The chance controls have consecutive ids in season order: with a first id of 1004, season 2
    // uses 1006. The other loops here rely on the same layout.
    if (GetDlgItem(window, int(QRNProduceForm::kFirstChanceControl + season)) == nullptr) {
      ReportWarning(WarningCategory::Editor,
                    "Dialog box missing IDC_PRODUCTION_CHANCE %s control for QRNProduceForm form component.",
                    QRNProduceForm::GetSeasonName(season));
      return false;
    }
  }
  return true;
}

bool QRNProduceFormDialog::HandleMessage(QRNProduceForm*, HWND window, uint32_t message, WPARAM wParam, LPARAM,
                                         INT_PTR*) {
  if (message == WM_COMMAND && LOWORD(wParam) == QRNProduceForm::kItemControl && HIWORD(wParam) == CBN_SELCHANGE) {
    EnableProduceControls(window);
  }
  // The message is reported as unhandled even after the controls were updated, so the caller can
  // go on processing it.
  return false;
}

void QRNProduceFormDialog::Load(QRNProduceForm* component, HWND window) {
  if (HWND items = GetDlgItem(window, int(QRNProduceForm::kItemControl))) {
    QRNDialog::FillFormComboBoxByTypes(items, true, 0, true, &IsProduceInventoryItemForm, nullptr, nullptr);
    // The combo must be filled first, as the selection looks for the component's item among the
    // entries' data.
    ComboBoxSelectByData(items, component->GetProduceItem());
  }
  FillComponentFormCombo(window, QRNProduceForm::kSoundControl, kFormTypeSNDR, component->GetHarvestSound());
  for (uint32_t season = 0; season < QRNProduceForm::kSeasonCount; ++season) {
    HWND edit = GetDlgItem(window, int(QRNProduceForm::kFirstChanceControl + season));
    if (edit == nullptr) continue;
    ClampEditControl(edit, 0.0f, 100.0f, true, 0);
    SetDlgItemInt(window, int(QRNProduceForm::kFirstChanceControl + season), component->GetChance(season), FALSE);
  }
  // This has to follow the item selection, which it reads, and the chance loop, whose values it
  // replaces with 0 when there is no item. It is called directly because setting a selection with
  // CB_SETCURSEL sends no CBN_SELCHANGE.
  EnableProduceControls(window);
}

void QRNProduceFormDialog::Get(QRNProduceForm* component, HWND window) {
  if (HWND items = GetDlgItem(window, int(QRNProduceForm::kItemControl))) {
    component->SetProduceItem(static_cast<QRNForm*>(ComboBoxGetSelectedData(items)));
  }
  bool exists = false;
  QRNForm* sound = ReadComponentFormCombo(window, QRNProduceForm::kSoundControl, &exists);
  // A page without the sound combo leaves the component's sound as it was, which differs from
  // choosing the empty entry.
  if (exists) component->SetHarvestSound(sound);
  for (uint32_t season = 0; season < QRNProduceForm::kSeasonCount; ++season) {
    if (GetDlgItem(window, int(QRNProduceForm::kFirstChanceControl + season)) == nullptr) continue;
    BOOL ok = FALSE;
    const UINT value = GetDlgItemInt(window, int(QRNProduceForm::kFirstChanceControl + season), &ok, FALSE);
    // The limit is applied before the cast to uint8_t, which would otherwise wrap 300 to 44. An
    // entry of 250 is stored as 100, and text that can't be read as a number, such as an empty
    // field, as 0.
    component->SetChance(season, uint8_t(ok ? (value > 100 ? 100 : value) : 0));
  }
}

void QRNProduceFormDialog::EnableProduceControls(HWND window) {
  const bool hasItem = ComboBoxGetSelectedData(GetDlgItem(window, int(QRNProduceForm::kItemControl))) != nullptr;
  for (uint32_t season = 0; season < QRNProduceForm::kSeasonCount; ++season) {
    HWND edit = GetDlgItem(window, int(QRNProduceForm::kFirstChanceControl + season));
    if (edit == nullptr) continue;
    EnableWindow(edit, hasItem ? TRUE : FALSE);
    // The typed chance is overwritten, not remembered, so choosing an item again enables the edits
    // with 0 in them.
    if (!hasItem) SetDlgItemInt(window, int(QRNProduceForm::kFirstChanceControl + season), 0, FALSE);
  }
  if (HWND sounds = GetDlgItem(window, int(QRNProduceForm::kSoundControl))) {
    EnableWindow(sounds, hasItem ? TRUE : FALSE);
    if (!hasItem) ComboBoxSetCurSel(sounds, 0);
  }
}
