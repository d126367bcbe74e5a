/*
 * Shows an attack data map as a sorted list and edits the selected entry in the controls beside
 * it. LoadDialog prepares the controls and RefreshDialog rebuilds the rows, each carrying its
 * entry's pointer. The map's m_selected names the entry the controls belong to:
 * HandleDialogMessage stores the controls into it before moving to another row, and GetDialog
 * stores the last one. For owners other than races, an entry can be edited only while its override
 * flag is set.
 */
#include "Mondrel/QRNForms/AI/VLTAttackDataMapDialog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/AI/VLTAttackDataMap.h"
#include "QRNShared/FormComponents/QRNRaceForm.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"

namespace {
// Ties an edit control to a field through a member pointer, so one table drives clamping, filling,
// storing and enabling. The list cells are written separately in RefreshDialog.
struct AttackFloatControl {
  int id;
  float VLTAttackData::*field;
  float minimum;
  float maximum;
};
// The largest finite float, which leaves these fields without a practical upper limit.
constexpr float kAttackLargestValue = 3.402823466e+38f;
const AttackFloatControl kAttackFloatControls[] = {
    {5420, &VLTAttackData::damageMultiplier, 0.0f, kAttackLargestValue},
    {5421, &VLTAttackData::attackChance, 0.0f, 1.0f},
    {5710, &VLTAttackData::attackAngle, -180.0f, 180.0f},
    {5436, &VLTAttackData::strikeAngle, 0.0f, 360.0f},
    {5431, &VLTAttackData::knockdown, 0.0f, kAttackLargestValue},
    {5432, &VLTAttackData::secondKnockdown, 0.0f, kAttackLargestValue},
    {5434, &VLTAttackData::recoveryTime, 0.0f, kAttackLargestValue},
    {5435, &VLTAttackData::staminaMultiplier, 0.0f, kAttackLargestValue},
};
// Pairs a check box with one flag bit. The override bit is left out because changing it also
// restores values and enables controls.
struct AttackFlagControl {
  int id;
  uint32_t flag;
};
const AttackFlagControl kAttackFlagControls[] = {{1007, VLTAttackData::kFlagIgnoreWeapon},
                                                 {5709, VLTAttackData::kFlagBash},
                                                 {5429, VLTAttackData::kFlagPower},
                                                 {5430, VLTAttackData::kFlagLeft},
                                                 {5433, VLTAttackData::kFlagRotating}};

// The width is a fraction of the list's client width.
struct AttackListColumn {
  const char* title;
  double fraction;
};
// The order must match the cells RefreshDialog writes. The fractions add up to 1.9, so the columns
// are wider than the list; at 600 pixels the event column gets 240.
const AttackListColumn kAttackListColumns[] = {
    {"覆盖", 0.05},     {"事件", 0.4},      {"伤害倍数", 0.1},  {"攻击 %", 0.1},    {"击倒", 0.1},
    {"击倒", 0.1},      {"恢复时间", 0.1},  {"耐力倍数", 0.1},  {"咒术", 0.2},      {"类型", 0.2},
    {"重击攻击", 0.05}, {"蓄力攻击", 0.05}, {"左侧攻击", 0.05}, {"旋转攻击", 0.05}, {"忽略武器", 0.05},
    {"攻击角度", 0.1},  {"重击角度", 0.1}};

const char* AttackFormText(const QRNForm* form) { return form != nullptr ? form->GetFormEditorID() : "None"; }
}  // namespace

