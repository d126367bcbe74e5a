/*
 * Runs the weapon dialog: a main window with flags, skill and template, and three tab pages of
 * which at most one exists at a time. SetFormDialog rebuilds the tabs and sends the window a
 * selection change, which HandleMessage answers by building and filling the page. A later tab
 * change first reads the shown page into the form. GetFormDialog reads the shown page, then the
 * main controls. Several clicks, picks and typed values change the form at once and refresh the
 * rates, while a fill counter keeps the dialog's own writes from passing as typing.
 */
#include "Mondrel/QRNForms/Objects/QRNObjectWEAP_Editor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

#include "Mondrel/QRNForms/Objects/ObjectSoundButtons.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/DialogFramework/QRNSubWindow.h"
#include "QRNShared/Animation/AttackActionTable.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/GameFormulas.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"
#include "QXCore/FrameTimer.h"
#include "QXMain/MessageHandler.h"

namespace {

using Weapon = QRNObjectWEAP;
using WeaponEditor = QRNObjectWEAPEditor;

// The page is added under this key but removed by its extra-data type, see ReleaseWeaponPage.
constexpr uint32_t kWeaponPageKey = 3325;
// Stands in as the upper limit for edits that have a lower bound but no real maximum.
constexpr float kWeaponLargestFloat = std::numeric_limits<float>::max();
// Shared by SetWeaponFloat and the comparison in ReadWeaponFloat. If the two used different
// counts, an untouched edit would no longer match its value and would be read back rounded.
constexpr int kWeaponDecimals = 4;

// Borrowed, not owned: the timer must live as long as it is set here. Null means the global frame
// timer.
const FrameTimer* s_weaponFrameTimer = nullptr;
// Above 0 while the dialog's own code writes controls: the edit notifications
// that writing sends are not the user's typing.
int s_weaponFilling = 0;

// A count and not a bool, because scopes nest: SetFormDialog holds one while the page it triggers
// opens another, so the count goes 1, 2, 1 and the outer fill is still marked. Copying is off
// since a copy would count down twice for one count up.
struct WeaponFillScope {
  WeaponFillScope() { ++s_weaponFilling; }
  ~WeaponFillScope() { --s_weaponFilling; }
  WeaponFillScope(const WeaponFillScope&) = delete;
  WeaponFillScope& operator=(const WeaponFillScope&) = delete;
};

// A check box and the bit it stands for.
struct WeaponFlagBox {
  // The bit is 16 wide so that one struct serves both flag words. GetFormDialog narrows it to 8
  // for the main flags, so a bit in that table must fit the low byte.
  int m_control;
  uint16_t m_bit;
};

// The playable box is not in this table because its flag is stored inverted, as not playable;
// SetFormDialog and GetFormDialog treat it apart.
constexpr WeaponFlagBox kWeaponMainFlagBoxes[] = {
    {WeaponEditor::kIgnoresResistanceBox, Weapon::kFlagIgnoresNormalResistance},
    {WeaponEditor::kAutomaticBox, Weapon::kFlagAutomatic},
    {WeaponEditor::kCannotDropBox, Weapon::kFlagCannotDrop},
    {WeaponEditor::kHideBackpackBox, Weapon::kFlagHideBackpack},
};
constexpr WeaponFlagBox kWeaponMainExtendedBoxes[] = {
    {1691, 0x0001}, {1690, 0x0002}, {1692, 0x0004}, {1693, 0x0010}, {1694, 0x0040}, {2003, 0x1000}, {2004, 0x2000},
};
// These extended bits belong to boxes on the pages and are written by the page readers. None of
// them is also in the table above, so the page read and the main read leave each other's bits
// alone.
constexpr uint16_t kWeaponExtendedFixedRange = 0x0020;
constexpr uint16_t kWeaponExtendedBurstShot = 0x0200;
constexpr uint16_t kWeaponExtendedLongBursts = 0x0800;
constexpr uint16_t kWeaponExtendedNoThirdPersonCrosshair = 0x0100;
constexpr uint16_t kWeaponExtendedAlternateRumble = 0x0400;

// The seven sound buttons in the weapon's sound order.
constexpr int kWeaponSoundButtons[Weapon::kSoundCount] = {1451, 1453, 1454, 1452, 5131, 3681, 3682};

// The attack animation list: " DEFAULT " then the attack actions in the dialog's order.
constexpr uint8_t kWeaponDefaultAttackAnimation = 255;
// Each number is also the item's datum and so the value stored in the weapon; the position in the
// list is not stored.
constexpr uint8_t kWeaponAttackAnimations[] = {26, 32, 38, 44,  50,  56,  62,  68,  80,
                                               86, 74, 97, 103, 109, 115, 121, 127, 133};
// The index is the stored on-hit value, so the order is fixed: 2 shows "Explode only". Moving a
// name would change what existing weapons mean.
const char* const kWeaponOnHitNames[] = {"Normal formula behavior", "Dismember only", "Explode only",
                                         "No dismember/explode"};
// Indexed by the stored sound level in the same way: level 2 shows "Silent", level 3 "Very Loud".
const char* const kWeaponDetectionLevels[] = {"Loud", "Normal", "Silent", "Very Loud"};
// The index is the page number, which also picks the entry in kPageTemplates and the fill and read
// functions; all of them must keep the same order.
const char* const kWeaponTabNames[WeaponEditor::kPageCount] = {"游戏数据", "效果与声音", "震动"};

// The controls a templated weapon keeps enabled.
constexpr int kWeaponTemplateKeptControls[] = {1, 2, 5500, 1060, 1091, 1053, 1029, 1052, WeaponEditor::kTabs};

// List and tab items carry one pointer-sized datum. Small numbers go through intptr_t so that -1
// comes back as -1.
void* WeaponDatum(intptr_t value) { return reinterpret_cast<void*>(value); }

void SetWeaponCheck(HWND window, int control, bool on) {
  CheckDlgButton(window, control, on ? BST_CHECKED : BST_UNCHECKED);
}

// Asked before a box is read, since IsDlgButtonChecked gives 0 for a missing control and the flag
// would then look unticked.
bool HasWeaponControl(HWND window, int control) { return GetDlgItem(window, control) != nullptr; }

template <typename T>
T WeaponBit(T flags, T bit, bool on) {
  // The operators work in int, hence the cast back to T. Example: flags 0x0221 with bit 0x0020 off
  // give 0x0201. Both arguments must have the same type, or T cannot be deduced.
  return on ? T(flags | bit) : T(flags & ~bit);
}

void SetWeaponFloat(HWND window, int control, float value) { SetDlgItemFloat(window, control, value, kWeaponDecimals); }

// The typed value; current when the edit still shows it as the dialog wrote
// it, so an untouched value keeps the digits four decimals cannot show.
float ReadWeaponFloat(HWND window, int control, float current) {
  // Room enough for any finite float: the largest has 39 digits before the point, so 44 characters
  // with four decimals.
  char shown[64] = "";
  char text[64] = "";
  std::snprintf(shown, sizeof shown, "%.*f", kWeaponDecimals, double(current));
  GetDlgItemTextA(window, control, text, sizeof text);
  // Example: a stored 0.123456 is shown as 0.1235. If the edit still says 0.1235, the stored
  // 0.123456 is returned; typing 0.2 replaces it.
  if (std::strcmp(shown, text) == 0) return current;
  // strtod takes the leading number and gives 0 for text without one, so a cleared edit reads as
  // 0.
  return float(std::strtod(text, nullptr));
}

uint32_t ReadWeaponInt(HWND window, int control, uint32_t maximum) {
  char text[32] = "";
  GetDlgItemTextA(window, control, text, sizeof text);
  // Parsed as 64 bits and then brought into 0 to maximum, so callers can narrow the result. With
  // maximum 255, "300" gives 255, "-5" gives 0 and an empty edit gives 0.
  const long long value = std::strtoll(text, nullptr, 10);
  if (value < 0) return 0;
  return value > (long long)maximum ? maximum : uint32_t(value);
}

// The selected item's datum; fallback without a selection.
intptr_t SelectedWeaponDatum(HWND window, int control, intptr_t fallback) {
  HWND combo = GetDlgItem(window, control);
  if (combo == nullptr) return fallback;
  const LRESULT selection = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (selection == CB_ERR) return fallback;
  // A datum of -1 looks the same as CB_ERR here, so callers that expect a form pointer take -1 as
  // no form.
  return intptr_t(SendMessageA(combo, CB_GETITEMDATA, WPARAM(selection), 0));
}

// Selects the item holding datum, else the first item.
void SelectWeaponDatumOrFirst(HWND window, int control, intptr_t datum) {
  HWND combo = GetDlgItem(window, control);
  // A negative result from the search means that no item holds the datum.
  if (combo != nullptr && ComboBoxSelectByData(combo, WeaponDatum(datum)) < 0) ComboBoxSetCurSel(combo, 0);
}

const FrameTimer* WeaponFrameTimer() { return s_weaponFrameTimer != nullptr ? s_weaponFrameTimer : &GetFrameTimer(); }

// The rate refresher: the attacks per second into the weapon, its damage per
// second (no actor, no ammunition) into 1030.
void RefreshWeaponRates(Weapon& form, HWND window) {
  // Both rates are worked out from the form, not from the controls, so a caller must store the
  // changed field before it calls this.
  form.SetAttacksPerSecond(GetWeaponAttacksPerSecond(&form));
  const float perSecond = GetWeaponDPS(nullptr, &form, nullptr, WeaponFrameTimer());
  // Converting a float outside the unsigned range is undefined, so the value is tested first.
  // 4294967040 is the largest float below 2^32. A NaN fails both comparisons and shows 0; 37.9
  // shows 37.
  const unsigned shown = perSecond > 0.0f && perSecond < 4294967040.0f ? unsigned(perSecond) : 0u;
  WeaponFillScope filling;
  SetDlgItemInt(window, WeaponEditor::kDamagePerSecondEdit, shown, FALSE);
}

void ShowWeaponAttacksPerSecond(Weapon& form, HWND window) {
  WeaponFillScope filling;
  // The rate edit sits on the effects page, so there is nothing to write while another page is
  // shown.
  if (HasWeaponControl(window, WeaponEditor::kAttacksPerSecondEdit)) {
    // The calculated rate is shown, not the stored one. ReadWeaponEffectsPage later compares the
    // edit's text with the stored rate.
    SetWeaponFloat(window, WeaponEditor::kAttacksPerSecondEdit, GetWeaponAttacksPerSecond(&form));
  }
}

// The scope and embedded controls follow their check boxes (where the page shows them).
void EnableWeaponScopeControls(HWND window) {
  // The scope box is on page 1 and the embedded box on page 0, so each group is tested by itself
  // and the absent one is skipped.
  if (HasWeaponControl(window, WeaponEditor::kHasScopeBox)) {
    EnableDlgItem(window, WeaponEditor::kScopeEffectCombo, IsDlgItemChecked(window, WeaponEditor::kHasScopeBox));
  }
  if (HasWeaponControl(window, WeaponEditor::kEmbeddedBox)) {
    const bool embedded = IsDlgItemChecked(window, WeaponEditor::kEmbeddedBox);
    EnableDlgItem(window, WeaponEditor::kEmbeddedNodeEdit, embedded);
    EnableDlgItem(window, WeaponEditor::kEmbeddedValueCombo, embedded);
  }
}

// Without a template every control is enabled but those that depend on another
// (the not-droppable box on playable, the attack multiplier on not automatic,
// the scope and embedded controls on their boxes, the durability always off);
// with one only the identity controls are.
void ApplyWeaponTemplateState(Weapon& form, HWND window) {
  if (form.GetTemplate() == nullptr) {
    // Everything is switched on first and the dependent controls are then set one by one; the
    // other way round this call would undo them.
    EnableChildWindows(window, true);
    if (HasWeaponControl(window, WeaponEditor::kPlayableBox)) {
      EnableDlgItem(window, WeaponEditor::kCannotDropBox, IsDlgItemChecked(window, WeaponEditor::kPlayableBox));
    }
    if (HasWeaponControl(window, WeaponEditor::kAutomaticBox)) {
      EnableDlgItem(window, WeaponEditor::kAttackMultiplierEdit,
                    !IsDlgItemChecked(window, WeaponEditor::kAutomaticBox));
    }
    EnableWeaponScopeControls(window);
    // Kept off even without a template.
    EnableDlgItem(window, WeaponEditor::kDurabilityEdit, false);
    return;
  }
  // Walks the window's direct children. The tab control is among the kept ones, so the pages of a
  // templated weapon can still be looked through; 1 and 2 are IDOK and IDCANCEL.
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    const int id = GetDlgCtrlID(child);
    bool kept = false;
    for (int keptID : kWeaponTemplateKeptControls) kept = kept || id == keptID;
    EnableWindow(child, kept ? TRUE : FALSE);
  }
}

