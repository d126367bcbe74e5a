/*
 * Runs a modal dialog that edits one EffectItem through a working copy. Run hands the effect to
 * the dialog procedure, which on WM_INITDIALOG makes the copy and attaches an EffectDialogState to
 * the window, where StateOf finds it for later messages. A newly chosen setting goes into the copy
 * at once, while the numbers stay in the edits, and the cost and time labels are computed from
 * there. OK reads the edits into the copy and copies it over the effect; Cancel drops the copy.
 * WM_DESTROY frees the state.
 */
#include "Mondrel/QRNForms/Magic/EffectItemDialog.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "QRNShared/Magic/MagicItem.h"
#include "QRNShared/QRNForms/Objects/GameFormulas.h"
#include "QXMain/MessageHandler.h"

namespace {

using Dialog = EffectItemDialog;

struct DurationUnit {
  const char* m_name;
  int32_t m_seconds;
};
// The combo is filled in this order and its selection is used as the index here, so the order must
// match. FillDialog also relies on the units growing from first to last.
constexpr DurationUnit kDurationUnits[] = {{"s", 1}, {"m", 60}, {"h", 3600}, {"d", 86400}};

// The edited effect and its working copy, held by the dialog's working data
// (on the window's extra-data list, which the conditions panel shares).
struct EffectDialogState {
  EffectItem* m_effect = nullptr;
  std::unique_ptr<EffectItem> m_copy;
};

// Gives nullptr as long as no state is attached, as for messages that arrive before WM_INITDIALOG.
EffectDialogState* StateOf(HWND dialog) {
  auto* data = static_cast<DialogExtraWorkingData*>(QRNDialog::GetExtraData(dialog, kDialogExtraWorkingData));
  return data != nullptr ? reinterpret_cast<EffectDialogState*>(data->m_second) : nullptr;
}

bool SettingHas(const EffectItem& effect, uint32_t flag) {
  return effect.GetEffectSetting() != nullptr && (effect.GetEffectSetting()->GetFlags() & flag) != 0;
}

// Negative input becomes 0, as does an empty edit or text that is no number.
int32_t ReadEditInteger(HWND dialog, int control) {
  char text[32] = {};
  GetDlgItemTextA(dialog, control, text, sizeof text);
  const long value = std::strtol(text, nullptr, 10);
  return int32_t(value < 0 ? 0 : value > 2147483647L ? 2147483647L : value);
}

float ReadEditFloat(HWND dialog, int control) {
  char text[32] = {};
  GetDlgItemTextA(dialog, control, text, sizeof text);
  return std::strtof(text, nullptr);
}

int32_t DialogDuration(HWND dialog) {
  const int unit = int(SendMessageA(GetDlgItem(dialog, Dialog::kUnitCombo), CB_GETCURSEL, 0, 0));
  // Without a selection the index is -1, and the number counts as seconds.
  const int32_t seconds = unit >= 0 && unit < 4 ? kDurationUnits[unit].m_seconds : 1;
  // Multiplied in 64 bits: 30000 days are 2592000000 seconds, too many for int32_t, and are cut to
  // 2147483647.
  return int32_t(std::min<int64_t>(int64_t(ReadEditInteger(dialog, Dialog::kDurationEdit)) * seconds, 2147483647));
}

void SetLabel(HWND dialog, int control, const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  SetDlgItemTextA(dialog, control, text);
}

void UpdateCostLabels(HWND dialog, const EffectItem& copy) {
  const EffectSetting* setting = copy.GetEffectSetting();
  const float base = setting != nullptr ? setting->GetBaseCost() : 0.0f;
  // Truncated first because "%.0f" rounds: a base cost of 12.7 shows as 12, not 13.
  SetLabel(dialog, Dialog::kBaseCostLabel, "%.0f", std::trunc(double(base)));
  // Uses the edits and not the copy, which receives the numbers only on OK. Without a setting the
  // cost is 0.
  const int32_t cost =
      setting != nullptr
          ? int32_t(GetMagicCost(base, ReadEditInteger(dialog, Dialog::kAreaEdit), DialogDuration(dialog),
                                 ReadEditFloat(dialog, Dialog::kMagnitudeEdit), setting->GetDelivery() == 2,
                                 setting->GetCastingType() == 2))
          : 0;
  SetLabel(dialog, Dialog::kEffectCostLabel, "%.0f", double(cost));
  // Swaps this effect's share of the item's cost: an item at 100 whose effect opened at 30 and now
  // costs 45 shows 115.
  SetLabel(dialog, Dialog::kItemCostLabel, "%.0f", double(copy.GetItemCost() + cost - copy.GetOpeningCost()));
}

void UpdateTaperLabels(HWND dialog, const EffectItem& copy) {
  const float taper = copy.GetEffectSetting() != nullptr ? copy.GetEffectSetting()->GetTaperDuration() : 0.0f;
  SetLabel(dialog, Dialog::kTaperLabel, "%.1f sec.", double(taper));
  // The duration is converted to seconds before the taper is added: 2 m with a taper of 3.5 shows
  // "123.5 sec."
  SetLabel(dialog, Dialog::kTotalTimeLabel, "%.1f sec.", double(float(DialogDuration(dialog)) + taper));
}

// More than appearance: ReadDialog stores 0 for a disabled edit. Without a setting no flag counts
// as set, so the duration and magnitude edits stay enabled.
void UpdateEnabledControls(HWND dialog, const EffectItem& copy) {
  EnableWindow(GetDlgItem(dialog, Dialog::kAreaEdit), !SettingHas(copy, EffectItem::kFlagNoArea) && !copy.IsAutoCalc());
  EnableWindow(GetDlgItem(dialog, Dialog::kDurationEdit), !SettingHas(copy, EffectSetting::kFlagNoDuration));
  EnableWindow(GetDlgItem(dialog, Dialog::kMagnitudeEdit), !SettingHas(copy, EffectSetting::kFlagNoMagnitude));
}

void ShowArea(HWND dialog, const EffectItem& copy) {
  if (SettingHas(copy, EffectItem::kFlagNoArea)) {
    SetDlgItemTextA(dialog, Dialog::kAreaEdit, "");
  } else {
    SetLabel(dialog, Dialog::kAreaEdit, "%.0f", double(copy.GetStoredArea()));
  }
}

void RefreshAfterSettingChange(HWND dialog, const EffectItem& copy) {
  UpdateEnabledControls(dialog, copy);
  UpdateCostLabels(dialog, copy);
  UpdateTaperLabels(dialog, copy);
  ShowArea(dialog, copy);
}

void FillDialog(HWND dialog, EffectItem& copy) {
  const EffectSetting* setting = copy.GetEffectSetting();
  // Fixed before any label is shown, since the item cost label subtracts it. The values come from
  // the copy because the edits are still empty.
  copy.SetOpeningCost(setting != nullptr ? int32_t(GetMagicCost(setting->GetBaseCost(), copy.GetArea(), copy.GetDuration(),
                                                                copy.GetMagnitude(), setting->GetDelivery() == 2,
                                                                setting->GetCastingType() == 2))
                                         : 0);
  HWND combo = GetDlgItem(dialog, Dialog::kSettingCombo);
  for (EffectSetting* candidate : ListEffectSettings(copy.GetFilter(), true, 0, false)) {
    const char* editorID = candidate->GetFormEditorID();
    ComboBoxAddItem(combo, editorID != nullptr ? editorID : "", candidate, false);
  }
  ComboBoxSelectByData(combo, copy.GetEffectSetting());
  HWND units = GetDlgItem(dialog, Dialog::kUnitCombo);
  for (const DurationUnit& unit : kDurationUnits) ComboBoxAddItem(units, unit.m_name, nullptr, false);
  // The largest unit that divides the stored duration (seconds for 0).
  const int32_t duration = copy.GetStoredDuration();
  int shown = 0;
  // Tries days, hours, then minutes. 7200 is no multiple of 86400 but is one of 3600, so it shows
  // as 2 h; 90 fits none and stays 90 s.
  for (int i = 3; i > 0 && duration != 0; --i) {
    if (duration % kDurationUnits[i].m_seconds == 0) {
      shown = i;
      break;
    }
  }
  ComboBoxSetCurSel(units, shown);
  if (SettingHas(copy, EffectSetting::kFlagNoDuration)) {
    SetDlgItemTextA(dialog, Dialog::kDurationEdit, "");
  } else {
    SetLabel(dialog, Dialog::kDurationEdit, "%.0f", double(duration / kDurationUnits[shown].m_seconds));
  }
  if (SettingHas(copy, EffectSetting::kFlagNoMagnitude)) {
    SetDlgItemTextA(dialog, Dialog::kMagnitudeEdit, "");
  } else {
    SetLabel(dialog, Dialog::kMagnitudeEdit, "%.2f", double(copy.GetStoredMagnitude()));
  }
  // Comes after the duration, its unit and the magnitude are filled, because the labels read those
  // controls.
  RefreshAfterSettingChange(dialog, copy);
  const EffectSetting* filter = copy.GetFilter();
  // These names come from the filter that Run took from the item, not from the chosen setting;
  // without a filter both fields are blank.
  const char* casting = filter != nullptr ? MagicItem::GetCastingTypeName(filter->GetCastingType()) : nullptr;
  const char* delivery = filter != nullptr ? MagicItem::GetDeliveryName(filter->GetDelivery()) : nullptr;
  // The conditions panel edits the working copy's list in place.
  if (ConditionsPanel::CreateConditionsPanel(dialog, GetDlgItem(dialog, Dialog::kConditionsPlaceholder))) {
    copy.GetConditions().FillConditionsPanel(dialog, true);
  } else {
    ReportWarning(WarningCategory::Dialogue, "Failed to create conditions controls.");
  }
  SetDlgItemTextA(dialog, 1081, casting != nullptr ? casting : "");
  SetDlgItemTextA(dialog, 2072, delivery != nullptr ? delivery : "");
}

// OK: the copy takes the edits through the refusing setters; a setting without a name is refused.
bool ReadDialog(HWND dialog, EffectDialogState& state) {
  EffectItem& copy = *state.m_copy;
  const auto enabled = [dialog](int control) { return IsWindowEnabled(GetDlgItem(dialog, control)) != FALSE; };
  copy.SetArea(enabled(Dialog::kAreaEdit) ? ReadEditInteger(dialog, Dialog::kAreaEdit) : 0);
  copy.SetDuration(enabled(Dialog::kDurationEdit) ? DialogDuration(dialog) : 0);
  copy.SetMagnitude(enabled(Dialog::kMagnitudeEdit) ? ReadEditFloat(dialog, Dialog::kMagnitudeEdit) : 0.0f);
  ConditionsPanel::ClearCurrentConditionItem(dialog);
  ConditionsPanel::SaveConditionColumnWidths(dialog);
  const EffectSetting* setting = copy.GetEffectSetting();
  // A refusal keeps the dialog open and the edited effect untouched. The copy already holds the
  // numbers, but the next OK reads them again.
  if (setting == nullptr || setting->GetFullName() == nullptr || setting->GetFullName()[0] == '\0') {
    MessageBoxA(dialog, "Effect setting has no name and cannot be added.", "Error", MB_OK);
    return false;
  }
  state.m_effect->CopyFrom(copy);
  return true;
}

INT_PTR CALLBACK EffectItemDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    BaseExtraList* extras = QRNDialog::GetExtraList(dialog);
    if (extras == nullptr) extras = QRNDialog::CreateExtraList(dialog);
    // Without a list there is nowhere to keep the state, so the dialog ends as if cancelled and
    // Run returns false.
    if (extras == nullptr) {
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    }
    auto* state = new EffectDialogState;
    state->m_effect = reinterpret_cast<EffectItem*>(lParam);
    state->m_copy = std::make_unique<EffectItem>(*state->m_effect);
    extras->AddExtra(new DialogExtraWorkingData(reinterpret_cast<uintptr_t>(state->m_effect),
                                                reinterpret_cast<uintptr_t>(state)));
    // The state must be attached by now: setting edit texts can send change notifications back
    // into this procedure, which looks the state up.
    FillDialog(dialog, *state->m_copy);
    return TRUE;
  }
  EffectDialogState* state = StateOf(dialog);
  if (state == nullptr) return FALSE;
  if (message == WM_DESTROY) {
    // The panel is taken down before the extra list it shares, and the state goes last because the
    // panel works on the conditions inside its copy.
    ConditionsPanel::ClearCurrentConditionItem(dialog);
    ConditionsPanel::RemoveConditionsDialogExtra(dialog);
    QRNDialog::DestroyExtraList(dialog);
    delete state;
    return FALSE;
  }
  // The conditions panel sees every message first.
  intptr_t panelResult = 0;
  if (state->m_copy->GetConditions().HandleConditionsPanelMessage(dialog, message, wParam, lParam, &panelResult)) {
    // A dialog procedure's return value only says that the message was handled; the actual result
    // travels in DWLP_MSGRESULT.
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, LONG_PTR(panelResult));
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  const int control = LOWORD(wParam);
  const int code = HIWORD(wParam);
  EffectItem& copy = *state->m_copy;
  if (control == Dialog::kSettingCombo && code == CBN_SELCHANGE) {
    copy.SetEffectSetting(static_cast<EffectSetting*>(ComboBoxGetSelectedData(GetDlgItem(dialog, control))));
    RefreshAfterSettingChange(dialog, copy);
  } else if ((control == Dialog::kDurationEdit && (code == EN_UPDATE || code == EN_CHANGE)) ||
             (control == Dialog::kUnitCombo && code == CBN_SELCHANGE)) {
    // Duration and unit affect both the total time and the cost; area and magnitude, in the next
    // branch, affect only the cost.
    UpdateTaperLabels(dialog, copy);
    UpdateCostLabels(dialog, copy);
  } else if ((control == Dialog::kAreaEdit || control == Dialog::kMagnitudeEdit) && (code == EN_UPDATE || code == EN_CHANGE)) {
    UpdateCostLabels(dialog, copy);
  } else if (control == IDOK) {
    if (ReadDialog(dialog, *state)) EndDialog(dialog, IDOK);
  } else if (control == IDCANCEL) {
    EndDialog(dialog, IDCANCEL);
  } else {
    return FALSE;
  }
  return TRUE;
}

}  // namespace

bool EffectItemDialog::Run(EffectItem* effect, MagicItem* item, HWND parent) {
  if (effect == nullptr || item == nullptr) return false;
  // Set on the effect itself before the procedure copies it, so the copy carries these three
  // values, and they remain on the effect after Cancel.
  effect->SetFilter(item->GetEffectFilter());
  effect->SetItemCost(item->GetCost());
  effect->SetAutoCalc(item->IsAutoCalc());
  // Only IDOK counts as success; Cancel and a dialog that could not be created both give false.
  return DialogBoxParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kResource), parent, &EffectItemDialogProc,
                         LPARAM(effect)) == IDOK;
}