void VLTAttackDataMapDialog::LoadDialog(VLTAttackDataMap* map, QRNForm* owner, HWND window) {
  // Dropped first, so that no entry from an earlier load is stored into or selected again.
  map->m_selected = nullptr;
  if (HWND list = GetDlgItem(window, VLTAttackDataMap::kListControl)) {
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // Deletes the first column until the call fails, so loading the same window again does not
    // double the columns.
    while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
    }
    RECT client{};
    GetClientRect(list, &client);
    const double width = double(client.right - client.left);
    int index = 0;
    for (const AttackListColumn& column : kAttackListColumns) {
      ListViewInsertColumn(list, index++, column.title, int(width * column.fraction), LVCFMT_LEFT);
    }
  }
  if (HWND spells = GetDlgItem(window, VLTAttackDataMap::kSpellCombo))
    QRNDialog::FillSpellComboBox(spells, true, true, nullptr);
  if (HWND types = GetDlgItem(window, VLTAttackDataMap::kTypeCombo)) {
    QRNDialog::FillFormComboBox(types, kFormTypeKYWD, true, true, nullptr, nullptr, nullptr, nullptr);
  }
  // An NPC whose map names no race yet starts from a copy of its race's attacks; a map that
  // already has a race keeps its entries.
  if (!VLTAttackDataMap::IsRaceOwner(owner)) {
    if (map->GetRace() == nullptr && owner != nullptr && owner->GetFormType() == kFormTypeNPC_) {
      if (QRNForm* race = GetFormRace(owner)) {
        map->CopyFrom(GetAttackDataMap(race));
        map->SetRace(race);
      }
    }
    if (HWND races = GetDlgItem(window, VLTAttackDataMap::kRaceCombo)) {
      QRNDialog::FillRaceComboBox(races, true);
      ComboBoxSelectByData(races, map->GetRace());
    }
  }
  for (const AttackFloatControl& control : kAttackFloatControls) {
    if (HWND edit = GetDlgItem(window, control.id)) ClampEditControl(edit, control.minimum, control.maximum, false, 2);
  }
  // Nothing is selected yet, so there is no entry for the controls to edit.
  EnableControls(window, false);
  RefreshDialog(map, owner, window);
}

// Storing the selected entry is enough, because the others were stored when the selection left
// them.
void VLTAttackDataMapDialog::GetDialog(VLTAttackDataMap* map, QRNForm*, HWND window) {
  if (map->m_selected != nullptr) StoreControls(window, map->m_selected);
}

void VLTAttackDataMapDialog::RefreshDialog(VLTAttackDataMap* map, QRNForm*, HWND window) {
  HWND list = GetDlgItem(window, VLTAttackDataMap::kListControl);
  if (list == nullptr) {
    return;
  }
  // Pointers are sorted rather than the entries, so the map keeps its own order.
  std::vector<VLTAttackData*> sorted;
  for (const auto& entry : map->m_entries) sorted.push_back(entry.get());
  // Case is ignored, and names differing only in case keep their map order. The cast to unsigned
  // char is needed because tolower is undefined for negative values other than EOF.
  std::stable_sort(sorted.begin(), sorted.end(), [](const VLTAttackData* a, const VLTAttackData* b) {
    return std::lexicographical_compare(
        a->eventName.begin(), a->eventName.end(), b->eventName.begin(), b->eventName.end(), [](char x, char y) {
          return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
        });
  });
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  int row = 0;
  for (VLTAttackData* entry : sorted) {
    const bool override = (entry->flags & VLTAttackData::kFlagOverride) != 0;
    // The entry pointer becomes the row's item data, which the selection message hands back.
    const int item = ListViewInsertTextItem(list, override ? "*" : "", row++, -1, entry);
    if (item < 0) continue;
    char text[64];
    // Column 0 already holds the override mark from the insertion, so the remaining cells start at
    // 1.
    int column = 1;
    ListViewSetSubItemText(list, entry->eventName.c_str(), item, column++);
    // These six follow the column titles, not the order of the float control table; the two angles
    // come last.
    for (float value : {entry->damageMultiplier, entry->attackChance, entry->knockdown, entry->secondKnockdown,
                        entry->recoveryTime, entry->staminaMultiplier}) {
      std::snprintf(text, sizeof text, "%.2f", double(value));
      ListViewSetSubItemText(list, text, item, column++);
    }
    ListViewSetSubItemText(list, AttackFormText(entry->spell), item, column++);
    ListViewSetSubItemText(list, AttackFormText(entry->attackType), item, column++);
    for (uint32_t flag : {VLTAttackData::kFlagBash, VLTAttackData::kFlagPower, VLTAttackData::kFlagLeft,
                          VLTAttackData::kFlagRotating, VLTAttackData::kFlagIgnoreWeapon}) {
      ListViewSetSubItemText(list, (entry->flags & flag) != 0 ? "*" : "", item, column++);
    }
    for (float value : {entry->attackAngle, entry->strikeAngle}) {
      std::snprintf(text, sizeof text, "%.2f", double(value));
      ListViewSetSubItemText(list, text, item, column++);
    }
  }
  // The entry outlives its old row, so it is found again by pointer in the rebuilt list.
  if (map->m_selected != nullptr) ListViewSelectItemByData(list, map->m_selected, false);
}