void ShowWeaponScopeOff(HWND window) {
  SetWeaponCheck(window, WeaponEditor::kHasScopeBox, false);
  // The empty path matters beyond the display: ReadWeaponEffectsPage frees the scope model when
  // this edit is empty.
  SetDlgItemTextA(window, WeaponEditor::kScopePathEdit, "");
  // CB_SETCURSEL with -1 clears the selection, so the page read falls back to 0, which means no
  // effect.
  SendDlgItemMessageA(window, WeaponEditor::kScopeEffectCombo, CB_SETCURSEL, WPARAM(-1), 0);
  EnableDlgItem(window, WeaponEditor::kScopeEffectCombo, false);
}

void ShowWeaponEmbeddedOff(HWND window) {
  SetWeaponCheck(window, WeaponEditor::kEmbeddedBox, false);
  SetDlgItemTextA(window, WeaponEditor::kEmbeddedNodeEdit, "");
  EnableDlgItem(window, WeaponEditor::kEmbeddedNodeEdit, false);
  // Asks for the item with datum -1, the same value the page read uses when nothing is selected.
  SelectWeaponDatumOrFirst(window, WeaponEditor::kEmbeddedValueCombo, -1);
  EnableDlgItem(window, WeaponEditor::kEmbeddedValueCombo, false);
}

