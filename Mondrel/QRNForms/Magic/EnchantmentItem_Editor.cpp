/*
 * Connects the enchantment dialog's controls to an EnchantmentItem, on top of the effect list,
 * casting type and delivery handling that MagicItemEditor supplies. Install hands three static
 * functions to the form class: SetFormDialog fills the controls, HandleMessage reacts while the
 * dialog is open, and GetFormDialog writes the controls back. Cost, amount and charge time have
 * two modes, calculated or entered by hand, and RefreshEnchantmentValues brings the edits in line
 * after a change that can affect them. The offered base enchantments depend on casting type and
 * delivery, so that combo is refilled when either changes.
 */
#include "Mondrel/QRNForms/Magic/EnchantmentItem_Editor.h"

#include <cstdint>

#include "Mondrel/QRNForms/Magic/MagicItem_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/Magic/EnchantmentItem.h"

namespace {

using EnchantEditor = EnchantmentItemEditor;

// Packs the number itself into the pointer-sized item data of a combo row. The result is not an
// address: readers cast it back through uintptr_t and must not dereference it.
void* EnchantmentTypeData(uint32_t value) { return reinterpret_cast<void*>(uintptr_t(value)); }

// The base enchantments the current casting type and delivery allow.
bool IsOfferedBaseEnchantment(QRNForm* form, void* userData) {
  // The user data is the enchantment being edited, as passed by FillEnchantmentBases; it is left
  // out of its own list of bases.
  const auto* self = static_cast<const EnchantmentItem*>(userData);
  const auto* candidate = dynamic_cast<const EnchantmentItem*>(form);
  if (candidate == nullptr || candidate == self || candidate->IsDeleted()) return false;
  const char* editorID = candidate->GetFormEditorID();
  if (editorID == nullptr || editorID[0] == '\0') return false;
  const uint32_t casting = self->GetCastingType();
  const uint32_t delivery = self->GetDelivery();
  // Two pairs of values restrict the list: 1/1 leaves the decision to the candidate, and 0/0
  // demands 0/0 from the candidate too. With another pair, such as casting 1 and delivery 2, each
  // candidate that got this far is offered.
  if (casting == 1 && delivery == 1) return candidate->IsCastAndDeliveryOne();
  if (casting == 0 && delivery == 0) return candidate->GetCastingType() == 0 && candidate->GetDelivery() == 0;
  return true;
}

void FillEnchantmentBases(EnchantmentItem* form, HWND window) {
  HWND combo = GetDlgItem(window, EnchantEditor::kBaseEnchantmentCombo);
  if (combo == nullptr) return;
  QRNDialog::FillFormComboBox(combo, kFormTypeENCH, true, true, &IsOfferedBaseEnchantment, form, nullptr, nullptr);
  // A stored base that the filter no longer offers cannot be selected, so the selection falls back
  // to the entry with null data.
  if (ComboBoxSelectByData(combo, form->GetBaseEnchantment()) < 0) ComboBoxSelectByData(combo, nullptr);
}

// Enables and, while the values are calculated, refills cost, amount and charge time.
void RefreshEnchantmentValues(EnchantmentItem* form, HWND window) {
  // Reads the mode from the form, not from the check box, so callers must store a new mode with
  // SetAutoCalc before calling this.
  const bool byHand = !form->IsAutoCalc();
  EnableWindow(GetDlgItem(window, EnchantEditor::kCostEdit), byHand);
  EnableWindow(GetDlgItem(window, EnchantEditor::kAmountEdit), byHand);
  // Charge time needs both conditions: hand entry and a type other than the default one.
  // GetFormDialog applies the same test before it stores the value.
  EnableWindow(GetDlgItem(window, EnchantEditor::kChargeTimeEdit),
               byHand && form->GetEnchantmentType() != EnchantmentItem::kEnchantmentTypeDefault);
  // In hand mode the edits hold the user's text, which a refill would overwrite.
  if (byHand) return;
  MagicItemEditor::ShowNumber(window, EnchantEditor::kCostEdit, form->GetCost());
  MagicItemEditor::ShowNumber(window, EnchantEditor::kAmountEdit, form->GetEnchantmentAmount());
  MagicItemEditor::ShowDecimal(window, EnchantEditor::kChargeTimeEdit, form->GetChargeTime());
}

}  // namespace

