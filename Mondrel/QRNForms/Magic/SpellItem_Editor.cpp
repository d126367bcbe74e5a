/*
 * Moves a spell's or scroll's values between the form and its dialog, on top of the effect list
 * and combos that MagicItemEditor runs. Install hands three static functions to SpellItem: one
 * fills the dialog, one handles its messages, one reads the controls back. Type, casting type,
 * delivery and the auto-calc state reach the form as soon as they change, while the flag boxes,
 * perk and typed numbers wait for GetFormDialog. After such a change RefreshSpellValues derives
 * again which edits are enabled and what they show.
 */
#include "Mondrel/QRNForms/Magic/SpellItem_Editor.h"

#include <cstdint>

#include "Mondrel/QRNForms/Magic/MagicItem_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/Magic/ScrollItem.h"
#include "QRNShared/Magic/SpellItem.h"

namespace {

using SpellEditor = SpellItemEditor;

// The spell types a spell may have, in the combo's order.
constexpr uint32_t kSpellDialogTypes[] = {0, 1, 2, 3, 4, 5, 10, 11};

// Pairs a check box with the bit it stands for in the spell's data flags.
struct SpellFlagBox {
  int m_control;
  uint32_t m_flag;
};
// SetFormDialog and GetFormDialog both walk this table, so a flag box added here is shown and
// stored without further code.
constexpr SpellFlagBox kSpellFlagBoxes[] = {{1007, SpellItem::kFlagPlayerStartSpell},
                                  {1009, SpellItem::kFlagAreaIgnoresLineOfSight},
                                  {1010, SpellItem::kFlagIgnoreResistance},
                                  {1011, SpellItem::kFlagNoAbsorbReflect},
                                  {1013, SpellItem::kFlagNoDualCastModification}};

// The combo's item data holds the type number itself in a pointer's place; it must never be
// dereferenced. Type 0 becomes a null pointer, so null is a valid value here.
void* SpellTypeData(uint32_t value) { return reinterpret_cast<void*>(uintptr_t(value)); }

// The school is the magic skill of the costliest effect. Without effects the label reads "(No
// Effects)"; a negative skill, or one without a name, leaves it blank.
void RefreshSpellSchool(SpellItem* form, HWND window) {
  const EffectItem* costliest = form->GetCostliestEffect(MagicItem::kDeliveryNone, false);
  const char* name = nullptr;
  if (costliest != nullptr && costliest->GetEffectSetting()->GetMagicSkill() >= 0) {
    name = GetActorValueName(uint32_t(costliest->GetEffectSetting()->GetMagicSkill()));
  }
  SetDlgItemTextA(window, SpellEditor::kSchoolLabel, costliest == nullptr ? "(No Effects)" : name != nullptr ? name : "");
}

// The enables of the value edits and, while calculated, their values.
void RefreshSpellValues(SpellItem* form, HWND window) {
  // A cost entered by hand is not rewritten here, so text the user is typing survives a refresh.
  const bool byHand = !form->IsAutoCalc();
  EnableWindow(GetDlgItem(window, SpellEditor::kCostEdit), byHand);
  // A voice power has no charge time of its own: even with values entered by hand the edit is
  // disabled and shows 0.
  const bool charge = byHand && form->GetSpellType() != SpellItem::kSpellTypeVoicePower;
  EnableWindow(GetDlgItem(window, SpellEditor::kChargeTimeEdit), charge);
  if (!byHand) MagicItemEditor::ShowNumber(window, SpellEditor::kCostEdit, form->GetCost());
  if (!charge) {
    MagicItemEditor::ShowDecimal(window, SpellEditor::kChargeTimeEdit,
                                 form->GetSpellType() == SpellItem::kSpellTypeVoicePower ? 0.0f : form->GetChargeTime());
  }
  const bool concentration = form->GetCastingType() == MagicItem::kCastingConcentration;
  EnableWindow(GetDlgItem(window, SpellEditor::kCastDurationEdit), concentration);
  if (concentration) {
    MagicItemEditor::ShowDecimal(window, SpellEditor::kCastDurationEdit, form->GetSpellData().m_castDuration);
  } else {
    // Blank rather than 0, as the duration applies to concentration spells only. GetFormDialog
    // tests the same condition and so does not read the blank back.
    SetDlgItemTextA(window, SpellEditor::kCastDurationEdit, "");
  }
  // Deliveries 3 and 4 are the ones with a range; GetFormDialog repeats this test, and the two
  // must stay alike.
  const bool ranged = form->GetDelivery() == 3 || form->GetDelivery() == 4;
  EnableWindow(GetDlgItem(window, SpellEditor::kRangeEdit), ranged);
  if (ranged) {
    MagicItemEditor::ShowDecimal(window, SpellEditor::kRangeEdit, form->GetRange());
  } else {
    SetDlgItemTextA(window, SpellEditor::kRangeEdit, "");
  }
  RefreshSpellSchool(form, window);
}

}  // namespace

