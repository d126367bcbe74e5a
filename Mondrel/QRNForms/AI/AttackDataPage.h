#pragma once
// AttackDataPage: the attack data page of a race (dialog 3383) or an NPC
// (415), the editor side of a VLTAttackDataMap, installed into the map at
// start-up: list 5422 of the attacks and the selected attack's controls, the
// NPC's override box 5423, "更新事件" 5426 (the attack events of the race's
// behaviour project) and "显示事件数据" 5428 (the event data window 464, the
// clips of each attack event per equip type). UI thread only.

#include <cstdint>
#include <string>

#include "Platform/Win32/Win32.h"

class QRNForm;
class VLTAttackDataMap;
struct VLTAttackData;

class AttackDataPage {
 public:
  static constexpr int kRaceTemplate = 3383;
  static constexpr int kNPCTemplate = 415;
  static constexpr int kEventDataTemplate = 464;
  static constexpr int kUpdateEventsButton = 5426;
  static constexpr int kShowEventDataButton = 5428;
  static constexpr int kEventDataList = 5815;
  static constexpr int kEquipTypeList = 5814;

  // Installs the page's functions on VLTAttackDataMap (from start-up).
  static void Install();

  // Fills list 5422, the race combo 5425 (owner not a race; an NPC map without
  // a race first takes the NPC's race's attack data and shows that race, which
  // the map takes as its attack race only once an attack overrides), the spell and
  // type combos and the clamped edits; the editing controls start disabled.
  static void LoadDialog(VLTAttackDataMap* map, QRNForm* owner, HWND window);
  // Stores the controls into the selected entry.
  static void GetDialog(VLTAttackDataMap* map, QRNForm* owner, HWND window);
  // Refills list 5422 from the entries, sorted by event name ignoring case.
  static void RefreshDialog(VLTAttackDataMap* map, QRNForm* owner, HWND window);
  // Selection changes of 5422, the override box 5423 and the buttons 5426
  // and 5428; true when handled.
  static bool HandleDialogMessage(VLTAttackDataMap* map, QRNForm* owner, HWND window, uint32_t message,
                                  WPARAM wParam, LPARAM lParam, INT_PTR* result);

  // The path of the owner's behaviour graph (a race's male graph, else its
  // female one), empty when it names none.
  static std::string GetBehaviorGraphPath(QRNForm* owner);
  // Which kind of attack event a name is: 0 none, 1 attack, 2 power attack,
  // 3 bash, 4 power bash (prefixes compared ignoring case).
  static int GetAttackEventKind(const char* eventName);
  // Takes the attack events of the project: adds those the map lacks (power
  // and bash events flagged, power ones with "fPowerAttackDefaultBonus"
  // damage) and removes the map's attacks that are no attack event of the
  // project. True when the map changed.
  static bool UpdateEvents(VLTAttackDataMap* map, const std::string& projectName);

 private:
  // The map's attack race, else the race the page shows for it.
  static QRNForm* PageRace(const VLTAttackDataMap* map);
  static void FillControls(QRNForm* owner, HWND window, const VLTAttackData* data);
  static void StoreControls(HWND window, VLTAttackData* data);
  static void EnableControls(HWND window, bool enable);
  static void OnUpdateEvents(VLTAttackDataMap* map, QRNForm* owner, HWND window);
  static void ShowEventData(VLTAttackDataMap* map, QRNForm* owner, HWND window);
};