void EnchantmentItemEditor::Install() {
  EnchantmentItem::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  EnchantmentItem::SetDialogFunctions(functions);
}

void EnchantmentItemEditor::SetFormDialog(EnchantmentItem* form, HWND window) {
  // Must come first: it may correct the item's casting type and delivery, and FillEnchantmentBases
  // below filters by those values.
  MagicItemEditor::SetFormDialog(form, window);
  // Adds the enchantment's own test to the filter, which the shared setup has just given the
  // casting type and delivery.
  form->GetEffectFilter()->SetFilterCallback(&EnchantmentItem::AcceptsEffectSetting, form);
  if (HWND combo = GetDlgItem(window, kTypeCombo)) {
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (uint32_t type : {EnchantmentItem::kEnchantmentTypeDefault, EnchantmentItem::kEnchantmentTypeStaff}) {
      const char* name = MagicItem::GetSpellTypeName(type);
      ComboBoxAddItem(combo, name != nullptr ? name : "", EnchantmentTypeData(type), false);
    }
    // A stored type that matches neither row shows as the first one, the default type.
    if (ComboBoxSelectByData(combo, EnchantmentTypeData(form->GetEnchantmentType())) < 0) ComboBoxSetCurSel(combo, 0);
  }
  FillEnchantmentBases(form, window);
  if (HWND combo = GetDlgItem(window, kWornRestrictionsCombo)) {
    QRNDialog::FillFormComboBox(combo, kFormTypeFLST, true, true, nullptr, nullptr, nullptr, nullptr);
    if (ComboBoxSelectByData(combo, form->GetWornRestrictions()) < 0) ComboBoxSelectByData(combo, nullptr);
  }
  CheckDlgButton(window, MagicItemEditor::kAutoCalcCheck, form->IsAutoCalc() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, kExtendDurationCheck,
                 (form->GetDataFlags() & EnchantmentItem::kFlagExtendDurationOnRecast) != 0 ? BST_CHECKED : BST_UNCHECKED);
  // The stored values show while entered by hand; RefreshEnchantmentValues shows the calculated ones.
  MagicItemEditor::ShowNumber(window, kCostEdit, form->GetCost());
  MagicItemEditor::ShowNumber(window, kAmountEdit, form->GetEnchantmentAmount());
  MagicItemEditor::ShowDecimal(window, kChargeTimeEdit, form->GetChargeTime());
  RefreshEnchantmentValues(form, window);
  form->QRNForm::SetFormDialog(window);
}

