/*
 * Runs the part that magic item dialogs share: the effect list with its sorting, popup menu and
 * keys, the casting type and delivery combos, and helpers that show and read numbers.
 * SetFormDialog builds the columns, fills the combos, copies their values to the item's effect
 * filter and then fills the list. Each row carries a pointer to an effect owned by the item, so
 * the list has to be refilled after effects are added or removed. The sort key lives in the list
 * window's user data and thus survives a refill. New, edited and mismatched effects go through
 * EffectItemDialog.
 */
#include "Mondrel/QRNForms/Magic/MagicItem_Editor.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <iterator>
#include <string>
#include <vector>

#include "Mondrel/QRNForms/Magic/EffectItemDialog.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/Magic/MagicItem.h"

namespace {

// The largest signed 32-bit value. ReadCount clamps to it, so its callers can cast the result to
// int32_t without a change of sign.
constexpr int64_t kLargestEditCount = 2147483647;

struct EffectListColumn {
  const char* m_header;
  double m_share;  // of the list's width; column 0 is 5 pixels
};
// The order is shared: the position here is the sub-item number in FillEffectList, and the
// position plus one is the sort key in CompareEffectRows. The shares add up to 1.0, so a new
// column has to take its width from the others.
constexpr EffectListColumn kEffectListColumns[] = {{"Effect ID", 0.0},  {"Index", 0.05}, {"效果", 0.3},  {"幅度", 0.12},
                                           {"范围", 0.09},      {"持续时间", 0.12}, {"消耗", 0.09}, {"Magic School", 0.23}};

// A negative value stands for no actor value and gives an empty text, as does a value without a
// name.
std::string EffectActorValueText(int32_t value) {
  const char* name = value >= 0 ? GetActorValueName(uint32_t(value)) : nullptr;
  return name != nullptr ? name : "";
}

// The effect's name column: the setting's name, with its actor values for archetypes that work on them.
std::string EffectListNameText(const EffectSetting* setting) {
  if (setting == nullptr) return "";
  std::string name = setting->GetFullName() != nullptr ? setting->GetFullName() : "";
  const uint32_t archetype = setting->GetArchetype();
  // Handled before the general flag test, because this archetype shows two values. A setting named
  // Drain with values named A and B reads "Drain : A/B"; an archetype with one value reads "Drain
  // : A".
  if (archetype == EffectSetting::kArchetypeDualValueModifier) {
    return name + " : " + EffectActorValueText(setting->GetPrimaryActorValue()) + "/" +
           EffectActorValueText(setting->GetSecondActorValue());
  }
  if ((EffectSetting::GetArchetypeFlags(archetype) & EffectSetting::kArchetypeUsesActorValue) != 0) {
    return name + " : " + EffectActorValueText(setting->GetPrimaryActorValue());
  }
  return name;
}

// ---- Sorting ----

constexpr int kEffectMenu = 248;
constexpr int kNewEffectCommand = 249;
constexpr int kEditEffectCommand = 250;
constexpr int kDeleteEffectCommand = 251;

// Lives on the stack of SortEffectList. That is long enough, since SendMessageA returns only after
// the sort is done.
struct EffectSortContext {
  const MagicItem* m_item;
  intptr_t m_key;  // column + 1, negative for descending
};

// Empty texts come first; equal non-empty texts are equal both ways; two
// empty texts, like two equal numbers, are greater ascending and smaller descending.
int CompareEffectTexts(const std::string& a, const std::string& b, bool ascending) {
  if (a.empty() && b.empty()) return ascending ? 1 : -1;
  int order = 0;
  if (a.empty()) {
    order = -1;
  } else if (b.empty()) {
    order = 1;
  } else {
    order = strcasecmp(a.c_str(), b.c_str());
    if (order == 0) return 0;
    order = order < 0 ? -1 : 1;
  }
  // Descending order is the ascending one negated, so empty texts go last there: "" against "Fire"
  // gives -1 ascending and 1 descending.
  return ascending ? order : -order;
}

int CompareEffectNumbers(double a, double b, bool ascending) {
  if (a == b) return ascending ? 1 : -1;
  const int order = a < b ? -1 : 1;
  return ascending ? order : -order;
}

// Finds the effect's index in the item by a linear search. An effect that is not the item's gets
// -1 and so sorts before index 0.
double EffectPosition(const MagicItem* item, const EffectItem* effect) {
  for (uint32_t i = 0; i < item->GetEffectCount(); ++i) {
    if (item->GetEffect(i) == effect) return double(i);
  }
  return -1.0;
}

// Selects the text by number: 0 is the editor ID, 1 the full name, 2 the name of the magic skill.
// A missing effect, setting or text gives an empty string, which the comparison can handle.
std::string EffectSettingText(const EffectItem* effect, int which) {
  const EffectSetting* setting = effect != nullptr ? effect->GetEffectSetting() : nullptr;
  if (setting == nullptr) return "";
  const char* text = which == 0 ? setting->GetFormEditorID() : which == 1 ? setting->GetFullName() : nullptr;
  if (which == 2) return EffectActorValueText(setting->GetMagicSkill());
  return text != nullptr ? text : "";
}

// Called by the list view with the item data of two rows, which FillEffectList set to the effects.
// Key -4, for example, compares magnitudes in descending order: 10 against 25 gives 1, so the row
// with 25 comes first.
int CALLBACK CompareEffectRows(LPARAM first, LPARAM second, LPARAM context) {
  const auto* sort = reinterpret_cast<const EffectSortContext*>(context);
  const auto* a = reinterpret_cast<const EffectItem*>(first);
  const auto* b = reinterpret_cast<const EffectItem*>(second);
  const bool ascending = sort->m_key > 0;
  switch (ascending ? sort->m_key : -sort->m_key) {
    case 1:
      // Compares whole editor IDs, although the column holds just their first four characters.
      return CompareEffectTexts(EffectSettingText(a, 0), EffectSettingText(b, 0), ascending);
    case 2:
      return CompareEffectNumbers(EffectPosition(sort->m_item, a), EffectPosition(sort->m_item, b), ascending);
    case 3:
      // Compares the plain names, without the actor values that the column appends.
      return CompareEffectTexts(EffectSettingText(a, 1), EffectSettingText(b, 1), ascending);
    case 4:
      return CompareEffectNumbers(a->GetMagnitude(), b->GetMagnitude(), ascending);
    case 5:
      return CompareEffectNumbers(a->GetArea(), b->GetArea(), ascending);
    case 6:
      return CompareEffectNumbers(a->GetTotalDuration(), b->GetTotalDuration(), ascending);
    case 7:
      return CompareEffectNumbers(a->GetCost(), b->GetCost(), ascending);
    case 8:
      return CompareEffectTexts(EffectSettingText(a, 2), EffectSettingText(b, 2), ascending);
    default:
      return 0;
  }
}

// Sorts the rows by the key the list keeps in its window data (none: as filled).
void SortEffectList(const MagicItem* item, HWND list) {
  EffectSortContext context{item, intptr_t(GetWindowLongPtrA(list, GWLP_USERDATA))};
  // Key 0 keeps the order of filling; keys beyond the eight columns are ignored.
  if (context.m_key == 0 || context.m_key > 8 || context.m_key < -8) return;
  SendMessageA(list, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&context), reinterpret_cast<LPARAM>(&CompareEffectRows));
}

