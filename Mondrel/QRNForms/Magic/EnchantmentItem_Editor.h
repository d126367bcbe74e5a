#pragma once
// The editor side of the enchantment dialog (resource 166): type, casting
// type, delivery, base enchantment, worn restrictions, the auto-calculate
// and extend-duration boxes, cost, amount and charge time, over the shared
// effect list. Installed at start-up. UI thread only.

#include "Platform/Win32/Win32.h"

class EnchantmentItem;

class EnchantmentItemEditor {
 public:
  static constexpr int kResource = 166;
  static constexpr int kTypeCombo = 1050;
  static constexpr int kBaseEnchantmentCombo = 2073;
  static constexpr int kWornRestrictionsCombo = 2074;
  static constexpr int kExtendDurationCheck = 1007;
  static constexpr int kCostEdit = 1374;
  static constexpr int kAmountEdit = 1085;
  static constexpr int kChargeTimeEdit = 1296;

  // Makes the enchantment's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(EnchantmentItem* form, HWND window);
  static void GetFormDialog(EnchantmentItem* form, HWND window);
  static bool HandleMessage(EnchantmentItem* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
};