// Returns true once a message is dealt with. Effect messages are tried first, since a changed
// effect can change the calculated values; what is left over goes to the form's own handler.
bool EnchantmentItemEditor::HandleMessage(EnchantmentItem* form, HWND window, uint32_t message, WPARAM wParam,
                                          LPARAM lParam, INT_PTR* result) {
  if (MagicItemEditor::HandleEditEffectMessage(form, window, message, lParam)) {
    RefreshEnchantmentValues(form, window);
    if (result != nullptr) *result = 0;
    return true;
  }
  if (MagicItemEditor::HandleEffectListMessage(form, window, message, wParam, lParam)) {
    RefreshEnchantmentValues(form, window);
    if (result != nullptr) *result = 0;
    return true;
  }
  if (message == WM_COMMAND) {
    const int control = LOWORD(wParam);
    // The new casting type or delivery is already stored in the form at this point, so the
    // refilled base list is filtered by the new values.
    if (MagicItemEditor::HandleComboChange(form, window, wParam)) {
      FillEnchantmentBases(form, window);
      return true;
    }
    if (control == kTypeCombo && HIWORD(wParam) == CBN_SELCHANGE) {
      const void* data = ComboBoxGetSelectedData(GetDlgItem(window, kTypeCombo));
      form->SetEnchantmentType(uint32_t(reinterpret_cast<uintptr_t>(data)));
      RefreshEnchantmentValues(form, window);
      return true;
    }
    if (control == MagicItemEditor::kAutoCalcCheck && HIWORD(wParam) == BN_CLICKED) {
      // Entered by hand the calculated values become the stored ones; calculated again the stored ones are cleared.
      const bool wasByHand = !form->IsAutoCalc();
      // Read before SetDataCost and SetAutoCalc change the form, so that it is still the amount of
      // the old mode.
      const int32_t amount = form->GetEnchantmentAmount();
      // Example: a calculated cost of 120 and amount of 500 are stored as 120 and 500 when the box
      // is cleared. Ticking it again stores 0xFFFFFFFF and -1 in their place. The mode is switched
      // last because GetCost has to answer for the old one.
      form->SetDataCost(wasByHand ? 0xFFFFFFFFu : uint32_t(form->GetCost()));
      form->SetStoredAmount(wasByHand ? -1 : amount);
      form->SetAutoCalc(IsDlgButtonChecked(window, MagicItemEditor::kAutoCalcCheck) == BST_CHECKED);
      RefreshEnchantmentValues(form, window);
      // Reads the cost of each effect again and rebuilds the description for the new mode.
      MagicItemEditor::FillEffectList(form, window);
      return true;
    }
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}

void EnchantmentItemEditor::GetFormDialog(EnchantmentItem* form, HWND window) {
  if (HWND combo = GetDlgItem(window, kTypeCombo)) {
    // CB_GETCURSEL gives a negative value without a selection; the type then becomes the default
    // one.
    const bool selected = SendMessageA(combo, CB_GETCURSEL, 0, 0) >= 0;
    form->SetEnchantmentType(selected ? uint32_t(reinterpret_cast<uintptr_t>(ComboBoxGetSelectedData(combo)))
                                      : EnchantmentItem::kEnchantmentTypeDefault);
  }
  if (HWND combo = GetDlgItem(window, MagicItemEditor::kCastingTypeCombo)) {
    if (SendMessageA(combo, CB_GETCURSEL, 0, 0) >= 0) {
      form->SetCastingType(uint32_t(reinterpret_cast<uintptr_t>(ComboBoxGetSelectedData(combo))));
    }
  }
  if (HWND combo = GetDlgItem(window, kBaseEnchantmentCombo)) {
    form->SetBaseEnchantment(static_cast<QRNForm*>(ComboBoxGetSelectedData(combo)));
  }
  if (HWND combo = GetDlgItem(window, kWornRestrictionsCombo)) {
    form->SetWornRestrictions(static_cast<QRNForm*>(ComboBoxGetSelectedData(combo)));
  }
  // The box decides the mode, and the form gets it before the edits are looked at.
  const bool autoCalc = IsDlgButtonChecked(window, MagicItemEditor::kAutoCalcCheck) == BST_CHECKED;
  form->SetAutoCalc(autoCalc);
  // The edits show calculated values while the item calculates them: only hand-entered values are stored.
  if (!autoCalc) {
    form->SetDataCost(MagicItemEditor::ReadCount(window, kCostEdit));
    // ReadCount returns at most 2147483647, so the cast to a signed value cannot turn the amount
    // negative.
    form->SetStoredAmount(int32_t(MagicItemEditor::ReadCount(window, kAmountEdit)));
    if (form->GetEnchantmentType() != EnchantmentItem::kEnchantmentTypeDefault) {
      // Limited to 0 to 50 and rounded to one decimal: 75 is stored as 50, and 12.34 as 12.3.
      form->SetChargeTime(MagicItemEditor::ReadDecimal(window, kChargeTimeEdit, 0.0f, 50.0f));
    }
  }
  // Clears just this one bit and sets it again if the box is ticked, so the other data flags
  // survive.
  uint32_t flags = form->GetDataFlags() & ~EnchantmentItem::kFlagExtendDurationOnRecast;
  if (IsDlgButtonChecked(window, kExtendDurationCheck) == BST_CHECKED) flags |= EnchantmentItem::kFlagExtendDurationOnRecast;
  form->SetDataFlags(flags);
  form->QRNForm::GetFormDialog(window);
  // Comes after the values are stored and merely informs: an enchantment without effects is kept.
  MagicItemEditor::WarnWithoutEffects(form, window);
}
