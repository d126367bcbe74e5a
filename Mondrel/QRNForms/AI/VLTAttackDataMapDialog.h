#pragma once
// VLTAttackDataMapDialog: the attack data page of a race or an NPC, the
// editor side of a VLTAttackDataMap. The attack data component's dialog
// code (VLTAttackDataFormDialog) drives it. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNForm;
class VLTAttackDataMap;
struct VLTAttackData;

class VLTAttackDataMapDialog {
 public:
  // Fills list 5422, the race combo 5425 (owner not a race; an NPC map without
  // a race first takes the NPC's race and its attack data), the spell and
  // type combos and the clamped edits; the editing controls start disabled.
  static void LoadDialog(VLTAttackDataMap* map, QRNForm* owner, HWND window);
  // Stores the controls into the selected entry.
  static void GetDialog(VLTAttackDataMap* map, QRNForm* owner, HWND window);
  // Refills list 5422 from the entries, sorted by event name ignoring case.
  static void RefreshDialog(VLTAttackDataMap* map, QRNForm* owner, HWND window);
  // Selection changes of 5422 and the override box 5423; true when handled.
  static bool HandleDialogMessage(VLTAttackDataMap* map, QRNForm* owner, HWND window, uint32_t message,
                                  WPARAM wParam, LPARAM lParam, INT_PTR* result);

 private:
  static void FillControls(QRNForm* owner, HWND window, const VLTAttackData* data);
  static void StoreControls(HWND window, VLTAttackData* data);
  static void EnableControls(HWND window, bool enable);
};