// Locks casting type and delivery while the item has effects, since CheckEffectsAgainstFilter
// expects effects to match both. Call it after the number of effects may have changed.
void EnableItemCombos(const MagicItem* item, HWND window) {
  const bool empty = item->GetEffectCount() == 0;
  if (HWND combo = GetDlgItem(window, MagicItemEditor::kCastingTypeCombo)) EnableWindow(combo, empty);
  if (HWND combo = GetDlgItem(window, MagicItemEditor::kDeliveryCombo)) EnableWindow(combo, empty);
}

// Refills the list and scrolls back to the row that was at its top.
void RefreshEffectList(const MagicItem* item, HWND window) {
  HWND list = GetDlgItem(window, MagicItemEditor::kEffectList);
  // Has to be read before FillEffectList empties the list and loses the scroll position.
  const int top = list != nullptr ? int(SendMessageA(list, LVM_GETTOPINDEX, 0, 0)) : 0;
  MagicItemEditor::FillEffectList(item, window);
  if (list != nullptr && top > 0) SendMessageA(list, LVM_ENSUREVISIBLE, WPARAM(top), FALSE);
}

void NewEffect(MagicItem* item, HWND window) {
  const uint32_t limit = item->GetMaxEffectCount();
  // A limit of 0 means no limit. With a limit of 4, an item that has 4 effects gets the message
  // and no dialog.
  if (limit != 0 && item->GetEffectCount() >= limit) {
    char text[128];
    std::snprintf(text, sizeof text, "The Magic Item already has maximum number of effects (%d)", int(limit));
    MessageBoxA(window, text, "Maximum Effect Count Exceeded", MB_OK);
    return;
  }
  // A new effect starts without a magic effect: OK refuses it until one is chosen.
  auto effect = std::make_unique<EffectItem>(nullptr, 0.0f, 0, 0);
  // The item takes ownership only when the dialog is accepted. Otherwise the unique_ptr still
  // holds the new effect and deletes it on return.
  if (EffectItemDialog::Run(effect.get(), item, window)) item->AddEffect(std::move(effect));
  RefreshEffectList(item, window);
  EnableItemCombos(item, window);
}