void SpellItemEditor::Install() {
  SpellItem::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  SpellItem::SetDialogFunctions(functions);
}

void SpellItemEditor::SetFormDialog(SpellItem* form, HWND window) {
  // Runs first because it can replace a casting type or delivery the item does not allow, and
  // RefreshSpellValues below reads both.
  MagicItemEditor::SetFormDialog(form, window);
  if (HWND combo = GetDlgItem(window, kTypeCombo)) {
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (uint32_t type : kSpellDialogTypes) {
      const char* name = MagicItem::GetSpellTypeName(type);
      ComboBoxAddItem(combo, name != nullptr ? name : "", SpellTypeData(type), false);
    }
    // A type missing from the list, such as 7, shows the first entry, type 0. The form keeps its
    // own type until a selection or the read-back stores one.
    if (ComboBoxSelectByData(combo, SpellTypeData(form->GetSpellType())) < 0) ComboBoxSetCurSel(combo, 0);
  }
  if (HWND combo = GetDlgItem(window, kPerkCombo)) {
    QRNDialog::FillFormComboBox(combo, kFormTypePERK, true, true, nullptr, nullptr, nullptr, nullptr);
    if (ComboBoxSelectByData(combo, form->GetPerk()) < 0) ComboBoxSelectByData(combo, nullptr);
  }
  CheckDlgButton(window, MagicItemEditor::kAutoCalcCheck, form->IsAutoCalc() ? BST_CHECKED : BST_UNCHECKED);
  for (const SpellFlagBox& box : kSpellFlagBoxes) {
    CheckDlgButton(window, box.m_control, (form->GetDataFlags() & box.m_flag) != 0 ? BST_CHECKED : BST_UNCHECKED);
  }
  // Both numbers are written here without conditions, since RefreshSpellValues leaves edits open
  // for hand entry untouched.
  MagicItemEditor::ShowNumber(window, kCostEdit, form->GetCost());
  MagicItemEditor::ShowDecimal(window, kChargeTimeEdit, form->GetChargeTime());
  RefreshSpellValues(form, window);
  form->QRNForm::SetFormDialog(window);
  // Scrolls are always fire and forget.
  if (dynamic_cast<ScrollItem*>(form) != nullptr) {
    // Must follow the shared setup, which enables this combo for an item without effects.
    EnableWindow(GetDlgItem(window, MagicItemEditor::kCastingTypeCombo), false);
  }
}

