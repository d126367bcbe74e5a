/*
 * Connects the ingredient dialog to an IngredientItem by combining two other editors:
 * MagicItemEditor runs the effect list, and AlchemyItemEditor supplies the control numbers and the
 * handling of the cost edit. Install registers the functions that fill the dialog, handle its
 * messages and read it back. After an effect message the cost control is updated, because the cost
 * may be calculated from the effects.
 */
#include "Mondrel/QRNForms/Magic/IngredientItem_Editor.h"

#include "Mondrel/QRNForms/Magic/AlchemyItem_Editor.h"
#include "Mondrel/QRNForms/Magic/MagicItem_Editor.h"
#include "QRNShared/Magic/IngredientItem.h"

namespace {
using PotionEditor = AlchemyItemEditor;
}  // namespace

void IngredientItemEditor::Install() {
  IngredientItem::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  IngredientItem::SetDialogFunctions(functions);
}

void IngredientItemEditor::SetFormDialog(IngredientItem* form, HWND window) {
  // The shared setup checks the list and both combos for null, so it also works in a dialog that
  // lacks some of them.
  MagicItemEditor::SetFormDialog(form, window);
  CheckDlgButton(window, PotionEditor::kAutoCalcCheck, form->IsAutoCalc() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, PotionEditor::kFoodCheck,
                 (form->GetDataFlags() & IngredientItem::kFlagFood) != 0 ? BST_CHECKED : BST_UNCHECKED);
  MagicItemEditor::ShowNumber(window, PotionEditor::kCostEdit, form->GetCost());
  // Runs after the auto-calculate box and the cost have been set, so the control starts from the
  // form's present state.
  PotionEditor::UpdateCostControl(form, window);
  form->QRNForm::SetFormDialog(window);
}

// Effect messages come first, then the two check boxes; whatever remains goes to the form's own
// handler.
bool IngredientItemEditor::HandleMessage(IngredientItem* form, HWND window, uint32_t message, WPARAM wParam,
                                         LPARAM lParam, INT_PTR* result) {
  if (MagicItemEditor::HandleEditEffectMessage(form, window, message, lParam)) {
    PotionEditor::UpdateCostControl(form, window);
    if (result != nullptr) *result = 0;
    return true;
  }
  if (MagicItemEditor::HandleEffectListMessage(form, window, message, wParam, lParam)) {
    PotionEditor::UpdateCostControl(form, window);
    if (result != nullptr) *result = 0;
    return true;
  }
  // BN_CLICKED is 0, the same high word that a menu command carries, so the control number below
  // has to tell them apart.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    const int control = LOWORD(wParam);
    if (control == PotionEditor::kAutoCalcCheck) {
      PotionEditor::HandleAutoCalcClick(form, window);
      return true;
    }
    if (control == PotionEditor::kFoodCheck) {
      const bool checked = IsDlgButtonChecked(window, control) == BST_CHECKED;
      // Stored at once, leaving the other flags as they are; GetFormDialog later sets the same bit
      // from the box again.
      form->SetDataFlags(checked ? form->GetDataFlags() | IngredientItem::kFlagFood
                                 : form->GetDataFlags() & ~IngredientItem::kFlagFood);
      return true;
    }
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}

void IngredientItemEditor::GetFormDialog(IngredientItem* form, HWND window) {
  const bool autoCalc = IsDlgButtonChecked(window, PotionEditor::kAutoCalcCheck) == BST_CHECKED;
  // A calculated cost on display is not stored; the edit counts only when the box is clear.
  if (!autoCalc) form->SetDataCost(PotionEditor::ReadCost(window));
  form->SetAutoCalc(autoCalc);
  const bool food = IsDlgButtonChecked(window, PotionEditor::kFoodCheck) == BST_CHECKED;
  form->SetDataFlags(food ? form->GetDataFlags() | IngredientItem::kFlagFood
                          : form->GetDataFlags() & ~IngredientItem::kFlagFood);
  form->QRNForm::GetFormDialog(window);
  MagicItemEditor::WarnWithoutEffects(form, window);
}
