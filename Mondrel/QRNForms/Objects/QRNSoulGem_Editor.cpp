#include "Mondrel/QRNForms/Objects/QRNSoulGem_Editor.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNSoulGem.h"

namespace {

// The six soul levels with their values as item data.
void FillSoulLevelCombo(HWND combo, uint8_t selected) {
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (uint32_t level = 0; level < QRNSoulGem::kSoulLevelCount; ++level) {
    ComboBoxAddItem(combo, QRNSoulGem::GetSoulLevelName(level), reinterpret_cast<void*>(uintptr_t(level)), false);
  }
  ComboBoxSelectByData(combo, reinterpret_cast<void*>(uintptr_t(selected)));
}

uint8_t SelectedSoulLevel(HWND combo) {
  if (combo == nullptr || SendMessageA(combo, CB_GETCURSEL, 0, 0) < 0) return 0;
  return uint8_t(reinterpret_cast<uintptr_t>(ComboBoxGetSelectedData(combo)));
}

void ShowNPCSoulCapacity(HWND window, bool npcSouls) {
  HWND capacity = GetDlgItem(window, QRNSoulGemEditor::kCapacityCombo);
  if (npcSouls) ComboBoxSelectByData(capacity, reinterpret_cast<void*>(uintptr_t(QRNSoulGem::kGrandSoul)));
  EnableWindow(capacity, npcSouls ? FALSE : TRUE);
}

}  // namespace

void QRNSoulGemEditor::Install() {
  QRNSoulGem::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  QRNSoulGem::SetDialogFunctions(functions);
}

void QRNSoulGemEditor::SetFormDialog(QRNSoulGem* form, HWND window) {
  FillSoulLevelCombo(GetDlgItem(window, kSoulCombo), form->GetSoul());
  FillSoulLevelCombo(GetDlgItem(window, kCapacityCombo), form->GetCapacity());
  if (HWND linked = GetDlgItem(window, kLinkedCombo)) {
    QRNDialog::FillFormComboBox(linked, kFormTypeSLGM, true, true, nullptr, nullptr, nullptr, nullptr);
    ComboBoxSelectByData(linked, form->GetLinkedSoulGem());
  }
  const bool npcSouls = form->CanHoldNPCSouls();
  CheckDlgButton(window, kNPCSoulsCheck, npcSouls ? BST_CHECKED : BST_UNCHECKED);
  ShowNPCSoulCapacity(window, npcSouls);
  form->QRNObjectMISC::SetFormDialog(window);
}

void QRNSoulGemEditor::GetFormDialog(QRNSoulGem* form, HWND window) {
  const bool npcSouls = IsDlgButtonChecked(window, kNPCSoulsCheck) == BST_CHECKED;
  form->SetSoul(SelectedSoulLevel(GetDlgItem(window, kSoulCombo)));
  form->SetCapacity(npcSouls ? QRNSoulGem::kGrandSoul : SelectedSoulLevel(GetDlgItem(window, kCapacityCombo)));
  HWND linked = GetDlgItem(window, kLinkedCombo);
  auto* gem = dynamic_cast<QRNSoulGem*>(static_cast<QRNForm*>(ComboBoxGetSelectedData(linked)));
  form->SetLinkedSoulGem(gem);
  form->SetFlags(npcSouls ? form->GetFlags() | QRNSoulGem::kFlagCanHoldNPCSouls
                          : form->GetFlags() & ~QRNSoulGem::kFlagCanHoldNPCSouls);
  form->QRNForm::GetFormDialog(window);
}

bool QRNSoulGemEditor::HandleMessage(QRNSoulGem* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                     INT_PTR* result) {
  if (message == WM_COMMAND && LOWORD(wParam) == kNPCSoulsCheck && HIWORD(wParam) == BN_CLICKED) {
    ShowNPCSoulCapacity(window, IsDlgButtonChecked(window, kNPCSoulsCheck) == BST_CHECKED);
  }
  return form->QRNObjectMISC::HandleDialogMessage(window, message, wParam, lParam, result);
}
