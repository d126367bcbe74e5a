#pragma once
// The editor side of the potion dialog (resource 165): over the shared
// effect list, the auto-calculate box 1215 and cost 1084, the food, medicine
// and poison boxes, the addiction chance, the addiction spell and the
// consumption sound; the remaining controls belong to the form and its
// components. Installed at start-up. UI thread only.

#include "Platform/Win32/Win32.h"

class AlchemyItem;
class MagicItem;

class AlchemyItemEditor {
 public:
  static constexpr int kResource = 165;
  static constexpr int kAutoCalcCheck = 1215;
  static constexpr int kCostEdit = 1084;
  static constexpr int kFoodCheck = 1684;
  static constexpr int kMedicineCheck = 1685;
  static constexpr int kPoisonCheck = 1686;
  static constexpr int kAddictionChanceEdit = 1480;
  static constexpr int kAddictionCombo = 1103;
  static constexpr int kConsumptionSoundCombo = 1451;

  // Makes the potion's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(AlchemyItem* form, HWND window);
  static void GetFormDialog(AlchemyItem* form, HWND window);
  static bool HandleMessage(AlchemyItem* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);

  // Shared with the ingredient dialog: 1084 enabled only for a cost entered
  // by hand and, while the cost is calculated, showing MagicItem::GetCost.
  static void UpdateCostControl(const MagicItem* item, HWND window);
  // A click on 1215: the stored cost becomes 0xFFFFFFFF when it was entered
  // by hand, else the current calculated cost; flag 0x1 follows the box.
  static void HandleAutoCalcClick(MagicItem* item, HWND window);
  // The cost edit as a whole number, 0 .. 2147483648.
  static uint32_t ReadCost(HWND window);
};
