#pragma once
// The editor side of the armour's dialog (resource 136, class "ArmorClass"):
// the armour rating and durability, the template and the addon list with
// its show-all box, Insert and Delete keys, popup menu 270 and armour addons
// dropped from the Object Window; the components fill the rest.
// Installed into the armour class at start-up. UI thread only.

#include <cstdint>
#include <vector>

#include "Platform/Win32/Win32.h"

class QRNForm;
class QRNObjectARMO;

class QRNObjectARMOEditor {
 public:
  static constexpr int kResource = 136;
  static constexpr int kRatingEdit = 1068;
  static constexpr int kDurabilityEdit = 2659;
  static constexpr int kTemplateCombo = 1052;
  static constexpr int kAddonList = 5293;
  static constexpr int kShowAllCheck = 1011;
  static constexpr int kRaceCombo = 1083;
  // The addon list's right-click menu (New, Delete).
  static constexpr uint32_t kAddonPopupMenu = 270;
  // The editor's drop message and drop query.
  static constexpr uint32_t kDropMessage = WM_USER + 7;
  static constexpr uint32_t kDropQueryMessage = WM_USER + 8;

  // Makes the armour's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(QRNObjectARMO* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // The rating (0-600, two decimals), the hidden durability (always 0), the
  // addon list, the components, then the template list; a templated armour
  // disables all but the identity controls.
  static void SetFormDialog(QRNObjectARMO* form, HWND window);
  // The rating times 100 truncated, the durability, the components and the template.
  static void GetFormDialog(QRNObjectARMO* form, HWND window);
  // Rebuilds list 5293: every armour addon while 1011 is ticked, else the
  // addons of the armour that serve its race; each row shows the editor ID.
  static void FillAddonList(QRNObjectARMO* form, HWND window);
  // Appends every armour addon of forms not listed yet, rebuilds the list,
  // selects the last one added and tells the dialog of the change.
  static void AddDroppedAddons(QRNObjectARMO* form, HWND window, const std::vector<QRNForm*>& forms);
};
