/*
 * Runs the attack page of a race or of a form that borrows a race's attacks: a sorted list, and
 * one set of controls for the attack selected in it. The page turns on map->m_selected: LoadDialog
 * clears it, a new selection stores the controls into the old entry before showing the new one,
 * and GetDialog stores the last. RefreshDialog rebuilds the list from the map. Races can take
 * their attacks from the behaviour project's events; other owners edit an attack only as an
 * override. A modal window lists each event's animation clips.
 */
#include "Mondrel/QRNForms/AI/AttackDataPage.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "QRNShared/Animation/AnimationClipDataSingleton.h"
#include "QRNShared/FormComponents/VLTBehaviorGraphModel.h"
#include "QRNShared/FormComponents/VLTEquipType.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/AI/VLTAttackDataMap.h"
#include "QRNShared/FormComponents/QRNRaceForm.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"

namespace {
// One float edit and the attack field behind it. The member pointer lets filling, storing and
// enabling loop over one table, so a new float needs only a row here; the range is applied in
// LoadDialog.
struct AttackFloatControl {
  int id;
  float VLTAttackData::*field;
  float minimum;
  float maximum;
};
// The largest finite float, for fields with no upper limit of their own.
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
struct AttackFlagControl {
  int id;
  uint32_t flag;
};
// The override check box is left out on purpose: StoreControls writes each flag listed here, while
// the override flag changes through the click on its own box.
const AttackFlagControl kAttackFlagControls[] = {{1007, VLTAttackData::kFlagIgnoreWeapon},
                                                 {5709, VLTAttackData::kFlagBash},
                                                 {5429, VLTAttackData::kFlagPower},
                                                 {5430, VLTAttackData::kFlagLeft},
                                                 {5433, VLTAttackData::kFlagRotating}};

// A list column's title and its share of the list's client width.
struct AttackListColumn {
  const char* title;
  double fraction;
};
// RefreshDialog writes its cells in this order, counting columns up from 0, so a column moved or
// added here must be moved or added there. The shares add up to 1.9, wider than the list, which
// therefore scrolls sideways; at a width of 800 the second column gets 320.
const AttackListColumn kAttackListColumns[] = {
    {"覆盖", 0.05},     {"事件", 0.4},      {"伤害倍数", 0.1},  {"攻击 %", 0.1},    {"击倒", 0.1},
    {"击倒", 0.1},      {"恢复时间", 0.1},  {"耐力倍数", 0.1},  {"咒术", 0.2},      {"类型", 0.2},
    {"重击攻击", 0.05}, {"蓄力攻击", 0.05}, {"左侧攻击", 0.05}, {"旋转攻击", 0.05}, {"忽略武器", 0.05},
    {"攻击角度", 0.1},  {"重击角度", 0.1}};

const char* AttackFormText(const QRNForm* form) { return form != nullptr ? form->GetFormEditorID() : "None"; }

// Orders names without regard to case. The casts to unsigned char are needed because tolower is
// undefined for negative values, which bytes above 127 give where char is signed.
bool LessIgnoringCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

// The attack event prefixes, in the order they are tried: the first letters
// of each event name that starts an attack.
struct AttackEventPrefix {
  const char* text;
  size_t length;
  // 1 is a plain attack, 2 a power attack, 3 a bash and 4 a power bash; UpdateEvents turns these
  // into flags. 0 is kept for names that start no attack.
  int kind;
};
// Only the first length characters are compared, so "attackStart_Left" has kind 1. No entry here
// begins another, so at most one can match a name.
const AttackEventPrefix kAttackEventPrefixes[] = {
    {"attackStart", 10, 1}, {"attackPowerStart", 15, 2}, {"bashStart", 9, 3}, {"bashPowerStart", 14, 4}};

constexpr uint32_t kEquipTypeCount = 12;

// The event data window's subject while it is open (it is modal).
struct EventDataState {
  // Borrowed from the page for as long as the modal window runs.
  VLTAttackDataMap* map;
  std::string project;
};
// Points at a local of ShowEventData, so it is valid only while that call runs and null when no
// event data window is open. EventDataProc checks it before each use.
EventDataState* g_eventDataState = nullptr;

void EventDataReport(const char* format, const std::string& event, const std::string& clip) {
  ReportWarning(WarningCategory::Animation, format, event.c_str(), clip.c_str());
}

// Rebuilds the clip table from nothing: the map's events in alphabetical order, then for each
// event one row per clip, or a single MISSING row when no clip is found.
void FillEventDataRows(HWND dialog, const EventDataState& state) {
  HWND rows = GetDlgItem(dialog, AttackDataPage::kEventDataList);
  HWND types = GetDlgItem(dialog, AttackDataPage::kEquipTypeList);
  if (rows == nullptr) {
    return;
  }
  SendMessageA(rows, LVM_DELETEALLITEMS, 0, 0);
  std::vector<uint32_t> equipTypes;
  if (types != nullptr) {
    // LVM_GETNEXTITEM looks after the item it is given, so starting at -1 includes item 0; a
    // returned -1 ends the loop. The item's position is the equip type number.
    for (int item = -1; (item = int(SendMessageA(types, LVM_GETNEXTITEM, WPARAM(item), LVNI_SELECTED))) >= 0;) {
      if (uint32_t(item) < kEquipTypeCount) equipTypes.push_back(uint32_t(item));
    }
  }
  // No selection, as when the window opens, stands for all equip types.
  if (equipTypes.empty()) {
    for (uint32_t type = 0; type < kEquipTypeCount; ++type) equipTypes.push_back(type);
  }
  std::vector<std::string> events;
  for (uint32_t i = 0; i < state.map->GetCount(); ++i) events.push_back(state.map->GetAt(i)->eventName);
  std::stable_sort(events.begin(), events.end(), LessIgnoringCase);
  const AnimationClipDataSingleton* clipData = AnimationClipDataSingleton::GetSingletonOrNull();
  int row = 0;
  char text[128];
  for (const std::string& event : events) {
    // Each clip once, with the chosen equip types it plays for.
    std::vector<std::pair<const AnimationClipData*, std::string>> clips;
    for (uint32_t type : equipTypes) {
      // Without the clip data singleton no clips are gathered, and each event ends up as a MISSING
      // row.
      if (clipData == nullptr) break;
      for (const AnimationClipData* clip : clipData->GetEventClips(state.project, event, type)) {
        // The same clip can come back for several equip types. It keeps one entry that gathers
        // them, so a clip found for types 0 and 3 ends with the text "0 3 ".
        auto found = std::find_if(clips.begin(), clips.end(), [&](const auto& entry) { return entry.first == clip; });
        if (found == clips.end()) {
          clips.emplace_back(clip, std::string());
          // emplace_back may move the vector's storage, which would leave the old iterator
          // dangling, so it is taken anew.
          found = clips.end() - 1;
        }
        std::snprintf(text, sizeof text, "%i ", int(type));
        found->second += text;
      }
    }
    if (clips.empty()) {
      // The name is cut at 100 characters; with the 16 fixed ones and the terminator that fits the
      // 128 bytes.
      std::snprintf(text, sizeof text, "*** %.100s *** MISSING", event.c_str());
      ListViewInsertTextItem(rows, text, row++, -1, nullptr);
      continue;
    }
    for (const auto& [clip, typeText] : clips) {
      const int item = ListViewInsertTextItem(rows, event.c_str(), row++, -1, nullptr);
      if (item < 0) continue;
      ListViewSetSubItemText(rows, clip->m_name.c_str(), item, 1);
      ListViewSetSubItemText(rows, typeText.c_str(), item, 2);
      // A clip without data keeps its row with event, clip name and types; the remaining cells
      // stay empty and a warning is reported. This happens on each refill.
      if (!clip->m_hasData) {
        EventDataReport("Failed at returning clip data for: (%s, %s) when processing for combat.", event, clip->m_name);
        continue;
      }
      // Without a hit frame, columns 3 and 4 stay empty, but the total movement in column 5 is
      // still written.
      if (clip->m_hasHitFrame) {
        std::snprintf(text, sizeof text, "%.2f", double(clip->m_hitFrameTime));
        ListViewSetSubItemText(rows, text, item, 3);
        const NiPoint3 atHit = clip->GetTranslationAt(clip->m_hitFrameTime);
        // The distance comes first, then the vector: a movement of (3, 4, 0) reads "5.00 (3, 4,
        // 0)".
        std::snprintf(text, sizeof text, "%.2f (%.0f, %.0f, %.0f)", double(atHit.Length()), double(atHit.x),
                      double(atHit.y), double(atHit.z));
        ListViewSetSubItemText(rows, text, item, 4);
      } else {
        EventDataReport("No hit frame found in clip data for: (%s, %s) when processing for combat.", event,
                        clip->m_name);
      }
      const NiPoint3 total = clip->GetTotalTranslation();
      std::snprintf(text, sizeof text, "%.2f (%.0f, %.0f, %.0f)", double(total.Length()), double(total.x),
                    double(total.y), double(total.z));
      ListViewSetSubItemText(rows, text, item, 5);
    }
  }
}

INT_PTR CALLBACK EventDataProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    if (HWND rows = GetDlgItem(dialog, AttackDataPage::kEventDataList)) {
      SendMessageA(rows, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
      int index = 0;
      // The order must match the column numbers FillEventDataRows writes to, 0 for the event up to
      // 5 for the whole translation.
      for (const auto& [title, width] : {std::pair<const char*, int>{"事件", 200}, {"Clip", 200}, {"装备类型", 150},
                                         {"Hit Frame", 50}, {"Hit Frame Translation", 150},
                                         {"Animation Translation", 150}}) {
        ListViewInsertColumn(rows, index++, title, width, LVCFMT_LEFT);
      }
    }
    if (HWND types = GetDlgItem(dialog, AttackDataPage::kEquipTypeList)) {
      SendMessageA(types, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
      ListViewInsertColumn(types, 0, "装备类型", 150, LVCFMT_LEFT);
      char text[64];
      for (uint32_t type = 0; type < kEquipTypeCount; ++type) {
        const char* name = GetWeaponTypeName(type);
        std::snprintf(text, sizeof text, "%i %s", int(type), name != nullptr ? name : "");
        // Inserted at its own number, because FillEventDataRows reads a selected position back as
        // the equip type.
        ListViewInsertTextItem(types, text, int(type), -1, nullptr);
      }
    }
    if (g_eventDataState != nullptr) FillEventDataRows(dialog, *g_eventDataState);
    return TRUE;
  }
  if (message == WM_NOTIFY && lParam != 0 && g_eventDataState != nullptr) {
    // The sender is not known yet at this cast. Only hdr, with which every notification begins, is
    // read until the id and code have matched a list view change.
    const NMLISTVIEW* notify = reinterpret_cast<const NMLISTVIEW*>(lParam);
    // The exclusive or is nonzero only when the selected bit changed, so both selecting and
    // deselecting a type refill the rows, while a mere focus change does not.
    if (notify->hdr.idFrom == UINT_PTR(AttackDataPage::kEquipTypeList) && notify->hdr.code == LVN_ITEMCHANGED &&
        (notify->uChanged & LVIF_STATE) != 0 &&
        ((notify->uNewState ^ notify->uOldState) & LVIS_SELECTED) != 0) {
      FillEventDataRows(dialog, *g_eventDataState);
      return TRUE;
    }
    return FALSE;
  }
  // Both buttons simply close the window; it edits nothing, so there is nothing to store or take
  // back.
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

// These four wrappers have the plain parameter types that PageFunctions takes and forward to the
// page's static methods unchanged.
void InstalledSetup(VLTAttackDataMap* map, QRNForm* owner, HWND__* page) { AttackDataPage::LoadDialog(map, owner, page); }
void InstalledRead(VLTAttackDataMap* map, QRNForm* owner, HWND__* page) { AttackDataPage::GetDialog(map, owner, page); }
void InstalledRefresh(VLTAttackDataMap* map, QRNForm* owner, HWND__* page) {
  AttackDataPage::RefreshDialog(map, owner, page);
}
bool InstalledHandle(VLTAttackDataMap* map, QRNForm* owner, HWND__* page, uint32_t message, uintptr_t wParam,
                     intptr_t lParam, intptr_t* result) {
  return AttackDataPage::HandleDialogMessage(map, owner, page, message, wParam, lParam, result);
}
}  // namespace

void AttackDataPage::Install() {
  VLTAttackDataMap::PageFunctions functions;
  functions.m_setup = &InstalledSetup;
  functions.m_read = &InstalledRead;
  functions.m_refresh = &InstalledRefresh;
  functions.m_handle = &InstalledHandle;
  VLTAttackDataMap::SetPageFunctions(functions);
}

// The attack race set on the map goes first, then the race LoadDialog put on the page for display.
// Both can be null, so callers must expect null.
QRNForm* AttackDataPage::PageRace(const VLTAttackDataMap* map) {
  return map->GetRace() != nullptr ? map->GetRace() : map->m_shownRace;
}

// An empty string means that no graph was found. That includes a null owner, since a dynamic_cast
// of null gives null and both branches are passed over.
std::string AttackDataPage::GetBehaviorGraphPath(QRNForm* owner) {
  QRNForm* source = owner;
  // An NPC's attacks play through its attack race's (else its race's) graph.
  if (owner != nullptr && !VLTAttackDataMap::IsRaceOwner(owner)) {
    const VLTAttackDataMap* map = GetAttackDataMap(owner);
    source = map != nullptr && PageRace(map) != nullptr ? PageRace(map) : GetFormRace(owner);
  }
  const char* path = nullptr;
  if (auto* race = dynamic_cast<QRNRace*>(source)) {
    // A race holds a graph per sex; the male one, else the female one.
    path = race->GetBehaviorGraphModel(0).GetModelPath();
    if (path == nullptr || path[0] == '\0') path = race->GetBehaviorGraphModel(1).GetModelPath();
  } else if (const auto* model = dynamic_cast<const VLTBehaviorGraphModel*>(source)) {
    path = model->GetModelPath();
  }
  return path != nullptr ? std::string(path) : std::string();
}

// Classifies an event name by its opening letters, ignoring case: "BASHSTART" has kind 3. A null
// name or one that matches no prefix gives 0.
int AttackDataPage::GetAttackEventKind(const char* eventName) {
  if (eventName == nullptr) {
    return 0;
  }
  for (const AttackEventPrefix& prefix : kAttackEventPrefixes) {
    // Shorter names are passed over first, so the loop below cannot read beyond the end of the
    // name.
    if (std::strlen(eventName) < prefix.length) continue;
    bool same = true;
    for (size_t i = 0; i < prefix.length && same; ++i) {
      same = std::tolower(static_cast<unsigned char>(eventName[i])) ==
             std::tolower(static_cast<unsigned char>(prefix.text[i]));
    }
    if (same) return prefix.kind;
  }
  return 0;
}

// Brings the map in line with the project's attack events: missing ones are added, entries whose
// event is gone are removed, and entries already there keep their edited values. Returns true when
// anything changed. False also covers a null map and a project FindProject does not know, so
// LoadProject has to come first.
bool AttackDataPage::UpdateEvents(VLTAttackDataMap* map, const std::string& projectName) {
  const AnimationClipDataSingleton* clipData = AnimationClipDataSingleton::GetSingletonOrNull();
  const AnimationProjectData* project = clipData != nullptr ? clipData->FindProject(projectName) : nullptr;
  if (map == nullptr || project == nullptr) {
    return false;
  }
  // Used as the damage multiplier of new power attacks when the game setting is not found.
  float powerBonus = 3.0f;
  if (const Setting* setting = GameSettingCollection::GetSingleton()->Find("fPowerAttackDefaultBonus")) {
    powerBonus = setting->GetFloat();
  }
  bool changed = false;
  std::set<std::string> attackEvents;
  for (const std::string& name : project->m_eventNames) {
    const int kind = GetAttackEventKind(name.c_str());
    if (kind == 0) continue;
    // Recorded before the test for an existing entry; otherwise attacks already in the map would
    // count as lost further down and be removed.
    attackEvents.insert(name);
    if (map->Contains(name.c_str())) continue;
    auto attack = std::make_unique<VLTAttackData>();
    attack->eventName = name;
    // Kind 4 passes both tests and gets the power flag, the bonus and the bash flag. Kind 1 passes
    // neither and keeps the values of a fresh VLTAttackData.
    if (kind == 2 || kind == 4) {
      attack->flags |= VLTAttackData::kFlagPower;
      attack->damageMultiplier = powerBonus;
    }
    if (kind == 3 || kind == 4) attack->flags |= VLTAttackData::kFlagBash;
    map->Add(std::move(attack));
    changed = true;
  }
  // Names are gathered first and removed afterwards, because removing during the walk would change
  // the count and positions the loop relies on.
  std::vector<std::string> lost;
  for (uint32_t i = 0; i < map->GetCount(); ++i) {
    if (attackEvents.count(map->GetAt(i)->eventName) == 0) lost.push_back(map->GetAt(i)->eventName);
  }
  // Remove stands before the "or" so that it runs for every name; the other way round, the first
  // change would short-circuit all later removals.
  for (const std::string& name : lost) changed = map->Remove(name.c_str()) || changed;
  return changed;
}

// Works in stages, and a failure in any of them returns with the set of attacks unchanged: find
// the graph path, load the project, store the controls, update the map, then rebuild the list.
void AttackDataPage::OnUpdateEvents(VLTAttackDataMap* map, QRNForm* owner, HWND window) {
  const std::string path = GetBehaviorGraphPath(owner);
  char text[600];
  if (path.empty()) {
    MessageBoxA(window, "This race names no behaviour graph, so there are no attack events to take.", "更新事件",
                MB_OK | MB_ICONWARNING);
    return;
  }
  AnimationClipDataSingleton* clipData = AnimationClipDataSingleton::GetSingletonOrNull();
  if (clipData == nullptr || !clipData->LoadProject(path.c_str())) {
    // The path is cut at 260 characters, which keeps the whole message within the buffer.
    std::snprintf(text, sizeof text,
                  "The behaviour project '%.260s' cannot be read (the warnings say why). The attacks stay as they are.",
                  path.c_str());
    MessageBoxA(window, text, "更新事件", MB_OK | MB_ICONWARNING);
    return;
  }
  // The controls go back into the selected attack before the list changes.
  if (map->m_selected != nullptr) StoreControls(window, map->m_selected);
  if (!UpdateEvents(map, AnimationClipDataSingleton::GetProjectName(path.c_str()))) {
    return;
  }
  // With nothing selected after the update the controls have no attack to edit. If one is still
  // selected, RefreshDialog marks its row again.
  if (map->m_selected == nullptr) EnableControls(window, false);
  RefreshDialog(map, owner, window);
}

void AttackDataPage::ShowEventData(VLTAttackDataMap* map, QRNForm* owner, HWND window) {
  if (map->m_selected != nullptr) StoreControls(window, map->m_selected);
  const std::string path = GetBehaviorGraphPath(owner);
  EventDataState state{map, AnimationClipDataSingleton::GetProjectName(path.c_str())};
  // DialogBoxParamA returns only once the window has closed, so the local state outlives its use.
  // Putting the previous pointer back, instead of null, returns an outer window's subject to it if
  // calls are nested.
  EventDataState* previous = g_eventDataState;
  g_eventDataState = &state;
  DialogBoxParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kEventDataTemplate), window, &EventDataProc, 0);
  g_eventDataState = previous;
}