// Returns true only for a message handled in full; result is optional and is set to 0 then.
bool VLTAttackDataMapDialog::HandleDialogMessage(VLTAttackDataMap* map, QRNForm* owner, HWND window, uint32_t message,
                                                 WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  if (message == WM_NOTIFY && lParam != 0) {
    const NMLISTVIEW* notify = reinterpret_cast<const NMLISTVIEW*>(lParam);
    // Moving from one row to another reports a change for each. Only the row that goes from
    // unselected to selected counts, so the deselection is ignored.
    if (notify->hdr.idFrom != UINT_PTR(VLTAttackDataMap::kListControl) || notify->hdr.code != LVN_ITEMCHANGED ||
        (notify->uChanged & LVIF_STATE) == 0 || (notify->uNewState & LVIS_SELECTED) == 0 ||
        (notify->uOldState & LVIS_SELECTED) != 0) {
      return false;
    }
    auto* chosen = reinterpret_cast<VLTAttackData*>(notify->lParam);
    // Selecting the current entry again, as RefreshDialog does after a rebuild, must not refill
    // the controls.
    if (chosen == map->m_selected) {
      return false;
    }
    // The controls go back into the entry that was selected before.
    if (map->m_selected != nullptr) StoreControls(window, map->m_selected);
    // Changed only after the store above, which still needs the previous entry.
    map->m_selected = chosen;
    FillControls(owner, window, chosen);
    if (result != nullptr) *result = 0;
    return true;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == VLTAttackDataMap::kOverrideCheck && HIWORD(wParam) == BN_CLICKED) {
    if (map->m_selected == nullptr || VLTAttackDataMap::IsRaceOwner(owner)) {
      return false;
    }
    const bool override = IsDlgButtonChecked(window, VLTAttackDataMap::kOverrideCheck) == BST_CHECKED;
    if (override) {
      // Takes over what the controls show before FillControls below writes the entry back into
      // them.
      StoreControls(window, map->m_selected);
      map->m_selected->flags |= VLTAttackData::kFlagOverride;
    } else {
      map->m_selected->flags &= ~VLTAttackData::kFlagOverride;
      // The attack race's values of the same event come back.
      const VLTAttackDataMap* raceMap = map->GetRace() != nullptr ? GetAttackDataMap(map->GetRace()) : nullptr;
      // Matched by event name. If the race has no such event, the entry keeps its present values
      // and only loses the flag.
      const VLTAttackData* theirs = raceMap != nullptr ? raceMap->Find(map->m_selected->eventName.c_str()) : nullptr;
      if (theirs != nullptr) map->m_selected->CopyRecord(*theirs);
      // Cleared after the copy as well, so the entry ends without the flag whatever the race's
      // record brings.
      map->m_selected->flags &= ~VLTAttackData::kFlagOverride;
    }
    FillControls(owner, window, map->m_selected);
    // The row's mark and values may have changed, so the list is rebuilt; the selection survives
    // through m_selected.
    RefreshDialog(map, owner, window);
    if (result != nullptr) *result = 0;
    return true;
  }
  return false;
}

