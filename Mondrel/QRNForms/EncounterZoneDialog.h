#pragma once
// EncounterZoneDialog: the editor side of the encounter zone's dialog
// (resource 3312): the level range, the three flags, the location, the
// owner (an actor base or a faction, with the faction's required rank) and
// the level of the loot analysis. Owner and rank change while the user picks
// them; the rest is read back on OK. Installed into the zone class at
// start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTEncounterZone;

class EncounterZoneDialog {
 public:
  static constexpr int kResource = 3312;
  static constexpr int kMinLevelEdit = 1019;
  static constexpr int kMaxLevelEdit = 1020;
  static constexpr int kMatchPlayerLevelCheck = 5041;
  static constexpr int kNeverResetsCheck = 2666;
  static constexpr int kCombatBoundaryCheck = 2667;
  static constexpr int kLocationCombo = 2087;
  static constexpr int kLootButton = 3681;
  static constexpr int kLootLevelTrackbar = 5114;
  static constexpr int kLootLevelEdit = 5117;
  static constexpr int kOwnerActorCombo = 1021;
  static constexpr int kOwnerFactionCombo = 1023;
  static constexpr int kRankCombo = 1169;

  // Makes the zone's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(VLTEncounterZone* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(VLTEncounterZone* form, HWND window);
  static void GetFormDialog(VLTEncounterZone* form, HWND window);
  static void CloseFormDialog(VLTEncounterZone* form, HWND window);

  // The zone dialog opened first and still open, or null.
  static HWND GetOpenDialog();
};