void AttackDataPage::LoadDialog(VLTAttackDataMap* map, QRNForm* owner, HWND window) {
  // A pointer kept from an earlier window would make the next selection change store this window's
  // still unfilled controls into that entry.
  map->m_selected = nullptr;
  if (HWND list = GetDlgItem(window, VLTAttackDataMap::kListControl)) {
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // Deletes column 0 until the list reports failure, so loading the page again does not add a
    // second set of columns.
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
  if (!VLTAttackDataMap::IsRaceOwner(owner)) {
    // The NPC's race stands as the attack race on the page; OK with no edit
    // leaves the map without one, as it was read.
    map->m_shownRace = nullptr;
    // Applies only to an NPC with no attack race of its own; with one set, m_shownRace stays null
    // and PageRace gives the map's race.
    if (map->GetRace() == nullptr && owner != nullptr && owner->GetFormType() == kFormTypeNPC_) {
      if (QRNForm* race = GetFormRace(owner)) {
        map->CopyFrom(GetAttackDataMap(race));
        map->m_shownRace = race;
      }
    }
    if (HWND races = GetDlgItem(window, VLTAttackDataMap::kRaceCombo)) {
      QRNDialog::FillRaceComboBox(races, true);
      ComboBoxSelectByData(races, PageRace(map));
    }
  }
  for (const AttackFloatControl& control : kAttackFloatControls) {
    if (HWND edit = GetDlgItem(window, control.id)) ClampEditControl(edit, control.minimum, control.maximum, false, 2);
  }
  // No row is chosen yet, so the controls stay disabled until FillControls runs for a selection.
  EnableControls(window, false);
  RefreshDialog(map, owner, window);
}

// Only the selected entry can still have edits waiting in the controls; the others were stored
// when the selection moved on.
void AttackDataPage::GetDialog(VLTAttackDataMap* map, QRNForm*, HWND window) {
  if (map->m_selected != nullptr) StoreControls(window, map->m_selected);
}

void AttackDataPage::RefreshDialog(VLTAttackDataMap* map, QRNForm*, HWND window) {
  HWND list = GetDlgItem(window, VLTAttackDataMap::kListControl);
  if (list == nullptr) {
    return;
  }
  // Sorts a list of pointers, so the map's own order is left as it is. The sort is stable: names
  // that differ only in case keep their order in the map.
  std::vector<VLTAttackData*> sorted;
  for (const auto& entry : map->m_entries) sorted.push_back(entry.get());
  std::stable_sort(sorted.begin(), sorted.end(), [](const VLTAttackData* a, const VLTAttackData* b) {
    return LessIgnoringCase(a->eventName, b->eventName);
  });
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  int row = 0;
  for (VLTAttackData* entry : sorted) {
    const bool override = (entry->flags & VLTAttackData::kFlagOverride) != 0;
    // The entry's address goes along as the row's data. HandleDialogMessage gets it back from the
    // notification, and the reselection below finds the row by it, so the list must be rebuilt
    // after entries are removed from the map.
    const int item = ListViewInsertTextItem(list, override ? "*" : "", row++, -1, entry);
    if (item < 0) continue;
    char text[64];
    int column = 1;
    ListViewSetSubItemText(list, entry->eventName.c_str(), item, column++);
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
  // Emptying the list dropped its selection, so the row is selected again. The notification this
  // causes finds the same entry in m_selected and is ignored, which keeps the controls from being
  // stored and refilled.
  if (map->m_selected != nullptr) ListViewSelectItemByData(list, map->m_selected, false);
}

// Returns true, with result 0 where the caller asked for one, for what the page handled: a new
// selection, the two event buttons and the override box. Anything else returns false and is left
// to the caller.
bool AttackDataPage::HandleDialogMessage(VLTAttackDataMap* map, QRNForm* owner, HWND window, uint32_t message,
                                                 WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  if (message == WM_NOTIFY && lParam != 0) {
    const NMLISTVIEW* notify = reinterpret_cast<const NMLISTVIEW*>(lParam);
    // Passes only the moment a row becomes selected. Deselection is ignored, so m_selected and the
    // controls stay with the last chosen attack until another takes its place.
    if (notify->hdr.idFrom != UINT_PTR(VLTAttackDataMap::kListControl) || notify->hdr.code != LVN_ITEMCHANGED ||
        (notify->uChanged & LVIF_STATE) == 0 || (notify->uNewState & LVIS_SELECTED) == 0 ||
        (notify->uOldState & LVIS_SELECTED) != 0) {
      return false;
    }
    auto* chosen = reinterpret_cast<VLTAttackData*>(notify->lParam);
    if (chosen == map->m_selected) {
      return false;
    }
    // The controls go back into the entry that was selected before.
    if (map->m_selected != nullptr) StoreControls(window, map->m_selected);
    map->m_selected = chosen;
    FillControls(owner, window, chosen);
    if (result != nullptr) *result = 0;
    return true;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED &&
      (LOWORD(wParam) == kUpdateEventsButton || LOWORD(wParam) == kShowEventDataButton)) {
    if (LOWORD(wParam) == kUpdateEventsButton) {
      // Only a race takes its attacks from the project's events; for other owners the button does
      // nothing.
      if (!VLTAttackDataMap::IsRaceOwner(owner)) return false;
      OnUpdateEvents(map, owner, window);
    } else {
      ShowEventData(map, owner, window);
    }
    if (result != nullptr) *result = 0;
    return true;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == VLTAttackDataMap::kOverrideCheck && HIWORD(wParam) == BN_CLICKED) {
    // On a race the box has no effect, as its attacks are the ones others override.
    if (map->m_selected == nullptr || VLTAttackDataMap::IsRaceOwner(owner)) {
      return false;
    }
    const bool override = IsDlgButtonChecked(window, VLTAttackDataMap::kOverrideCheck) == BST_CHECKED;
    if (override) {
      // The controls are stored first because FillControls below rewrites them from the entry,
      // which would lose what they hold.
      StoreControls(window, map->m_selected);
      map->m_selected->flags |= VLTAttackData::kFlagOverride;
      // An override is kept against the race it overrides.
      if (map->GetRace() == nullptr) map->SetRace(map->m_shownRace);
    } else {
      map->m_selected->flags &= ~VLTAttackData::kFlagOverride;
      // The attack race's values of the same event come back.
      const VLTAttackDataMap* raceMap = PageRace(map) != nullptr ? GetAttackDataMap(PageRace(map)) : nullptr;
      // When the race has no attack for this event, the entry keeps its present values and merely
      // loses the override flag.
      const VLTAttackData* theirs = raceMap != nullptr ? raceMap->Find(map->m_selected->eventName.c_str()) : nullptr;
      if (theirs != nullptr) map->m_selected->CopyRecord(*theirs);
      // Cleared once more in case the copied record brought the flag along.
      map->m_selected->flags &= ~VLTAttackData::kFlagOverride;
    }
    // The controls are filled again because the flag decides whether they are enabled, and the
    // list because its first column marks overrides with a star.
    FillControls(owner, window, map->m_selected);
    RefreshDialog(map, owner, window);
    if (result != nullptr) *result = 0;
    return true;
  }
  return false;
}

// Shows one attack in the controls and decides whether it can be edited. With null the controls
// are only disabled; their old contents stay visible.
void AttackDataPage::FillControls(QRNForm* owner, HWND window, const VLTAttackData* data) {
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
  // A race's own attacks can be edited at any time, those of other owners only while they are
  // overrides.
  EnableControls(window, VLTAttackDataMap::IsRaceOwner(owner) || override);
  // EnableControls has just switched the override box along with the rest. It is turned on again
  // here, since otherwise an attack that is no override could never be made one.
  if (HWND box = GetDlgItem(window, VLTAttackDataMap::kOverrideCheck)) EnableWindow(box, TRUE);
}

// The reverse of FillControls, except that the event name and the override flag are not read back.
// Nothing is checked against the ranges here.
void AttackDataPage::StoreControls(HWND window, VLTAttackData* data) {
  if (data == nullptr) {
    return;
  }
  for (const AttackFloatControl& control : kAttackFloatControls) {
    // A field whose control is not in the window keeps its value, instead of taking whatever
    // reading an absent control would give.
    if (GetDlgItem(window, control.id) != nullptr) data->*control.field = GetDlgItemFloat(window, control.id);
  }
  for (const AttackFlagControl& control : kAttackFlagControls) {
    if (GetDlgItem(window, control.id) == nullptr) continue;
    // Sets or clears just this control's bit, so flags without a control in the table, the
    // override flag among them, come through unchanged.
    if (IsDlgButtonChecked(window, control.id) == BST_CHECKED) {
      data->flags |= control.flag;
    } else {
      data->flags &= ~control.flag;
    }
  }
  // The selected item's data is the form pointer itself, the same value FillControls selects by.
  if (HWND spells = GetDlgItem(window, VLTAttackDataMap::kSpellCombo))
    data->spell = static_cast<QRNForm*>(ComboBoxGetSelectedData(spells));
  if (HWND types = GetDlgItem(window, VLTAttackDataMap::kTypeCombo))
    data->attackType = static_cast<QRNForm*>(ComboBoxGetSelectedData(types));
}

// Switches all editing controls together, the override box included. The list, the event name and
// the two event buttons are left alone, so an attack can still be chosen while the rest is
// disabled.
void AttackDataPage::EnableControls(HWND window, bool enable) {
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