// With no entry the controls are disabled but keep their last contents.
void VLTAttackDataMapDialog::FillControls(QRNForm* owner, HWND window, const VLTAttackData* data) {
  if (data == nullptr) {
    EnableControls(window, false);
    return;
  }
  SetDlgItemTextA(window, VLTAttackDataMap::kEventNameEdit, data->eventName.c_str());
  for (const AttackFloatControl& control : kAttackFloatControls)
    SetDlgItemFloat(window, control.id, data->*control.field, 2);
  for (const AttackFlagControl& control : kAttackFlagControls) {
    CheckDlgButton(window, control.id, (data->flags & control.flag) != 0 ? BST_CHECKED : BST_UNCHECKED);
  }
  const bool override = (data->flags & VLTAttackData::kFlagOverride) != 0;
  CheckDlgButton(window, VLTAttackDataMap::kOverrideCheck, override ? BST_CHECKED : BST_UNCHECKED);
  ComboBoxSelectByData(GetDlgItem(window, VLTAttackDataMap::kSpellCombo), data->spell);
  ComboBoxSelectByData(GetDlgItem(window, VLTAttackDataMap::kTypeCombo), data->attackType);
  // A race edits its entries directly; any other owner needs the override flag first.
  EnableControls(window, VLTAttackDataMap::IsRaceOwner(owner) || override);
  // EnableControls treats this box like the rest. Without this line, an entry not yet overridden
  // would have its box disabled and could not be switched to override.
  if (HWND box = GetDlgItem(window, VLTAttackDataMap::kOverrideCheck)) EnableWindow(box, TRUE);
}

// A control absent from the window leaves its field alone. The event name is shown but not read
// back, so editing here cannot rename an entry.
void VLTAttackDataMapDialog::StoreControls(HWND window, VLTAttackData* data) {
  if (data == nullptr) {
    return;
  }
  for (const AttackFloatControl& control : kAttackFloatControls) {
    if (GetDlgItem(window, control.id) != nullptr) data->*control.field = GetDlgItemFloat(window, control.id);
  }
  for (const AttackFlagControl& control : kAttackFlagControls) {
    if (GetDlgItem(window, control.id) == nullptr) continue;
    if (IsDlgButtonChecked(window, control.id) == BST_CHECKED) {
      // Only this control's bit changes; the override flag and bits without a check box are kept.
      data->flags |= control.flag;
    } else {
      data->flags &= ~control.flag;
    }
  }
  if (HWND spells = GetDlgItem(window, VLTAttackDataMap::kSpellCombo))
    data->spell = static_cast<QRNForm*>(ComboBoxGetSelectedData(spells));
  if (HWND types = GetDlgItem(window, VLTAttackDataMap::kTypeCombo))
    data->attackType = static_cast<QRNForm*>(ComboBoxGetSelectedData(types));
}

// The list, the race combo and the event name are not touched, so rows can still be chosen while
// the values are locked.
void VLTAttackDataMapDialog::EnableControls(HWND window, bool enable) {
  for (const AttackFloatControl& control : kAttackFloatControls) {
    if (HWND item = GetDlgItem(window, control.id)) EnableWindow(item, enable ? TRUE : FALSE);
  }
  for (const AttackFlagControl& control : kAttackFlagControls) {
    if (HWND item = GetDlgItem(window, control.id)) EnableWindow(item, enable ? TRUE : FALSE);
  }
  for (int id : {VLTAttackDataMap::kSpellCombo, VLTAttackDataMap::kTypeCombo, VLTAttackDataMap::kOverrideCheck}) {
    if (HWND item = GetDlgItem(window, id)) EnableWindow(item, enable ? TRUE : FALSE);
  }
}