// ---- Page 0: game data ----

void FillWeaponGamePage(Weapon& form, HWND window) {
  const WeaponData& data = form.GetWeaponData();
  const WeaponCriticalData& critical = form.GetCriticalData();
  for (int control :
       {WeaponEditor::kReachEdit, WeaponEditor::kSpeedEdit, WeaponEditor::kSightFOVEdit, WeaponEditor::kStaggerEdit,
        WeaponEditor::kCriticalMultiplierEdit, WeaponEditor::kMinRangeEdit, WeaponEditor::kMaxRangeEdit}) {
    ClampEditControl(GetDlgItem(window, control), 0.0f, kWeaponLargestFloat, false, kWeaponDecimals);
  }
  // These limits match the maximums given to ReadWeaponInt when the page is read: 100, 65535 and
  // 255. Change both together, or a value the edit accepts is cut on reading.
  ClampEditControl(GetDlgItem(window, WeaponEditor::kKillMoveEdit), 0.0f, 100.0f, true, 0);
  ClampEditControl(GetDlgItem(window, WeaponEditor::kCriticalDamageEdit), 0.0f, 65535.0f, true, 0);
  ClampEditControl(GetDlgItem(window, WeaponEditor::kDurabilityEdit), 0.0f, 255.0f, true, 0);
  SetWeaponFloat(window, WeaponEditor::kReachEdit, data.m_reach);
  SetWeaponFloat(window, WeaponEditor::kSpeedEdit, data.m_speed);
  SetWeaponFloat(window, WeaponEditor::kSightFOVEdit, form.GetSightFOV());
  SetDlgItemInt(window, WeaponEditor::kProjectileEdit, form.GetProjectileByte(), FALSE);
  SetDlgItemInt(window, WeaponEditor::kKillMoveEdit, data.m_killMoveChance, FALSE);
  SetWeaponFloat(window, WeaponEditor::kStaggerEdit, data.m_stagger);
  SetDlgItemInt(window, WeaponEditor::kCriticalDamageEdit, critical.m_damage, FALSE);
  SetWeaponFloat(window, WeaponEditor::kCriticalMultiplierEdit, critical.m_multiplier);
  SetWeaponCheck(window, WeaponEditor::kEffectOnDeathBox, critical.m_effectOnDeath != 0);
  SetWeaponFloat(window, WeaponEditor::kMinRangeEdit, data.m_minRange);
  SetWeaponFloat(window, WeaponEditor::kMaxRangeEdit, data.m_maxRange);
  SetWeaponCheck(window, WeaponEditor::kFixedRangeBox, (data.m_extendedFlags & kWeaponExtendedFixedRange) != 0);
  SetWeaponCheck(window, WeaponEditor::kBurstShotBox, (data.m_extendedFlags & kWeaponExtendedBurstShot) != 0);
  SetWeaponCheck(window, WeaponEditor::kLongBurstsBox, (data.m_extendedFlags & kWeaponExtendedLongBursts) != 0);
  SetDlgItemInt(window, WeaponEditor::kDurabilityEdit, 0, FALSE);
  // The lists: critical effect (" NONE " 0 and the spells), resistance, on-hit behaviour, embedded actor value.
  HWND effects = GetDlgItem(window, WeaponEditor::kCriticalEffectCombo);
  QRNDialog::FillFormComboBox(effects, kFormTypeSPEL, true, true, nullptr, nullptr, nullptr, nullptr);
  // The item datum is the form pointer itself, so a null effect finds the " NONE " item with datum
  // 0.
  SelectWeaponDatumOrFirst(window, WeaponEditor::kCriticalEffectCombo, reinterpret_cast<intptr_t>(critical.m_effect));
  QRNDialog::FillActorValueRangeComboBox(GetDlgItem(window, WeaponEditor::kResistanceCombo), true, true,
                                         QRNDialog::ActorValueRange::kResistances);
  SelectWeaponDatumOrFirst(window, WeaponEditor::kResistanceCombo, data.m_resistance);
  if (HWND onHit = GetDlgItem(window, WeaponEditor::kOnHitCombo)) {
    // Emptied first, so that filling the same list again does not double its items.
    SendMessageA(onHit, CB_RESETCONTENT, 0, 0);
    for (size_t i = 0; i < std::size(kWeaponOnHitNames); ++i)
      ComboBoxAddItem(onHit, kWeaponOnHitNames[i], WeaponDatum(intptr_t(i)), false);
    SelectWeaponDatumOrFirst(window, WeaponEditor::kOnHitCombo, intptr_t(data.m_onHit));
  }
  QRNDialog::FillActorValueRangeComboBox(GetDlgItem(window, WeaponEditor::kEmbeddedValueCombo), true, true,
                                         QRNDialog::ActorValueRange::kConditions);
  // The flag decides what is shown, not whether a node name is stored: without it the controls are
  // blanked even if the form still has a name.
  if ((data.m_flags & Weapon::kFlagEmbedded) != 0) {
    SetWeaponCheck(window, WeaponEditor::kEmbeddedBox, true);
    EnableDlgItem(window, WeaponEditor::kEmbeddedNodeEdit, true);
    EnableDlgItem(window, WeaponEditor::kEmbeddedValueCombo, true);
    SetDlgItemTextA(window, WeaponEditor::kEmbeddedNodeEdit, form.GetEmbeddedNode().c_str());
    SelectWeaponDatumOrFirst(window, WeaponEditor::kEmbeddedValueCombo, form.GetEmbeddedActorValue());
  } else {
    ShowWeaponEmbeddedOff(window);
  }
}

