/*
 * Moves a potion's values between an AlchemyItem and its dialog, on top of MagicItemEditor, which
 * handles the effect list. The auto-calculate flag decides where the cost comes from: while it is
 * set, the cost edit is disabled and shows the calculated value, and GetFormDialog leaves the
 * stored cost alone. HandleMessage refreshes that edit after effect messages and applies clicks on
 * the auto-calculate, food and medicine boxes at once; the chance, the combos and a typed cost
 * wait for GetFormDialog.
 */
#include "Mondrel/QRNForms/Magic/AlchemyItem_Editor.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Mondrel/QRNForms/Magic/MagicItem_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/Magic/AlchemyItem.h"

namespace {

using PotionEditor = AlchemyItemEditor;

// One above the largest signed 32-bit integer, hence long long; it still fits the uint32_t that
// ReadCost returns.
constexpr long long kLargestCost = 2147483648LL;

struct PotionFlagBox {
  int m_control;
  uint32_t m_flag;
};
// SetFormDialog and GetFormDialog both walk this table, so a box added here is loaded and stored
// without further code.
constexpr PotionFlagBox kPotionFlagBoxes[] = {{PotionEditor::kFoodCheck, AlchemyItem::kFlagFood},
                                              {PotionEditor::kMedicineCheck, AlchemyItem::kFlagMedicine},
                                              {PotionEditor::kPoisonCheck, AlchemyItem::kFlagPoison}};

void ShowChance(HWND window, float chance) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", double(chance));
  SetDlgItemTextA(window, PotionEditor::kAddictionChanceEdit, text);
}

float ReadChance(HWND window) {
  char text[32] = {};
  GetDlgItemTextA(window, PotionEditor::kAddictionChanceEdit, text, sizeof text);
  float value = std::strtof(text, nullptr);
  // NaN needs its own test: it compares false with both limits and would pass through. Text that
  // is no number already reads as 0.
  if (std::isnan(value) || value < 0.0f) value = 0.0f;
  if (value > 1.0f) value = 1.0f;
  // Keeps the two decimals that ShowChance prints: 0.256 becomes 26 / 100 = 0.26.
  return std::round(value * 100.0f) / 100.0f;
}

}  // namespace

void AlchemyItemEditor::Install() {
  AlchemyItem::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  AlchemyItem::SetDialogFunctions(functions);
}

void AlchemyItemEditor::UpdateCostControl(const MagicItem* item, HWND window) {
  const bool byHand = !item->IsAutoCalc();
  EnableWindow(GetDlgItem(window, kCostEdit), byHand);
  // A cost entered by hand is not rewritten, so text the user is typing survives a refresh.
  if (!byHand) MagicItemEditor::ShowNumber(window, kCostEdit, item->GetCost());
}

void AlchemyItemEditor::HandleAutoCalcClick(MagicItem* item, HWND window) {
  // Must run before SetAutoCalc, since the old mode picks the value. When calculation is switched
  // off at a cost of 57, 57 is stored and becomes the starting point for editing by hand.
  item->SetDataCost(!item->IsAutoCalc() ? 0xFFFFFFFFu : uint32_t(item->GetCost()));
  item->SetAutoCalc(IsDlgButtonChecked(window, kAutoCalcCheck) == BST_CHECKED);
  UpdateCostControl(item, window);
  MagicItemEditor::FillEffectList(item, window);
}

uint32_t AlchemyItemEditor::ReadCost(HWND window) {
  char text[32] = {};
  GetDlgItemTextA(window, kCostEdit, text, sizeof text);
  const long long value = std::strtoll(text, nullptr, 10);
  // "-5" gives 0 and "3000000000" gives 2147483648. strtoll stops at its own limits for longer
  // numbers, so they are clamped as well.
  return uint32_t(value < 0 ? 0 : value > kLargestCost ? kLargestCost : value);
}