void DeleteSelectedEffects(MagicItem* item, HWND window) {
  HWND list = GetDlgItem(window, MagicItemEditor::kEffectList);
  // The selection is gathered before the first question is asked, so the removals below do not
  // depend on row numbers.
  std::vector<EffectItem*> selected;
  for (int index = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); index >= 0;
       index = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(index), LVNI_SELECTED))) {
    selected.push_back(static_cast<EffectItem*>(ListViewGetItemData(list, index)));
  }
  for (EffectItem* effect : selected) {
    const char* name = effect != nullptr ? effect->GetSettingName() : nullptr;
    char text[600];
    std::snprintf(text, sizeof text, "Are you sure you want to delete the effect '%s'?", name != nullptr ? name : "");
    // Any answer but Yes ends the whole run: with three effects selected, Yes then No deletes the
    // first and keeps the other two.
    if (MessageBoxA(window, text, "Delete Effect Item?", MB_YESNO | MB_ICONWARNING) != IDYES) break;
    item->RemoveEffect(effect);  // the returned effect is deleted here
  }
  RefreshEffectList(item, window);
  EnableItemCombos(item, window);
}

}  // namespace

// The 64-bit parameter takes signed and unsigned 32-bit values alike without changing them.
void MagicItemEditor::ShowNumber(HWND window, int control, int64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
  SetDlgItemTextA(window, control, text);
}

// Shows one decimal, the same precision that ReadDecimal keeps.
void MagicItemEditor::ShowDecimal(HWND window, int control, float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", double(value));
  SetDlgItemTextA(window, control, text);
}

// Reads a whole number and clamps it: "-5" gives 0, "3000000000" gives 2147483647, and text that
// does not start with a number gives 0.
uint32_t MagicItemEditor::ReadCount(HWND window, int control) {
  char text[32] = {};
  GetDlgItemTextA(window, control, text, sizeof text);
  const long long value = std::strtoll(text, nullptr, 10);
  return uint32_t(value < 0 ? 0 : value > kLargestEditCount ? kLargestEditCount : value);
}

float MagicItemEditor::ReadDecimal(HWND window, int control, float minimum, float maximum) {
  char text[32] = {};
  GetDlgItemTextA(window, control, text, sizeof text);
  float value = std::strtof(text, nullptr);
  // strtof accepts "nan", and comparisons with NaN are false, so without the explicit test it
  // would pass both limits.
  if (std::isnan(value) || value < minimum) value = minimum;
  if (value > maximum) value = maximum;
  // Rounds to one decimal: 12.34 becomes 123.4, then 123, then 12.3.
  return std::round(value * 10.0f) / 10.0f;
}

