#pragma once
// VLTEquipSlotDialog: the editor side of the equip slot dialog (3373): the
// parent slot list (Insert picks, Delete removes, equip slots dropped from
// the Object Window join once) and the use-all-parents box. Installed at
// start-up. UI thread only.

#include <cstdint>
#include <vector>

#include "Platform/Win32/Win32.h"

class QRNForm;
class VLTEquipSlot;

class VLTEquipSlotDialog {
 public:
  // The editor's drop message and drop query.
  static constexpr uint32_t kDropMessage = WM_USER + 7;
  static constexpr uint32_t kDropQueryMessage = WM_USER + 8;

  // Makes the equip slot's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static void SetFormDialog(VLTEquipSlot* form, HWND window);
  static void GetFormDialog(VLTEquipSlot* form, HWND window);
  static bool HandleMessage(VLTEquipSlot* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // Appends every equip slot of forms that is not a parent yet; refills the list.
  static void AddDroppedSlots(VLTEquipSlot* form, HWND window, const std::vector<QRNForm*>& forms);
};