// The shared handlers get the message first, and whatever no branch takes goes to QRNForm. Effects
// decide cost and school, so the values are refreshed after the shared code handles a message.
bool SpellItemEditor::HandleMessage(SpellItem* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) {
  if (MagicItemEditor::HandleEditEffectMessage(form, window, message, lParam)) {
    RefreshSpellValues(form, window);
    if (result != nullptr) *result = 0;
    return true;
  }
  if (MagicItemEditor::HandleEffectListMessage(form, window, message, wParam, lParam)) {
    RefreshSpellValues(form, window);
    if (result != nullptr) *result = 0;
    return true;
  }
  if (message == WM_COMMAND) {
    const int control = LOWORD(wParam);
    if (MagicItemEditor::HandleComboChange(form, window, wParam)) {
      RefreshSpellValues(form, window);
      return true;
    }
    if (control == kTypeCombo && HIWORD(wParam) == CBN_SELCHANGE) {
      form->SetSpellType(uint32_t(reinterpret_cast<uintptr_t>(ComboBoxGetSelectedData(GetDlgItem(window, kTypeCombo)))));
      // Switching to or from voice power changes whether the charge time can be edited.
      RefreshSpellValues(form, window);
      MagicItemEditor::CheckEffectsAgainstFilter(form, window);
      return true;
    }
    if (control == MagicItemEditor::kAutoCalcCheck && HIWORD(wParam) == BN_CLICKED) {
      // Entered by hand the calculated cost becomes the stored one; calculated again it is cleared.
      form->SetDataCost(!form->IsAutoCalc() ? 0xFFFFFFFFu : uint32_t(form->GetCost()));
      // Must come after the cost is stored, because the line above needs the state from before the
      // click. With a calculated cost of 37, clearing the box stores 37 and then turns calculation
      // off; ticking it stores 0xFFFFFFFF and then turns it on.
      form->SetAutoCalc(IsDlgButtonChecked(window, MagicItemEditor::kAutoCalcCheck) == BST_CHECKED);
      MagicItemEditor::ShowNumber(window, kCostEdit, form->GetCost());
      MagicItemEditor::ShowDecimal(window, kChargeTimeEdit, form->GetChargeTime());
      RefreshSpellValues(form, window);
      MagicItemEditor::FillEffectList(form, window);
      return true;
    }
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}

void SpellItemEditor::GetFormDialog(SpellItem* form, HWND window) {
  if (HWND combo = GetDlgItem(window, kTypeCombo)) {
    // CB_GETCURSEL gives -1 when nothing is selected, and the type then becomes 0. It is stored
    // before the charge time, whose test below depends on it.
    const bool selected = SendMessageA(combo, CB_GETCURSEL, 0, 0) >= 0;
    form->SetSpellType(selected ? uint32_t(reinterpret_cast<uintptr_t>(ComboBoxGetSelectedData(combo))) : 0);
  }
  const bool autoCalc = IsDlgButtonChecked(window, MagicItemEditor::kAutoCalcCheck) == BST_CHECKED;
  form->SetAutoCalc(autoCalc);
  // The edits show calculated values while the spell calculates them: only hand-entered values are stored.
  if (!autoCalc) {
    // ReadCount stops at 2147483647, so a typed cost can never equal the 0xFFFFFFFF that marks a
    // cleared one.
    form->SetDataCost(MagicItemEditor::ReadCount(window, kCostEdit));
    if (form->GetSpellType() != SpellItem::kSpellTypeVoicePower) {
      // Clamped to 0 to 50: an entry of 72.5 is stored as 50.
      form->SetChargeTime(MagicItemEditor::ReadDecimal(window, kChargeTimeEdit, 0.0f, 50.0f));
    }
  }
  if (form->GetCastingType() == MagicItem::kCastingConcentration) {
    form->SetCastDuration(MagicItemEditor::ReadDecimal(window, kCastDurationEdit, 0.0f, 1.0e9f));
  }
  if (form->GetDelivery() == 3 || form->GetDelivery() == 4) {
    form->SetRange(MagicItemEditor::ReadDecimal(window, kRangeEdit, 0.0f, 1.0e9f));
  }
  // Starts from the stored flags so that bits without a box survive. With flags 5 and an unticked
  // box for bit 4, 5 & ~4 leaves 1.
  uint32_t flags = form->GetDataFlags();
  for (const SpellFlagBox& box : kSpellFlagBoxes) {
    // IsDlgButtonChecked returns 0 for a missing control, which would clear a flag the user never
    // saw.
    if (GetDlgItem(window, box.m_control) == nullptr) continue;  // the scroll dialog lacks some
    flags = IsDlgButtonChecked(window, box.m_control) == BST_CHECKED ? flags | box.m_flag : flags & ~box.m_flag;
  }
  form->SetDataFlags(flags);
  if (HWND combo = GetDlgItem(window, kPerkCombo)) {
    QRNForm* perk = static_cast<QRNForm*>(ComboBoxGetSelectedData(combo));
    // The none entry, or a form that is not a perk, stores no perk.
    form->SetPerk(perk != nullptr && perk->GetFormType() == kFormTypePERK ? perk : nullptr);
  }
  form->QRNForm::GetFormDialog(window);
  // Comes last and only reports: the values above are stored even when the spell has no effects.
  MagicItemEditor::WarnWithoutEffects(form, window);
}
