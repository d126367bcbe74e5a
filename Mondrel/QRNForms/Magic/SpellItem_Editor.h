#pragma once
// The editor side of the spell dialog (resource 279) and the scroll dialog
// (455), which runs the same code: spell type, casting type, delivery,
// half-cost perk, school label, the flag boxes, cost, charge time, cast
// duration and range over the shared effect list. A control the dialog does
// not have leaves its field as it is (the scroll dialog has no type or perk
// combo and no boxes 1007 and 1013). Installed at start-up. UI thread only.

#include "Platform/Win32/Win32.h"

class SpellItem;

class SpellItemEditor {
 public:
  static constexpr int kSpellResource = 279;
  static constexpr int kScrollResource = 455;
  static constexpr int kTypeCombo = 1050;
  static constexpr int kPerkCombo = 1103;
  static constexpr int kSchoolLabel = 2087;
  static constexpr int kCostEdit = 1295;
  static constexpr int kChargeTimeEdit = 1296;
  static constexpr int kCastDurationEdit = 1297;
  static constexpr int kRangeEdit = 1298;

  // Makes the spell's (and so the scroll's) dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(SpellItem* form, HWND window);
  static void GetFormDialog(SpellItem* form, HWND window);
  static bool HandleMessage(SpellItem* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
};
