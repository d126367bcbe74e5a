#pragma once
// The owner and condition controls of an inventory entry (the container and
// leveled list pages): owner NPC, global, owner faction, required rank and
// the condition in percent of the entry's ContainerItemExtra. Each function
// passes over a control the dialog does not have. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32Types.h"

class ContainerItemExtra;
class QRNForm;
struct HWND__;
typedef HWND__* HWND;

class ContainerItemExtraDialog {
 public:
  static constexpr int kOwnerNPCControl = 4028;
  static constexpr int kGlobalControl = 4029;
  static constexpr int kOwnerFactionControl = 4030;
  static constexpr int kRankControl = 4031;
  static constexpr int kConditionControl = 4035;

  // The condition edit takes 0 to 200 with two decimals and shows 100; the
  // NPC, faction and global combos list their forms after a none entry; all
  // four combos select their first entry.
  static void InitDialog(HWND window);
  // Enables the controls that fit item: an NPC has no condition, a leveled
  // item list no ownership or condition, armour and weapons a condition.
  static void SetupDialogForItem(HWND window, const QRNForm* item);
  // Shows extra for the entry's item (a leveled item list shows 100 % and no owner).
  static void FillDialog(HWND window, const ContainerItemExtra& extra, const QRNForm* item);
  // WM_COMMAND of the owner controls; true (result 0) for the owner combos'
  // selection changes, which switch the controls between NPC and faction.
  static bool HandleDialogCommand(HWND window, ContainerItemExtra& extra, uint32_t message, WPARAM wParam,
                                  INT_PTR* result);
  // Reads the controls into extra (condition 1.0 while its edit is disabled).
  static void ReadDialog(HWND window, ContainerItemExtra& extra);
  static void EnableDialogControls(HWND window, bool enable);
  // Whether one of the five controls has the id.
  static bool IsOwnerControl(int id);
};