void ReadWeaponGamePage(Weapon& form, HWND window) {
  WeaponData& data = form.GetWeaponData();
  WeaponCriticalData& critical = form.GetCriticalData();
  data.m_reach = ReadWeaponFloat(window, WeaponEditor::kReachEdit, data.m_reach);
  form.SetSightFOV(ReadWeaponFloat(window, WeaponEditor::kSightFOVEdit, form.GetSightFOV()));
  data.m_speed = ReadWeaponFloat(window, WeaponEditor::kSpeedEdit, data.m_speed);
  data.m_durability = uint8_t(ReadWeaponInt(window, WeaponEditor::kDurabilityEdit, 255));
  // The projectile edit gets no limits when the page is filled, so the cut to 255 here is what
  // keeps the number within its byte.
  form.SetProjectileByte(uint8_t(ReadWeaponInt(window, WeaponEditor::kProjectileEdit, 255)));
  data.m_killMoveChance = uint8_t(ReadWeaponInt(window, WeaponEditor::kKillMoveEdit, 100));
  data.m_minRange = ReadWeaponFloat(window, WeaponEditor::kMinRangeEdit, data.m_minRange);
  data.m_maxRange = ReadWeaponFloat(window, WeaponEditor::kMaxRangeEdit, data.m_maxRange);
  critical.m_damage = uint16_t(ReadWeaponInt(window, WeaponEditor::kCriticalDamageEdit, 65535));
  critical.m_multiplier = ReadWeaponFloat(window, WeaponEditor::kCriticalMultiplierEdit, critical.m_multiplier);
  critical.m_effectOnDeath = IsDlgItemChecked(window, WeaponEditor::kEffectOnDeathBox) ? 1 : 0;
  // The extended flags are changed one bit at a time in the current word, because bits of other
  // pages and of the main window live in it too.
  data.m_extendedFlags =
      WeaponBit(data.m_extendedFlags, kWeaponExtendedBurstShot, IsDlgItemChecked(window, WeaponEditor::kBurstShotBox));
  data.m_extendedFlags = WeaponBit(data.m_extendedFlags, kWeaponExtendedLongBursts,
                                   IsDlgItemChecked(window, WeaponEditor::kLongBurstsBox));
  data.m_stagger = ReadWeaponFloat(window, WeaponEditor::kStaggerEdit, data.m_stagger);
  data.m_onHit = uint32_t(SelectedWeaponDatum(window, WeaponEditor::kOnHitCombo, intptr_t(data.m_onHit)));
  data.m_extendedFlags = WeaponBit(data.m_extendedFlags, kWeaponExtendedFixedRange,
                                   IsDlgItemChecked(window, WeaponEditor::kFixedRangeBox));
  const bool embedded = IsDlgItemChecked(window, WeaponEditor::kEmbeddedBox);
  data.m_flags = WeaponBit(data.m_flags, Weapon::kFlagEmbedded, embedded);
  form.SetEmbeddedActorValue(int32_t(SelectedWeaponDatum(window, WeaponEditor::kEmbeddedValueCombo, -1)));
  // With the box off the stored node name is left as it is; the flag alone is cleared.
  if (embedded) {
    // The count passed to GetDlgItemTextA includes the terminating zero, so the text is at most
    // one character shorter than kNodeNameBufferSize and the array has a byte to spare.
    char node[Weapon::kNodeNameBufferSize + 1] = "";
    GetDlgItemTextA(window, WeaponEditor::kEmbeddedNodeEdit, node, int(Weapon::kNodeNameBufferSize));
    form.SetEmbeddedNode(node);
  }
  const intptr_t effect = SelectedWeaponDatum(window, WeaponEditor::kCriticalEffectCombo, 0);
  // The " NONE " item gives none.
  QRNForm* spell = effect != 0 && effect != -1 ? reinterpret_cast<QRNForm*>(effect) : nullptr;
  // The link and the ID change only with a different choice. An effect that is null but still has
  // an ID stays as it was when the list is left on " NONE ".
  if (spell != critical.m_effect) {
    ObjectFormLinks::Replace(critical.m_effect, spell, &form);
    critical.m_effectID = 0;
  }
  // The gated value has no control: it holds only while its flag is set.
  if ((data.m_extendedFlags & Weapon::kExtendedFlagGated) == 0) data.m_gatedValue = 0.0f;
  // Without a selection the stored resistance is kept.
  data.m_resistance = int32_t(SelectedWeaponDatum(window, WeaponEditor::kResistanceCombo, data.m_resistance));
}

// ---- Page 1: effects and sounds ----

