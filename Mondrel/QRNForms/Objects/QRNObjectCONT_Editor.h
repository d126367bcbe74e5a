#pragma once
// The editor side of the container's dialog (resource 145): the container
// flag boxes, the open and close sound buttons and the label that weighs the
// items against the container's weight edit; the components fill the rest
// (the item list page, name, model, weight, destruction data). Installed at
// start-up. UI thread only.

#include <cstdint>
#include <string>

#include "Platform/Win32/Win32.h"

class QRNObjectCONT;

class QRNObjectCONTEditor {
 public:
  static constexpr int kResource = 145;
  static constexpr int kSoundsWhenAnimatingCheck = 5748;
  static constexpr int kRespawnsCheck = 1216;
  static constexpr int kShowOwnerCheck = 1217;
  static constexpr int kOpenSoundButton = 1451;
  static constexpr int kCloseSoundButton = 1452;
  static constexpr int kWeightLabel = 1182;
  // Sent to the dialog when the items or the weight changed (WM_USER + 24).
  static constexpr uint32_t kShowWeightMessage = WM_USER + 24;

  // Makes the container's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(QRNObjectCONT* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(QRNObjectCONT* form, HWND window);
  static void GetFormDialog(QRNObjectCONT* form, HWND window);

  // The label's text: "物品负重: <items> / <container>", two decimals each.
  static std::string FormatWeightLabel(float itemsWeight, float containerWeight);
};
