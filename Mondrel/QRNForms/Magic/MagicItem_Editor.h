#pragma once
// The editor part every magic item dialog shares: the effect list (2069)
// with its eight columns, the casting-type (1081) and delivery (2072)
// combos, and the description result (5607). UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class MagicItem;

class MagicItemEditor {
 public:
  static constexpr int kEffectList = 2069;
  static constexpr int kCastingTypeCombo = 1081;
  static constexpr int kDeliveryCombo = 2072;
  static constexpr int kDescriptionResult = 5607;
  static constexpr int kAutoCalcCheck = 1006;

  // The list's columns, one row per effect, the combos enabled only
  // without effects, the filter taking the item's casting type and delivery.
  static void SetFormDialog(MagicItem* item, HWND window);
  // Refills the rows (texts set directly) and the description result.
  static void FillEffectList(const MagicItem* item, HWND window);
  // The three casting types and the five deliveries the item allows; a
  // stored value not listed becomes the first entry's and is stored.
  static void FillCastingTypeCombo(MagicItem* item, HWND window);
  static void FillDeliveryCombo(MagicItem* item, HWND window);
  // A combo's new selection stored at once; true when the message was one of them.
  static bool HandleComboChange(MagicItem* item, HWND window, WPARAM wParam);
  // Each effect whose magic effect's casting type or delivery is not the
  // item's effect filter's is shown with "Invalid Effect Item": OK edits it
  // and checks it again until it matches, Cancel deletes it. The list is
  // refilled after each answer.
  static void CheckEffectsAgainstFilter(MagicItem* item, HWND window);
  // The effect list's notifications: double click edits the selected effect
  // in the effect dialog; Insert adds one through it; Delete removes each
  // selected effect, from the first on, after "Are you sure you want to
  // delete the effect '%s'?" (No ends the loop). The list is refilled. True
  // when the notification was one of them.
  // A column click sorts by it (a second click reverses the order); a right
  // click opens menu 248 on the list.
  static bool HandleEffectListKey(MagicItem* item, HWND window, LPARAM lParam);
  // The list's notifications (above) and the commands of menu 248 opened on
  // it: 249 new, 250 edit the focused effect, 251 delete the selected ones.
  static bool HandleEffectListMessage(MagicItem* item, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);
  // Posted by a double click on the effect list: the effect dialog on the effect in lParam.
  static constexpr uint32_t kEditEffectMessage = WM_APP + 0x67;
  static bool HandleEditEffectMessage(MagicItem* item, HWND window, uint32_t message, LPARAM lParam);
  // The read-back check: an item without effects is reported in a message box.
  static void WarnWithoutEffects(const MagicItem* item, HWND window);
  // A whole number from an edit clamped to 0 .. 2147483647 (the i32 limit).
  static uint32_t ReadCount(HWND window, int control);
  // A number with one decimal clamped to minimum .. maximum.
  static float ReadDecimal(HWND window, int control, float minimum, float maximum);
  static void ShowNumber(HWND window, int control, int64_t value);
  static void ShowDecimal(HWND window, int control, float value);
};