void FillWeaponEffectsPage(Weapon& form, HWND window) {
  const WeaponData& data = form.GetWeaponData();
  QRNDialog::FillFormComboBox(GetDlgItem(window, WeaponEditor::kFirstPersonCombo), kFormTypeSTAT, true, true, nullptr,
                              nullptr, nullptr, nullptr);
  SelectWeaponDatumOrFirst(window, WeaponEditor::kFirstPersonCombo,
                           reinterpret_cast<intptr_t>(form.GetFirstPersonObject()));
  QRNDialog::FillFormComboBox(GetDlgItem(window, WeaponEditor::kImpactDataSetCombo), kFormTypeIPDS, true, true, nullptr,
                              nullptr, nullptr, nullptr);
  SelectWeaponDatumOrFirst(window, WeaponEditor::kImpactDataSetCombo,
                           reinterpret_cast<intptr_t>(form.GetImpactDataSet()));
  if (HWND attacks = GetDlgItem(window, WeaponEditor::kAttackAnimationCombo)) {
    SendMessageA(attacks, CB_RESETCONTENT, 0, 0);
    ComboBoxAddItem(attacks, " DEFAULT ", WeaponDatum(kWeaponDefaultAttackAnimation), false);
    for (uint8_t id : kWeaponAttackAnimations) {
      // An action without a name still gets an item, with an empty label, so its number can be
      // shown and picked.
      const char* name = AttackActionTable::GetActionName(id);
      ComboBoxAddItem(attacks, name != nullptr ? name : "", WeaponDatum(id), false);
    }
    // No fallback to the first item here, unlike the form lists: that would show DEFAULT for an
    // unlisted number and write 255 over it when the page is read.
    ComboBoxSelectByData(attacks, WeaponDatum(data.m_attackAnimation));
  }
  if (HWND types = GetDlgItem(window, WeaponEditor::kAnimationTypeCombo)) {
    SendMessageA(types, CB_RESETCONTENT, 0, 0);
    for (int32_t type = 0; type < Weapon::kAnimationTypeCount; ++type) {
      ComboBoxAddItem(types, Weapon::GetAnimationTypeName(type), WeaponDatum(type), false);
    }
    ComboBoxSelectByData(types, WeaponDatum(data.m_animationType));
  }
  ClampEditControl(GetDlgItem(window, WeaponEditor::kAttackMultiplierEdit), 0.0f, kWeaponLargestFloat, false,
                   kWeaponDecimals);
  SetWeaponFloat(window, WeaponEditor::kAttackMultiplierEdit, data.m_animationMultiplier);
  // Set from the stored flag; FillWeaponPage later applies the same rule from the automatic box.
  EnableDlgItem(window, WeaponEditor::kAttackMultiplierEdit, (data.m_flags & Weapon::kFlagAutomatic) == 0);
  for (uint32_t i = 0; i < Weapon::kSoundCount; ++i) {
    // The button array and the Sound values share one order, so index i names the same sound in
    // both.
    ShowObjectSoundButton(window, kWeaponSoundButtons[i], form.GetSound(Weapon::Sound(i)));
  }
  if (HWND levels = GetDlgItem(window, WeaponEditor::kDetectionLevelCombo)) {
    SendMessageA(levels, CB_RESETCONTENT, 0, 0);
    for (size_t i = 0; i < std::size(kWeaponDetectionLevels); ++i) {
      ComboBoxAddItem(levels, kWeaponDetectionLevels[i], WeaponDatum(intptr_t(i)), false);
    }
    ComboBoxSelectByData(levels, WeaponDatum(intptr_t(form.GetSoundLevel())));
  }
  QRNDialog::FillFormComboBox(GetDlgItem(window, WeaponEditor::kScopeEffectCombo), kFormTypeEFSH, true, true, nullptr,
                              nullptr, nullptr, nullptr);
  // May be null even when the scope flag is set; the page then shows an empty path and no effect.
  WeaponScopeModel* scope = form.GetScopeModel();
  if ((data.m_flags & Weapon::kFlagHasScope) != 0) {
    SetWeaponCheck(window, WeaponEditor::kHasScopeBox, true);
    EnableDlgItem(window, WeaponEditor::kScopeEffectCombo, true);
    SelectWeaponDatumOrFirst(window, WeaponEditor::kScopeEffectCombo,
                             reinterpret_cast<intptr_t>(scope != nullptr ? scope->m_effect : nullptr));
    SetDlgItemTextA(window, WeaponEditor::kScopePathEdit, scope != nullptr ? scope->m_model.GetModelPath() : "");
  } else {
    ShowWeaponScopeOff(window);
  }
  // A scoped weapon shows this box ticked as well. Reading the page then sets the crosshair bit
  // itself, since the box's state is all it sees.
  SetWeaponCheck(window, WeaponEditor::kNoFirstPersonCrosshairBox,
                 (data.m_flags & (Weapon::kFlagHasScope | Weapon::kFlagNoFirstPersonCrosshair)) != 0);
  SetWeaponCheck(window, WeaponEditor::kNoThirdPersonCrosshairBox,
                 (data.m_extendedFlags & kWeaponExtendedNoThirdPersonCrosshair) != 0);
  ShowWeaponAttacksPerSecond(form, window);
}

void ReadWeaponEffectsPage(Weapon& form, HWND window) {
  WeaponData& data = form.GetWeaponData();
  data.m_animationType = int8_t(SelectedWeaponDatum(window, WeaponEditor::kAnimationTypeCombo, data.m_animationType));
  const intptr_t impact = SelectedWeaponDatum(window, WeaponEditor::kImpactDataSetCombo,
                                              reinterpret_cast<intptr_t>(form.GetImpactDataSet()));
  // A form left as it was keeps a file ID that did not resolve.
  QRNForm* impactSet = impact != -1 ? reinterpret_cast<QRNForm*>(impact) : nullptr;
  // Stored only when it differs: setting null over null would count as a change and lose the ID
  // mentioned above.
  if (impactSet != form.GetImpactDataSet()) form.SetImpactDataSet(impactSet);
  data.m_attackAnimation =
      uint8_t(SelectedWeaponDatum(window, WeaponEditor::kAttackAnimationCombo, data.m_attackAnimation));
  const intptr_t object = SelectedWeaponDatum(window, WeaponEditor::kFirstPersonCombo,
                                              reinterpret_cast<intptr_t>(form.GetFirstPersonObject()));
  QRNForm* firstPerson = object != -1 ? reinterpret_cast<QRNForm*>(object) : nullptr;
  if (firstPerson != form.GetFirstPersonObject()) form.SetFirstPersonObject(firstPerson);
  // Comes before the effect is stored, because turning the scope on creates the model that holds
  // the effect.
  form.SetHasScope(IsDlgItemChecked(window, WeaponEditor::kHasScopeBox));
  const intptr_t shader = SelectedWeaponDatum(window, WeaponEditor::kScopeEffectCombo, 0);
  if (shader != 0 && shader != -1) {
    form.SetScopeEffect(reinterpret_cast<QRNForm*>(shader));
  } else if (form.GetScopeModel() != nullptr) {
    form.SetScopeEffect(nullptr);
  }
  data.m_animationMultiplier = ReadWeaponFloat(window, WeaponEditor::kAttackMultiplierEdit, data.m_animationMultiplier);
  data.m_flags = WeaponBit(data.m_flags, Weapon::kFlagNoFirstPersonCrosshair,
                           IsDlgItemChecked(window, WeaponEditor::kNoFirstPersonCrosshairBox));
  data.m_extendedFlags = WeaponBit(data.m_extendedFlags, kWeaponExtendedNoThirdPersonCrosshair,
                                   IsDlgItemChecked(window, WeaponEditor::kNoThirdPersonCrosshairBox));
  // The path has the last word on the model: an empty one frees it, together with an effect set
  // just above, whatever the scope box says.
  if (GetWindowTextLengthA(GetDlgItem(window, WeaponEditor::kScopePathEdit)) <= 0) {
    form.FreeScopeModel();
  } else {
    if (form.GetScopeModel() == nullptr) {
      // A path can be given while the scope box is off. SetHasScope is used here to get a model
      // and turns the flag on as well, so the earlier state is remembered and put back: the weapon
      // ends with a model but unscoped.
      const bool scoped = (data.m_flags & Weapon::kFlagHasScope) != 0;
      form.SetHasScope(true);  // creates the model
      if (!scoped) data.m_flags &= uint8_t(~Weapon::kFlagHasScope);
    }
    // The model exists by now, either from before or from the branch above. It reads its own path
    // from the window.
    form.GetScopeModel()->m_model.GetComponentDialog(window);
  }
  for (uint32_t i = 0; i < Weapon::kSoundCount; ++i) {
    QRNForm* sound = ShownObjectSoundButton(window, kWeaponSoundButtons[i]);
    // Compared first, so an untouched button does not set its sound again.
    if (sound != form.GetSound(Weapon::Sound(i))) form.SetSound(Weapon::Sound(i), sound);
  }
  form.SetSoundLevel(
      uint32_t(SelectedWeaponDatum(window, WeaponEditor::kDetectionLevelCombo, intptr_t(form.GetSoundLevel()))));
  // The stored rate is kept when the edit shows the same four decimals; otherwise the shown
  // number, calculated or typed, is stored.
  form.SetAttacksPerSecond(ReadWeaponFloat(window, WeaponEditor::kAttacksPerSecondEdit, form.GetAttacksPerSecond()));
}