// Rebuilds the rows from the item, sorts them by the stored key and renews the description text.
// It leaves the scroll position to RefreshEffectList.
void MagicItemEditor::FillEffectList(const MagicItem* item, HWND window) {
  HWND list = GetDlgItem(window, kEffectList);
  // Without a list the description is not renewed either.
  if (list == nullptr) return;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (uint32_t i = 0; i < item->GetEffectCount(); ++i) {
    EffectItem* effect = item->GetEffect(i);
    const EffectSetting* setting = effect->GetEffectSetting();
    const std::string editorID = setting != nullptr && setting->GetFormEditorID() != nullptr
                                     ? std::string(setting->GetFormEditorID()).substr(0, 4)
                                     : std::string();
    // The effect becomes the row's item data, which sorting, editing and deleting read back. The
    // row does not own it.
    const int row = ListViewInsertTextItem(list, editorID.c_str(), int(i), -1, effect);
    char text[64];
    std::snprintf(text, sizeof text, "%i", int(i));
    ListViewSetSubItemText(list, text, row, 1);
    ListViewSetSubItemText(list, EffectListNameText(setting).c_str(), row, 2);
    std::snprintf(text, sizeof text, "%.2f", double(effect->GetMagnitude()));
    ListViewSetSubItemText(list, text, row, 3);
    std::snprintf(text, sizeof text, "%i", int(effect->GetArea()));
    ListViewSetSubItemText(list, text, row, 4);
    // Rounds half up, so 2.5 shows as 3 and 2.4 as 2. Sorting uses the unrounded duration.
    std::snprintf(text, sizeof text, "%i", int(std::floor(double(effect->GetTotalDuration()) + 0.5)));
    ListViewSetSubItemText(list, text, row, 5);
    std::snprintf(text, sizeof text, "%i", int(effect->GetCost()));
    ListViewSetSubItemText(list, text, row, 6);
    const std::string school = setting != nullptr ? EffectActorValueText(setting->GetMagicSkill()) : std::string();
    ListViewSetSubItemText(list, school.c_str(), row, 7);
  }
  // Rows went in by item order, so the user's chosen order has to be applied again.
  SortEffectList(item, list);
  std::string description;
  BuildMagicItemDescription(description, item, "<b>", "</b>");
  SetDlgItemTextA(window, kDescriptionResult, description.c_str());
}

void MagicItemEditor::FillCastingTypeCombo(MagicItem* item, HWND window) {
  HWND combo = GetDlgItem(window, kCastingTypeCombo);
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (uint32_t type = 0; type < 3; ++type) {
    const char* name = MagicItem::GetCastingTypeName(type);
    ComboBoxAddItem(combo, name != nullptr ? name : "", reinterpret_cast<void*>(uintptr_t(type)), false);
  }
  // Writes to the item: a casting type outside 0 to 2 becomes 0, so that the combo has a row to
  // select.
  if (item->GetCastingType() >= 3) item->SetCastingType(0);
  ComboBoxSelectByData(combo, reinterpret_cast<void*>(uintptr_t(item->GetCastingType())));
}

void MagicItemEditor::FillDeliveryCombo(MagicItem* item, HWND window) {
  HWND combo = GetDlgItem(window, kDeliveryCombo);
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  // Signed and wider than the delivery, so that -1 can mean that no delivery has been listed yet.
  int64_t first = -1;
  bool listed = false;
  for (uint32_t delivery = 0; delivery < 5; ++delivery) {
    if (!item->IsDeliveryAllowed(delivery)) continue;
    const char* name = MagicItem::GetDeliveryName(delivery);
    ComboBoxAddItem(combo, name != nullptr ? name : "", reinterpret_cast<void*>(uintptr_t(delivery)), false);
    if (first < 0) first = delivery;
    listed = listed || delivery == item->GetDelivery();
  }
  // A delivery the item does not allow is replaced by the first allowed one: with 1 and 3 allowed
  // and 0 stored, the item gets 1. If none is allowed, the stored value stays and the combo is
  // empty.
  if (!listed && first >= 0) item->SetDelivery(uint32_t(first));
  ComboBoxSelectByData(combo, reinterpret_cast<void*>(uintptr_t(item->GetDelivery())));
}

// Stores a new casting type or delivery and returns true if the message came from one of these two
// combos, which tells the caller to refresh what depends on them.
bool MagicItemEditor::HandleComboChange(MagicItem* item, HWND window, WPARAM wParam) {
  if (HIWORD(wParam) != CBN_SELCHANGE) return false;
  const int control = LOWORD(wParam);
  if (control != kCastingTypeCombo && control != kDeliveryCombo) return false;
  HWND combo = GetDlgItem(window, control);
  if (SendMessageA(combo, CB_GETCURSEL, 0, 0) < 0) return true;
  const auto value = uint32_t(reinterpret_cast<uintptr_t>(ComboBoxGetSelectedData(combo)));
  if (control == kCastingTypeCombo) {
    item->SetCastingType(value);
  } else {
    item->SetDelivery(value);
  }
  // The filter must follow the item before the check below, which compares effects with the filter
  // and not with the item.
  EffectSetting* filter = item->GetEffectFilter();
  filter->SetCastingType(item->GetCastingType());
  filter->SetDelivery(item->GetDelivery());
  CheckEffectsAgainstFilter(item, window);
  return true;
}