void AlchemyItemEditor::SetFormDialog(AlchemyItem* form, HWND window) {
  MagicItemEditor::SetFormDialog(form, window);
  CheckDlgButton(window, kAutoCalcCheck, form->IsAutoCalc() ? BST_CHECKED : BST_UNCHECKED);
  for (const PotionFlagBox& box : kPotionFlagBoxes) {
    CheckDlgButton(window, box.m_control, (form->GetDataFlags() & box.m_flag) != 0 ? BST_CHECKED : BST_UNCHECKED);
  }
  MagicItemEditor::ShowNumber(window, kCostEdit, form->GetCost());
  ShowChance(window, form->GetAddictionChance());
  if (HWND combo = GetDlgItem(window, kAddictionCombo)) {
    AlchemyItem::FillAddictionCombo(combo);
    // An addiction that is not in the list falls back to the entry without data.
    if (ComboBoxSelectByData(combo, form->GetAddiction()) < 0) ComboBoxSelectByData(combo, nullptr);
  }
  if (HWND combo = GetDlgItem(window, kConsumptionSoundCombo)) {
    QRNDialog::FillFormComboBox(combo, kFormTypeSNDR, true, true, nullptr, nullptr, nullptr, nullptr);
    if (ComboBoxSelectByData(combo, form->GetConsumptionSound()) < 0) ComboBoxSetCurSel(combo, 0);
  }
  UpdateCostControl(form, window);
  form->QRNForm::SetFormDialog(window);
}

bool AlchemyItemEditor::HandleMessage(AlchemyItem* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                      INT_PTR* result) {
  // Effect messages come first, and both branches refresh the cost because a calculated cost
  // depends on the effects.
  if (MagicItemEditor::HandleEditEffectMessage(form, window, message, lParam)) {
    UpdateCostControl(form, window);
    if (result != nullptr) *result = 0;
    return true;
  }
  if (MagicItemEditor::HandleEffectListMessage(form, window, message, wParam, lParam)) {
    UpdateCostControl(form, window);
    if (result != nullptr) *result = 0;
    return true;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    const int control = LOWORD(wParam);
    if (control == kAutoCalcCheck) {
      HandleAutoCalcClick(form, window);
      return true;
    }
    // The poison box has no branch here; its state is read in GetFormDialog.
    if (control == kFoodCheck || control == kMedicineCheck) {
      const uint32_t flag = control == kFoodCheck ? AlchemyItem::kFlagFood : AlchemyItem::kFlagMedicine;
      const bool checked = IsDlgButtonChecked(window, control) == BST_CHECKED;
      form->SetDataFlags(checked ? form->GetDataFlags() | flag : form->GetDataFlags() & ~flag);
      return true;
    }
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}

void AlchemyItemEditor::GetFormDialog(AlchemyItem* form, HWND window) {
  const bool autoCalc = IsDlgButtonChecked(window, kAutoCalcCheck) == BST_CHECKED;
  // While calculated the edit shows the calculated cost: only a hand-entered one is stored.
  if (!autoCalc) form->SetDataCost(ReadCost(window));
  form->SetAddictionChance(ReadChance(window));
  form->SetAutoCalc(autoCalc);
  // Read after SetAutoCalc, so that a change it makes to these flags is not overwritten below.
  uint32_t flags = form->GetDataFlags();
  for (const PotionFlagBox& box : kPotionFlagBoxes) {
    // A missing box would read as unchecked and clear its flag; skipping it keeps the stored bit.
    if (GetDlgItem(window, box.m_control) == nullptr) continue;
    flags = IsDlgButtonChecked(window, box.m_control) == BST_CHECKED ? flags | box.m_flag : flags & ~box.m_flag;
  }
  form->SetDataFlags(flags);
  if (HWND combo = GetDlgItem(window, kAddictionCombo)) {
    QRNForm* spell = static_cast<QRNForm*>(ComboBoxGetSelectedData(combo));
    // An entry without data or of another form type clears the addiction; the sound below follows
    // the same rule.
    form->SetAddiction(spell != nullptr && spell->GetFormType() == kFormTypeSPEL ? spell : nullptr);
  }
  if (HWND combo = GetDlgItem(window, kConsumptionSoundCombo)) {
    QRNForm* sound = static_cast<QRNForm*>(ComboBoxGetSelectedData(combo));
    form->SetConsumptionSound(sound != nullptr && sound->GetFormType() == kFormTypeSNDR ? sound : nullptr);
  }
  form->QRNForm::GetFormDialog(window);
  MagicItemEditor::WarnWithoutEffects(form, window);
}