// ---- Page 2: rumble ----

void FillWeaponRumblePage(Weapon& form, HWND window) {
  // The two strengths are limited to 0 to 1; the duration has no real upper limit.
  ClampEditControl(GetDlgItem(window, WeaponEditor::kRumbleLeftEdit), 0.0f, 1.0f, false, kWeaponDecimals);
  ClampEditControl(GetDlgItem(window, WeaponEditor::kRumbleRightEdit), 0.0f, 1.0f, false, kWeaponDecimals);
  ClampEditControl(GetDlgItem(window, WeaponEditor::kRumbleDurationEdit), 0.0f, kWeaponLargestFloat, false,
                   kWeaponDecimals);
  SetWeaponFloat(window, WeaponEditor::kRumbleLeftEdit, form.GetRumbleLeft());
  SetWeaponFloat(window, WeaponEditor::kRumbleRightEdit, form.GetRumbleRight());
  SetWeaponFloat(window, WeaponEditor::kRumbleDurationEdit, form.GetRumbleDuration());
  SetWeaponCheck(window, WeaponEditor::kAlternateRumbleBox,
                 (form.GetWeaponData().m_extendedFlags & kWeaponExtendedAlternateRumble) != 0);
}

void ReadWeaponRumblePage(Weapon& form, HWND window) {
  form.SetRumbleLeft(ReadWeaponFloat(window, WeaponEditor::kRumbleLeftEdit, form.GetRumbleLeft()));
  form.SetRumbleRight(ReadWeaponFloat(window, WeaponEditor::kRumbleRightEdit, form.GetRumbleRight()));
  form.SetRumbleDuration(ReadWeaponFloat(window, WeaponEditor::kRumbleDurationEdit, form.GetRumbleDuration()));
  // The rumble box shares the extended flags with the other pages, so just its own bit is changed.
  WeaponData& data = form.GetWeaponData();
  data.m_extendedFlags = WeaponBit(data.m_extendedFlags, kWeaponExtendedAlternateRumble,
                                   IsDlgItemChecked(window, WeaponEditor::kAlternateRumbleBox));
}

// ---- Pages ----

void SetShownWeaponPage(HWND window, int page) {
  // Kept as page + 1 in the tab control's user data, because that data starts at 0 and 0 must mean
  // no page: page 0 is stored as 1, and -1 as 0.
  if (HWND tabs = GetDlgItem(window, WeaponEditor::kTabs)) SetWindowLongPtrA(tabs, GWLP_USERDATA, LONG_PTR(page + 1));
}

void FillWeaponPage(Weapon& form, HWND window, int page) {
  // Covers the whole fill: writing an edit sends EN_CHANGE before the call returns, and
  // HandleMessage would take it for typing.
  WeaponFillScope filling;
  if (page == 0) FillWeaponGamePage(form, window);
  if (page == 1) FillWeaponEffectsPage(form, window);
  if (page == 2) FillWeaponRumblePage(form, window);
  EnableWeaponScopeControls(window);
  form.QRNForm::SetFormDialog(window);
  // Has to be last. The page fill enables controls by their flags, such as the scope effect list,
  // and for a templated weapon this turns them off again.
  ApplyWeaponTemplateState(form, window);
}

void ReadWeaponPage(Weapon& form, HWND window, int page) {
  if (page == 0) ReadWeaponGamePage(form, window);
  if (page == 1) ReadWeaponEffectsPage(form, window);
  if (page == 2) ReadWeaponRumblePage(form, window);
  // The base part is read with each page, just as FillWeaponPage fills it with each page.
  form.QRNForm::GetFormDialog(window);
}

void ReleaseWeaponPage(HWND window) {
  // Nothing is read from the page here. ShowWeaponTab reads it beforehand; SetFormDialog does not,
  // as it is about to show the form's data anew.
  if (BaseExtraList* list = QRNDialog::GetExtraList(window)) list->RemoveExtra(uint8_t(kDialogExtraSubWindow));
  SetShownWeaponPage(window, -1);
}

// A tab change: the shown page read back and removed, the selected one built and filled.
void ShowWeaponTab(Weapon& form, HWND window) {
  // Takes the focus off the page, so that whatever an edit does on losing it happens before the
  // page is read and removed.
  SetFocus(nullptr);
  // The page comes from the stored number, not from the tab control: when TCN_SELCHANGE arrives,
  // TCM_GETCURSEL already names the new tab.
  const int shown = WeaponEditor::GetShownPage(window);
  if (shown >= 0) {
    ReadWeaponPage(form, window, shown);
    ReleaseWeaponPage(window);
  }
  HWND tabs = GetDlgItem(window, WeaponEditor::kTabs);
  const int selected = tabs != nullptr ? int(SendMessageA(tabs, TCM_GETCURSEL, 0, 0)) : -1;
  if (selected < 0) return;
  // The page number is the tab's datum, put there by SetFormDialog, and is checked before it
  // indexes kPageTemplates.
  const int page = int(reinterpret_cast<intptr_t>(TabControlGetItemData(tabs, selected)));
  if (page < 0 || page >= WeaponEditor::kPageCount) return;
  auto* sub = new QRNSubWindow;
  // The second call runs only if the window was created. Once added, the page is left to the
  // dialog's list, from which ReleaseWeaponPage removes it; after a failure it is still ours and
  // is deleted. The shown page then remains -1, so no later read touches a missing page.
  if (!sub->CreateInTab(window, tabs, WeaponEditor::kPageTemplates[page]) ||
      !QRNDialog::AddSubWindow(window, kWeaponPageKey, sub)) {
    ReportWarning(WarningCategory::Forms, "Failed to create tab window.");
    delete sub;
    return;
  }
  SetShownWeaponPage(window, page);
  sub->EnableControls(true);
  FillWeaponPage(form, window, page);
  // Gives back the focus taken at the start, so the arrow keys go on moving between tabs.
  SetFocus(tabs);
  InvalidateRect(window, nullptr, TRUE);
}

void RefillWeaponEnchantments(Weapon& form, HWND window) {
  HWND combo = GetDlgItem(window, 1091);
  if (combo == nullptr) return;
  // Noted before the refill, which replaces the items. If the chosen enchantment is not in the new
  // list, the first item is selected.
  void* chosen = ComboBoxGetSelectedData(combo);
  WeaponFillScope filling;
  QRNDialog::FillEnchantmentComboBoxForObject(combo, true, &form);
  if (ComboBoxSelectByData(combo, chosen) < 0) ComboBoxSetCurSel(combo, 0);
}

}  // namespace

