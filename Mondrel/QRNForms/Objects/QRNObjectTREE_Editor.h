#pragma once
// The editor side of the tree's dialog (resource 287): the trunk and branch
// flexibility, leaf amplitude and leaf frequency (4 decimals, 0-10); the
// components fill the name, the model and the produce. A click the model
// component handled reads the whole dialog back at once. Installed into the
// tree class at start-up. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32.h"

class QRNObjectTREE;

class QRNObjectTREEEditor {
 public:
  static constexpr int kResource = 287;
  static constexpr int kTrunkFlexibilityEdit = 5339;
  static constexpr int kBranchFlexibilityEdit = 1030;
  static constexpr int kLeafAmplitudeEdit = 1031;
  static constexpr int kLeafFrequencyEdit = 1032;

  // Makes the tree's dialog slots use this code. Called once at start-up; tests call it the same way.
  static void Install();

  static bool HandleMessage(QRNObjectTREE* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                            INT_PTR* result);
  static void SetFormDialog(QRNObjectTREE* form, HWND window);
  static void GetFormDialog(QRNObjectTREE* form, HWND window);
};
