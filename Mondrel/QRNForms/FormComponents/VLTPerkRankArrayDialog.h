#pragma once
// VLTPerkRankArrayDialog: the editor side of an actor's perk ranks: the
// list 1487 with its keys, popup menu (3131), copy and paste through the
// object collection, and perks dropped on it. Installed into the perk rank
// component at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class VLTPerkRankArray;

class VLTPerkRankArrayDialog {
 public:
  // Makes the perk rank component's dialog slots use this code. Called once at start-up.
  static void Install();

  // List 1487: Insert (or command 249) creates a perk in its own dialog and
  // adds it, command 40660 adds a picked perk, 40915 copies the perks to the
  // object collection and 40917 (or a drop on the list) adds its perks,
  // Delete (or 251) takes one rank from each selected row's perk; row texts
  // on request; the drop query accepts perks. Handled messages set the
  // result to 0.
  static bool HandleMessage(VLTPerkRankArray* component, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  // List 1487: columns "Editor ID", "ID" and "身分" (rank), one row per entry.
  static void Load(VLTPerkRankArray* component, HWND window);

 private:
  static constexpr uint32_t kPopupMenu = 3131;
  static constexpr UINT kAddCommand = 40660;
  static constexpr UINT kCopyCommand = 40915;
  static constexpr UINT kPasteCommand = 40917;
  static constexpr UINT kDropMessage = WM_USER + 7;

  // One text-on-request row per entry (item data the entry), keeping the scroll position.
  static void FillList(VLTPerkRankArray* component, HWND list);
  static void RemoveSelectedRanks(VLTPerkRankArray* component, HWND list);
};
