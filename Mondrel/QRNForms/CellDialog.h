#pragma once
// CellDialog: the cell form's dialog operations, run on the Cells window's
// local copy: the four tab pages ("Common data", "Lighting", "Interior
// Data", "Directional Ambient Lighting") filled from the copy and read back
// into it, the enabling rules of the water and lighting controls, and the
// page messages. The pages share control ids (the angular velocity edits of
// "Common data" are the fog near colour, fog near and directional fade of
// "Lighting"; its land-hide boxes 2388 and 2389 are the off-limits and
// can't-wait boxes of "Interior Data"), so page ids are dispatched by the
// tab that is shown. Installed into the cell class at start-up. UI thread.

#include <cstdint>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

class QRNObjectCELL;

class CellDialog {
 public:
  enum Tab : int { kCommonTab = 0, kLightingTab = 1, kInteriorTab = 2, kDirectionalAmbientTab = 3, kTabCount = 4 };
  static constexpr int kTabControl = 1777;
  // The page resource of each tab.
  static int GetTabResource(int tab);
  // The tab the window shows (TCM_GETCURSEL of 1777), -1 when none.
  static int GetCurrentTab(HWND window);

  // Makes the cell's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(QRNObjectCELL* cell, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // Records the window as the Cells window when none is, then rebuilds and fills the current tab.
  static void SetFormDialog(QRNObjectCELL* cell, HWND window);
  // Reads the current tab back into the cell when a tab is selected.
  static void GetFormDialog(QRNObjectCELL* cell, HWND window);
  static void CloseFormDialog(QRNObjectCELL* cell, HWND window);

  // The open Cells window, or null.
  static HWND GetCellsWindow();
  // Whether an inherit box is refilling the Lighting page (its edits' change notifications are ignored).
  static bool IsRefilling();

  // Fill one page of the window from its local copy, or read it back into the copy.
  static void FillTab(HWND window, int tab);
  static void ReadTab(HWND window, int tab);
  // The water controls of "Common data" follow hasWater.
  static void EnableWaterControls(HWND window, bool hasWater);
  // The value controls of "Lighting"; each disabled while its inherit bit applies.
  static void EnableLightingControls(HWND window, bool enable);
  // Public area and off limits exclude each other.
  static void UpdateExclusiveFlags(HWND window);
  // The rotation spin buttons (1136, 1137): the rotation less the delta, never below 0.
  static void HandleRotationSpin(HWND window, const NMUPDOWN* change);
  // The ownership combos after a choice in 1021 (NPC) or 1023 (faction).
  static void UpdateOwnershipCombos(HWND window, int combo);
  // The environment map buttons 5144 (choose) and 5145 (clear) of "Interior Data".
  static void ChooseWaterEnvironmentMap(HWND window);
  static void ClearWaterEnvironmentMap(HWND window);
  // 2451: the local copy's own directional-ambient block from its ambient colour; the page is refilled.
  static void SetDirectionalAmbientFromAmbient(HWND window);
};
