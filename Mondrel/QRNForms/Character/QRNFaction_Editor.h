#pragma once
// The editor side of the faction's dialog (resource 157): the editor ID and
// name, and a tab control whose four pages are copied in when their tab is
// shown: general (3388: flags, reactions, members), ranks (3390), crime
// (3389) and vendor (5518). A page is read back into the faction when it is
// left and on OK. Ranks, markers, the jail outfit, the use-defaults flag and
// the conditions change at once; member changes go straight to the NPCs,
// each after a check-out. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNFaction;

class QRNFactionEditor {
 public:
  static constexpr int kTabs = 1777;
  static constexpr int kPageCount = 4;
  // Template of each page index (tab order: 0, 2, 1, 3).
  static constexpr int kPageTemplates[kPageCount] = {3388, 3389, 3390, 5518};
  static constexpr uint32_t kRankMenu = 270;
  static constexpr uint32_t kMemberMenu = 3113;
  static constexpr int kNewCommand = 249;
  static constexpr int kDeleteCommand = 251;
  // General page.
  static constexpr int kAvoidPlayerBox = 1006;
  static constexpr int kSpecialCombatBox = 1008;
  static constexpr int kCanBeOwnerBox = 1009;
  static constexpr int kMemberList = 1172;
  // Ranks page.
  static constexpr int kRankList = 1171;
  static constexpr int kMaleTitleEdit = 1002;
  static constexpr int kFemaleTitleEdit = 1003;
  static constexpr int kInsigniaButton = 1044;
  static constexpr int kInsigniaPicture = 1058;
  static constexpr int kInsigniaName = 1120;
  // Crime page.
  static constexpr int kTrackCrimeBox = 1010;
  static constexpr int kJailMarkerButton = 1045;
  static constexpr int kWaitMarkerButton = 1046;
  static constexpr int kStolenContainerButton = 1047;
  static constexpr int kPlayerInventoryButton = 1048;
  static constexpr int kCrimeGroupCombo = 1173;
  static constexpr int kAttackOnSightBox = 1009;
  static constexpr int kArrestBox = 1014;
  static constexpr int kDefaultCrimeGoldBox = 1015;
  static constexpr int kJailOutfitCombo = 5698;
  // Crime gold edits: murder, assault, trespass, pickpocket, steal multiplier, escape, werewolf.
  static constexpr int kCrimeGoldEdits[7] = {5454, 1565, 1566, 1567, 1569, 1570, 1571};
  // Vendor page.
  static constexpr int kVendorBox = 5667;
  static constexpr int kStartHourEdit = 5669;
  static constexpr int kEndHourEdit = 2714;
  static constexpr int kRadiusEdit = 5694;
  static constexpr int kLocationEditButton = 2710;
  static constexpr int kLocationViewButton = 2734;
  static constexpr int kBuySellCombo = 5663;
  static constexpr int kNotSellBuyBox = 5668;
  static constexpr int kBuysStolenBox = 5707;
  static constexpr int kMerchantPickIDs[3] = {1982, 1066, 1983};
  static constexpr int kConditionsBox = 5670;
  static constexpr int kConditionsPlaceholder = 5452;

  // Makes the faction's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(QRNFaction* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(QRNFaction* form, HWND window);
  static void GetFormDialog(QRNFaction* form, HWND window);
  static void CloseFormDialog(QRNFaction* form, HWND window);

  // File > Export, faction ranks (40537): asks for a file and writes every rank title.
  static void ExportFactionRankNames(HWND window);
  // Command 40538: asks for a file and reads the titles back.
  static void ImportFactionRankNames(HWND window);
};