void MagicItemEditor::CheckEffectsAgainstFilter(MagicItem* item, HWND window) {
  const EffectSetting* filter = item->GetEffectFilter();
  // Works on a copy of the pointers, because RemoveEffect changes the item's count and indexes
  // during the loop.
  std::vector<EffectItem*> effects;
  for (uint32_t i = 0; i < item->GetEffectCount(); ++i) effects.push_back(item->GetEffect(i));
  for (EffectItem* effect : effects) {
    // Repeats for one effect until it matches the filter or is deleted. An effect without a
    // setting is left alone.
    for (;;) {
      const EffectSetting* setting = effect->GetEffectSetting();
      if (setting == nullptr || (setting->GetCastingType() == filter->GetCastingType() &&
                                 setting->GetDelivery() == filter->GetDelivery())) {
        break;
      }
      const char* name = effect->GetSettingName();
      char text[600];
      std::snprintf(text, sizeof text, "The Effect '%s' is invalid.\nPress OK to edit, or CANCEL to delete.",
                    name != nullptr ? name : "");
      if (MessageBoxA(window, text, "Invalid Effect Item", MB_OKCANCEL | MB_ICONWARNING) == IDOK) {
        EffectItemDialog::Run(effect, item, window);
        RefreshEffectList(item, window);
        // Tests the effect again whatever the dialog returned, so cancelling the edit brings the
        // question back.
        continue;
      }
      item->RemoveEffect(effect);  // the returned effect is deleted here
      RefreshEffectList(item, window);
      break;
    }
  }
  EnableItemCombos(item, window);
}

bool MagicItemEditor::HandleEffectListKey(MagicItem* item, HWND window, LPARAM lParam) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  // WM_NOTIFY arrives from other controls too; theirs are left to the caller.
  if (header == nullptr || header->idFrom != UINT_PTR(kEffectList)) return false;
  HWND list = GetDlgItem(window, kEffectList);
  // Double click: the effect dialog on the clicked effect (the selected one
  // without a row), opened once the notification has returned.
  if (header->code == UINT(NM_DBLCLK)) {
    const int row = reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem;
    auto* effect = static_cast<EffectItem*>(row >= 0 ? ListViewGetItemData(list, row) : ListViewGetSelectedData(list));
    if (effect != nullptr) PostMessageA(window, kEditEffectMessage, 0, reinterpret_cast<LPARAM>(effect));
    return true;
  }
  if (header->code == UINT(LVN_COLUMNCLICK)) {
    // Column c sorts by key c + 1; a second click on it reverses the order.
    const intptr_t clicked = reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem + 1;
    const intptr_t current = intptr_t(GetWindowLongPtrA(list, GWLP_USERDATA));
    // The list starts with key 2. A click on column 1 gives 2 again, so the key becomes -2,
    // descending. A click on column 3 then sets 4, ascending, and another one -4.
    SetWindowLongPtrA(list, GWLP_USERDATA, LONG_PTR(current == clicked || current == -clicked ? -current : clicked));
    SortEffectList(item, list);
    return true;
  }
  if (header->code == UINT(NM_RCLICK)) {
    DialogExtraPopupMenu* menu = QRNDialog::FindPopupMenu(window, kEffectMenu);
    if (menu == nullptr) return false;
    // Marks the menu as opened on this list. HandleEffectListMessage checks the mark before it
    // obeys a command.
    menu->m_reserved = uint32_t(kEffectList);
    QRNDialog::TrackPopupMenuAtCursor(window, kEffectMenu);
    return true;
  }
  if (header->code != UINT(LVN_KEYDOWN)) return false;
  const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(lParam);
  if (key->wVKey == VK_INSERT) {
    NewEffect(item, window);
    return true;
  }
  if (key->wVKey != VK_DELETE) return false;
  DeleteSelectedEffects(item, window);
  return true;
}