void QRNObjectWEAPEditor::Install() {
  QRNObjectWEAP::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  QRNObjectWEAP::SetDialogFunctions(functions);
}

// Passing null goes back to the global frame timer, which WeaponFrameTimer asks for on each call.
void QRNObjectWEAPEditor::SetFrameTimer(const FrameTimer* timer) { s_weaponFrameTimer = timer; }

// Gives -1 both without a tab control and while no page is up; callers test for 0 or more before
// they read a page.
int QRNObjectWEAPEditor::GetShownPage(HWND window) {
  HWND tabs = GetDlgItem(window, kTabs);
  return tabs != nullptr ? int(GetWindowLongPtrA(tabs, GWLP_USERDATA)) - 1 : -1;
}

void QRNObjectWEAPEditor::SetFormDialog(QRNObjectWEAP* form, HWND window) {
  // Held to the end of the function, so the page built through the message sent below is filled
  // under it too.
  WeaponFillScope filling;
  // 1. A templated weapon shows its template's current data.
  if (form->GetTemplate() != nullptr) form->TakeTemplateData();
  // 2. The tabs anew, the remembered one shown.
  if (HWND tabs = GetDlgItem(window, kTabs)) {
    // Asked before the tabs are deleted, which loses the selection. A dialog opened for the first
    // time has none, gives -1 and starts on page 0.
    int remembered = int(SendMessageA(tabs, TCM_GETCURSEL, 0, 0));
    if (remembered < 0 || remembered >= kPageCount) remembered = 0;
    // Also resets the shown page to -1. Without that, the tab change sent below would read the old
    // controls back over the data just taken from the form. Typing that should survive must be
    // read with GetFormDialog first.
    ReleaseWeaponPage(window);
    SendMessageA(tabs, TCM_DELETEALLITEMS, 0, 0);
    for (int page = 0; page < kPageCount; ++page) {
      TabControlInsertItem(tabs, page, kWeaponTabNames[page], WeaponDatum(page));
    }
    SendMessageA(tabs, TCM_SETCURSEL, WPARAM(remembered), 0);
    // TCM_SETCURSEL sends no notification, so the selection change is made up by hand. SendMessage
    // returns after it is handled, so the page is built before the steps below run.
    NMHDR header = {tabs, UINT_PTR(kTabs), UINT(TCN_SELCHANGE)};
    SendMessageA(window, WM_NOTIFY, kTabs, reinterpret_cast<LPARAM>(&header));
  }
  // 3. The main flags; only a playable weapon may be marked as not droppable.
  const WeaponData& data = form->GetWeaponData();
  for (const WeaponFlagBox& box : kWeaponMainFlagBoxes)
    SetWeaponCheck(window, box.m_control, (data.m_flags & box.m_bit) != 0);
  for (const WeaponFlagBox& box : kWeaponMainExtendedBoxes) {
    SetWeaponCheck(window, box.m_control, (data.m_extendedFlags & box.m_bit) != 0);
  }
  // The flag says not playable while the box says playable, hence the inversion here and in
  // GetFormDialog.
  const bool playable = (data.m_flags & Weapon::kFlagNotPlayable) == 0;
  SetWeaponCheck(window, kPlayableBox, playable);
  // 4. The skill.
  QRNDialog::FillSkillComboBox(GetDlgItem(window, kSkillCombo), true);
  SelectWeaponDatumOrFirst(window, kSkillCombo, data.m_skill);
  // 5. The rates and the components.
  RefreshWeaponRates(*form, window);
  // Runs before the template state is applied, so that enabling done by the components does not
  // outlast it.
  form->QRNForm::SetFormDialog(window);
  // 6. The template state.
  ApplyWeaponTemplateState(*form, window);
  // 7. The template list.
  if (HWND templates = GetDlgItem(window, kTemplateCombo)) {
    QRNDialog::FillFormComboBox(templates, kFormTypeWEAP, true, true, nullptr, nullptr, nullptr, nullptr);
    // With no template the search is for null; if that finds nothing, the first item is taken.
    if (ComboBoxSelectByData(templates, form->GetTemplate()) < 0) ComboBoxSetCurSel(templates, 0);
  }
}

void QRNObjectWEAPEditor::GetFormDialog(QRNObjectWEAP* form, HWND window) {
  const int shown = GetShownPage(window);
  // With no page up, the page values in the form stay as they are and the main controls alone are
  // read.
  if (shown >= 0) ReadWeaponPage(*form, window, shown);
  WeaponData& data = form->GetWeaponData();
  for (const WeaponFlagBox& box : kWeaponMainFlagBoxes) {
    // A box the window lacks leaves its bit alone instead of clearing it.
    if (HasWeaponControl(window, box.m_control))
      data.m_flags = WeaponBit(data.m_flags, uint8_t(box.m_bit), IsDlgItemChecked(window, box.m_control));
  }
  for (const WeaponFlagBox& box : kWeaponMainExtendedBoxes) {
    if (HasWeaponControl(window, box.m_control)) {
      data.m_extendedFlags = WeaponBit(data.m_extendedFlags, box.m_bit, IsDlgItemChecked(window, box.m_control));
    }
  }
  if (HasWeaponControl(window, kPlayableBox)) {
    data.m_flags = WeaponBit(data.m_flags, Weapon::kFlagNotPlayable, !IsDlgItemChecked(window, kPlayableBox));
  }
  form->QRNForm::GetFormDialog(window);
  const intptr_t skill = SelectedWeaponDatum(window, kSkillCombo, data.m_skill);
  // Any negative datum is stored as -1, the one value for no skill.
  data.m_skill = skill < 0 ? -1 : int32_t(skill);
  if (HWND templates = GetDlgItem(window, kTemplateCombo)) {
    // The datum went in as a QRNForm pointer, so the void pointer must first go back to that type;
    // dynamic_cast then checks for a weapon and gives null for an empty choice.
    auto* chosen = dynamic_cast<QRNObjectWEAP*>(static_cast<QRNForm*>(ComboBoxGetSelectedData(templates)));
    // A weapon is never its own template, nor one whose chain leads back to it:
    // such a choice is refused and the template stays.
    const QRNForm* edited = QRNDialog::GetDialogForm(window);
    // The dialog's form can be another object than the one being read into, so both are compared.
    // Choosing the weapon itself counts as choosing no template.
    if (chosen == form || chosen == edited) chosen = nullptr;
    // Example: A takes its data from B, and B's dialog picks A. The chain from A reaches B, so the
    // choice would close a loop. An unchanged template is not tested again.
    if (chosen != nullptr && chosen != form->GetTemplate() &&
        (Weapon::TemplateChainReaches(chosen, form) || Weapon::TemplateChainReaches(chosen, edited))) {
      ReportWarning(WarningCategory::Editor,
                    "Weapon '%s' cannot take '%s' as its template: '%s' takes its data from '%s', directly or through "
                    "other templates.",
                    form->GetFormEditorID(), chosen->GetFormEditorID(), chosen->GetFormEditorID(),
                    form->GetFormEditorID());
      // Puts the present template back, so the SetTemplate call below changes nothing.
      chosen = form->GetTemplate();
    }
    form->SetTemplate(chosen);
  }
}