bool MagicItemEditor::HandleEffectListMessage(MagicItem* item, HWND window, uint32_t message, WPARAM wParam,
                                              LPARAM lParam) {
  if (message == WM_NOTIFY) return HandleEffectListKey(item, window, lParam);
  // A command with a nonzero lParam comes from a control; menu commands carry 0.
  if (message != WM_COMMAND || lParam != 0) return false;
  const int command = LOWORD(wParam);
  if (command != kNewEffectCommand && command != kEditEffectCommand && command != kDeleteEffectCommand) return false;
  // Only a menu opened on the effect list acts on it.
  DialogExtraPopupMenu* menu = QRNDialog::FindPopupMenu(window, kEffectMenu);
  if (menu == nullptr || menu->m_reserved != uint32_t(kEffectList)) return false;
  // Clears the mark, so one opening of the menu serves one command.
  menu->m_reserved = 0;
  HWND list = GetDlgItem(window, kEffectList);
  if (command == kNewEffectCommand) {
    NewEffect(item, window);
  } else if (command == kDeleteEffectCommand) {
    DeleteSelectedEffects(item, window);
  } else {
    // Edit works on the focused row alone, while delete takes the whole selection.
    const int focused = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED));
    auto* effect = static_cast<EffectItem*>(focused >= 0 ? ListViewGetItemData(list, focused) : nullptr);
    if (effect != nullptr && EffectItemDialog::Run(effect, item, window)) RefreshEffectList(item, window);
  }
  return true;
}

bool MagicItemEditor::HandleEditEffectMessage(MagicItem* item, HWND window, uint32_t message, LPARAM lParam) {
  if (message != kEditEffectMessage) return false;
  // The effect must still be the item's: a deletion may have come between.
  auto* effect = reinterpret_cast<EffectItem*>(lParam);
  // The posted pointer may be stale, so it is merely compared with the item's effects and not
  // dereferenced before a match is found.
  for (uint32_t i = 0; i < item->GetEffectCount(); ++i) {
    if (item->GetEffect(i) != effect) continue;
    if (EffectItemDialog::Run(effect, item, window)) FillEffectList(item, window);
    break;
  }
  // The message counts as handled even if the effect is gone.
  return true;
}

// Shows a warning and changes nothing; the caller carries on whatever the user does.
void MagicItemEditor::WarnWithoutEffects(const MagicItem* item, HWND window) {
  if (item->GetEffectCount() != 0) return;
  char text[600];
  std::snprintf(text, sizeof text, "Magic Item (%08X) %s has no effects defined.", item->GetFormID(),
                item->GetFormEditorID() != nullptr ? item->GetFormEditorID() : "");
  MessageBoxA(window, text, "Invalid Effect Item", MB_OK | MB_ICONWARNING);
}

void MagicItemEditor::SetFormDialog(MagicItem* item, HWND window) {
  HWND list = GetDlgItem(window, kEffectList);
  if (list != nullptr) {
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // Deletes the first column until the list reports failure, so filling the dialog again does
    // not add a second set of columns.
    while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
    }
    RECT client = {};
    GetClientRect(list, &client);
    // Leaves room for a vertical scroll bar and the 5-pixel first column. A client width of 505
    // and a bar of 17 give 483; the column with share 0.3 gets 144 after truncation.
    const double width = double(client.right - client.left - GetSystemMetrics(SM_CXVSCROLL) - 5);
    for (int i = 0; i < int(std::size(kEffectListColumns)); ++i) {
      const int columnWidth = i == 0 ? 5 : int(kEffectListColumns[i].m_share * width);
      ListViewInsertColumn(list, i, kEffectListColumns[i].m_header, columnWidth, LVCFMT_LEFT);
    }
  }
  // Both combos come before the filter is set, because filling them may correct the item's casting
  // type or delivery.
  FillCastingTypeCombo(item, window);
  FillDeliveryCombo(item, window);
  // Casting type and delivery change only while the item has no effects.
  const bool empty = item->GetEffectCount() == 0;
  if (HWND combo = GetDlgItem(window, kCastingTypeCombo)) EnableWindow(combo, empty);
  if (HWND combo = GetDlgItem(window, kDeliveryCombo)) EnableWindow(combo, empty);
  EffectSetting* filter = item->GetEffectFilter();
  filter->SetCastingType(item->GetCastingType());
  filter->SetDelivery(item->GetDelivery());
  // Sorted by position at first.
  if (list != nullptr) SetWindowLongPtrA(list, GWLP_USERDATA, 2);
  // Needs the columns and the sort key to be in place, as it writes sub-items and then sorts.
  FillEffectList(item, window);
  // Adds the menu once, even if the dialog is filled again.
  if (QRNDialog::FindPopupMenu(window, kEffectMenu) == nullptr) QRNDialog::AddPopupMenu(window, kEffectMenu);
}