bool QRNObjectWEAPEditor::HandleMessage(QRNObjectWEAP* form, HWND window, uint32_t message, WPARAM wParam,
                                        LPARAM lParam, INT_PTR* result) {
  // Lets the branches below write a result without testing for null; the handlers further down
  // still get the caller's own pointer.
  INT_PTR dummy = 0;
  INT_PTR& out = result != nullptr ? *result : dummy;
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom == UINT_PTR(kTabs) && header->code == UINT(TCN_SELCHANGE)) {
      ShowWeaponTab(*form, window);
      out = 0;
      return true;
    }
  }
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    WeaponData& data = form->GetWeaponData();
    // False while the dialog fills its controls. Without this test, showing a value would store it
    // again, perhaps rounded, and refresh the rates in the middle of a fill.
    const bool typing = s_weaponFilling == 0;
    if (id == int(QRNAttackDamageForm::kDamageControl) && code == EN_CHANGE && typing) {
      BOOL ok = FALSE;
      const UINT damage = GetDlgItemInt(window, id, &ok, FALSE);
      // Cut before narrowing: 70000 would otherwise wrap to 4464. An edit that holds no number
      // leaves the damage as it was. There is no return, so the message also goes to the handlers
      // at the end.
      if (ok) form->SetAttackDamage(uint16_t(damage > 0xFFFF ? 0xFFFF : damage));
      RefreshWeaponRates(*form, window);
    } else if (id == kTemplateCombo && code == CBN_SELENDOK) {
      // A chosen template's data shows at once.
      GetFormDialog(form, window);
      // The order matters: the read stores the chosen template, and the fill then takes its data
      // and builds the page anew. Filling first would put the old template back into the list.
      SetFormDialog(form, window);
      out = 0;
      return true;
    } else if (id == kAttackAnimationCombo && code == CBN_SELCHANGE) {
      // Stored before the two refreshes, which calculate from the form.
      data.m_attackAnimation = uint8_t(SelectedWeaponDatum(window, id, data.m_attackAnimation));
      ShowWeaponAttacksPerSecond(*form, window);
      RefreshWeaponRates(*form, window);
    } else if (id == kAnimationTypeCombo && code == CBN_SELCHANGE) {
      const int8_t chosen = int8_t(SelectedWeaponDatum(window, id, data.m_animationType));
      // The enchantments valid for the new type (the type is stored first, so the test sees it).
      const bool changed = chosen != data.m_animationType;
      data.m_animationType = chosen;
      // Skipped when the same type is picked again, so the list is not built for nothing.
      if (changed) RefillWeaponEnchantments(*form, window);
      EnableWeaponScopeControls(window);
      RefreshWeaponRates(*form, window);
      ShowWeaponAttacksPerSecond(*form, window);
    } else if (id == kPlayableBox && code == BN_CLICKED) {
      // A weapon that is not playable cannot be dropped.
      if (IsDlgItemChecked(window, kPlayableBox)) {
        EnableDlgItem(window, kCannotDropBox, true);
        // Becoming playable clears the mark in both box and flag, even if it was set before the
        // weapon was made not playable.
        SetWeaponCheck(window, kCannotDropBox, false);
        data.m_flags &= uint8_t(~Weapon::kFlagCannotDrop);
      } else {
        SetWeaponCheck(window, kCannotDropBox, true);
        data.m_flags |= Weapon::kFlagCannotDrop;
        // The box is ticked but disabled; GetFormDialog still reads it, so the flag stays set.
        EnableDlgItem(window, kCannotDropBox, false);
      }
    } else if (id == kHasScopeBox && code == BN_CLICKED) {
      const bool scoped = IsDlgItemChecked(window, kHasScopeBox);
      if (!scoped) {
        WeaponFillScope filling;
        // This also empties the path, and ticking the box again does not bring it back. Unless a
        // new path is chosen, the next read of the page frees the model.
        ShowWeaponScopeOff(window);
      }
      EnableDlgItem(window, kScopeEffectCombo, scoped);
      form->SetHasScope(scoped);
    } else if (id == kEmbeddedBox && code == BN_CLICKED) {
      // Only the controls change here. The flag, the node name and the actor value are written
      // when the page is read.
      if (!IsDlgItemChecked(window, kEmbeddedBox)) {
        WeaponFillScope filling;
        ShowWeaponEmbeddedOff(window);
      }
      EnableWeaponScopeControls(window);
    } else if (id == kAttackMultiplierEdit && code == EN_CHANGE && typing) {
      // Taken straight from the edit, without the comparison in ReadWeaponFloat, because the user
      // has just typed it.
      data.m_animationMultiplier = GetDlgItemFloat(window, id);
      ShowWeaponAttacksPerSecond(*form, window);
      RefreshWeaponRates(*form, window);
    } else if (id == kAutomaticBox && code == BN_CLICKED) {
      const bool automatic = IsDlgItemChecked(window, kAutomaticBox);
      EnableDlgItem(window, kAttackMultiplierEdit, !automatic);
      // Stored before the rates are refreshed, and at once, so they follow the click without
      // waiting for the dialog to be read.
      data.m_flags = WeaponBit(data.m_flags, Weapon::kFlagAutomatic, automatic);
      RefreshWeaponRates(*form, window);
      ShowWeaponAttacksPerSecond(*form, window);
    } else if (code == BN_CLICKED) {
      // Reached by clicks that none of the branches above claimed. The pick is kept by the button;
      // ReadWeaponEffectsPage moves it into the weapon later.
      for (int button : kWeaponSoundButtons) {
        if (id != button) continue;
        PickObjectSoundButton(window, button);
        out = 0;
        return true;
      }
    }
  }
  // Then the scope model's own controls (its edit button), then the form's handler.
  if (WeaponScopeModel* scope = form->GetScopeModel()) {
    // The model is looked up anew for each message and may be null, for the code above can create
    // or free it.
    if (scope->m_model.HandleComponentDialogMessage(window, message, wParam, lParam, result)) return true;
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
